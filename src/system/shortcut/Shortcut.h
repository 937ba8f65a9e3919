#pragma once

#include "platform/hotkeys/KeyEvent.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

namespace olvarin {

// The dictation shortcut: a key code of the Mac ANSI keyboard with
// Carbon-style modifier bits (the stored format), or the Fn key alone.
// Command is the Super key and option the Alt key.
struct Shortcut {
    Q_GADGET
    Q_PROPERTY(quint32 keyCode MEMBER keyCode)
    Q_PROPERTY(quint32 modifiers MEMBER modifiers)
    Q_PROPERTY(QString keyLabel MEMBER keyLabel)
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(bool isFunctionKey READ isFunctionKey)

public:
    static constexpr quint32 functionKeyCode = platform::keyCodes::function;

    quint32 keyCode = platform::keyCodes::space;
    quint32 modifiers = platform::shortcutModifiers::control | platform::shortcutModifiers::option;
    QString keyLabel = QStringLiteral("Space");

    // Ctrl+Alt+Space, used when nothing usable is stored: the Fn key seldom
    // reaches applications on Linux, so it cannot be the default.
    static Shortcut defaultShortcut() { return {}; }
    // The Fn key alone.
    static Shortcut functionKey() { return {functionKeyCode, 0, QStringLiteral("Fn")}; }

    bool isFunctionKey() const { return keyCode == functionKeyCode && modifiers == 0; }
    // The chord this application sends to paste; it cannot be the shortcut.
    bool isPasteChord() const
    {
        return keyCode == platform::keyCodes::v && modifiers == platform::shortcutModifiers::control;
    }
    // How the shortcut is shown: "Fn", or the modifier names and the key's
    // name joined by "+", as in "Ctrl+Alt+D" or "Super+Shift+K".
    QString label() const;

    // The shortcut for a captured key event, or nothing when the event
    // cannot make one.
    static std::optional<Shortcut> fromEvent(const platform::KeyEvent& event);

    QByteArray toJson() const;
    // Nothing when the bytes are not a usable shortcut.
    static std::optional<Shortcut> fromJson(const QByteArray& bytes);

    bool operator==(const Shortcut&) const = default;
};

} // namespace olvarin

Q_DECLARE_METATYPE(olvarin::Shortcut)
