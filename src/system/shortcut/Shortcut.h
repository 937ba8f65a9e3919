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
struct Shortcut {
    Q_GADGET
    Q_PROPERTY(quint32 keyCode MEMBER keyCode)
    Q_PROPERTY(quint32 modifiers MEMBER modifiers)
    Q_PROPERTY(QString keyLabel MEMBER keyLabel)
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(bool isFunctionKey READ isFunctionKey)

public:
    static constexpr quint32 functionKeyCode = platform::keyCodes::function;

    quint32 keyCode = functionKeyCode;
    quint32 modifiers = 0;
    QString keyLabel = QStringLiteral("Fn");

    // The Fn key alone, also the default.
    static Shortcut functionKey() { return {}; }

    bool isFunctionKey() const { return keyCode == functionKeyCode && modifiers == 0; }
    // The chord this application sends to paste; it cannot be the shortcut.
    bool isPasteChord() const
    {
        return keyCode == platform::keyCodes::v && modifiers == platform::shortcutModifiers::control;
    }
    // "Fn", or the modifier symbols (⌃⌥⇧⌘) followed by a space and the key.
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
