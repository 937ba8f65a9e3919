/*
 * Sets up a real GlobalShortcut whose surroundings are fakes that tests can drive and inspect
 * directly. A given shortcut is written to an emptied settings file before the service is created,
 * so it is already there when the service starts.
 */
#pragma once

#include "core/Settings.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "system/shortcut/FakeFnActionClient.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QFile>
#include <memory>

namespace olvarin::test {

// A shortcut service over fake hot keys, Fn filter and Fn helper, starting
// from the stored shortcut given (the default one when none).
struct ShortcutServices {
    explicit ShortcutServices(std::optional<Shortcut> stored = std::nullopt)
        : settings(freshFile(QStringLiteral("/shortcut-settings.json")))
    {
        if (stored)
            settings.setValue(GlobalShortcut::settingsKey(), QString::fromUtf8(stored->toJson()));
        service = std::make_unique<GlobalShortcut>(
            settings, true, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock, nullptr});
    }

    // The path is the same for each instance in a process, so values left by an earlier one would
    // otherwise be read as stored.
    static QString freshFile(const QString& name)
    {
        const QString path = processRoot() + name;
        QFile::remove(path);
        return path;
    }

    static platform::KeyEvent key(quint32 type, quint32 keyCode, quint64 flags = 0, bool repeat = false,
                                  const QString& characters = {})
    {
        return platform::KeyEvent{type, keyCode, flags, repeat, characters};
    }

    Settings settings;
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    FakeFnActionClient helper;
    FakeClock clock;
    // Declared last and therefore destroyed first, while the settings and fakes handed to it still
    // exist.
    std::unique_ptr<GlobalShortcut> service;
};

} // namespace olvarin::test
