#include "Shortcut.h"

#include "core/Json.h"

#include <QJsonValue>
#include <QStringList>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace olvarin {

using namespace platform;

namespace {

constexpr std::array<std::pair<quint32, const char*>, 21> keyLabels{{
    {49, "Space"}, {36, "Return"}, {48, "Tab"}, {51, "Delete"}, {117, "Forward Delete"},
    {123, "←"},    {124, "→"},     {125, "↓"},  {126, "↑"},     {122, "F1"},
    {120, "F2"},   {99, "F3"},     {118, "F4"}, {96, "F5"},     {97, "F6"},
    {98, "F7"},    {100, "F8"},    {101, "F9"}, {109, "F10"},   {103, "F11"},
    {111, "F12"},
}};

// Keys that may carry the function flag: F1–F12, the arrows, Home, End,
// Page Up, Page Down and Forward Delete.
constexpr std::array<quint32, 21> functionFlagAllowed{122, 120, 99,  118, 96,  97,  98,  100, 101, 109, 103,
                                                      111, 123, 124, 125, 126, 115, 119, 116, 121, 117};

// Escape and the modifier keys never become the key of a combination.
constexpr std::array<quint32, 11> refusedKeyCodes{53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr quint32 knownModifierBits = shortcutModifiers::command | shortcutModifiers::shift |
                                      shortcutModifiers::option | shortcutModifiers::control;
constexpr quint32 chordModifierBits =
    shortcutModifiers::command | shortcutModifiers::option | shortcutModifiers::control;

// The modifiers as a Linux keyboard names them, in the order they are shown.
constexpr std::array<std::pair<quint32, const char*>, 4> modifierNames{{
    {shortcutModifiers::command, "Super"},
    {shortcutModifiers::control, "Ctrl"},
    {shortcutModifiers::option, "Alt"},
    {shortcutModifiers::shift, "Shift"},
}};

// The stored labels name two keys the Mac way: its Delete is Backspace here
// and its Forward Delete is Delete.
QString linuxKeyName(quint32 keyCode, const QString& keyLabel)
{
    if (keyCode == 51)
        return QStringLiteral("Backspace");
    if (keyCode == 117)
        return QStringLiteral("Delete");
    return keyLabel;
}

template <typename Container> bool contains(const Container& container, quint32 value)
{
    return std::find(container.begin(), container.end(), value) != container.end();
}

std::optional<quint32> unsigned32(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > std::numeric_limits<quint32>::max() || number != std::trunc(number))
        return std::nullopt;
    return quint32(number);
}

// A stored shortcut must be one that capturing could have produced (the Fn
// key alone, or a key held with control, option or command), so that a
// damaged settings file cannot take a plain key such as Escape or a letter
// away from every application. Modifier keys held with a modifier are
// harmless and stay accepted.
bool isUsable(const Shortcut& shortcut)
{
    if (shortcut.isFunctionKey())
        return true;
    return (shortcut.modifiers & ~knownModifierBits) == 0 && (shortcut.modifiers & chordModifierBits) != 0 &&
           shortcut.keyCode != keyCodes::escape && !shortcut.isPasteChord() && !shortcut.keyLabel.isEmpty();
}

} // namespace

QString Shortcut::label() const
{
    if (isFunctionKey())
        return QStringLiteral("Fn");
    QStringList parts;
    for (const auto& [bit, name] : modifierNames) {
        if (modifiers & bit)
            parts << QString::fromLatin1(name);
    }
    parts << linuxKeyName(keyCode, keyLabel);
    return parts.join(QLatin1Char('+'));
}

std::optional<Shortcut> Shortcut::fromEvent(const KeyEvent& event)
{
    const bool modifierHeld = event.modifierFlags & keyFlags::modifiers;
    if (event.type == KeyEvent::flagsChanged && event.keyCode == functionKeyCode && !modifierHeld)
        return functionKey();
    if (event.type != KeyEvent::keyDown)
        return std::nullopt;
    if ((event.modifierFlags & keyFlags::function) && !contains(functionFlagAllowed, event.keyCode))
        return std::nullopt;
    if (!(event.modifierFlags & (keyFlags::control | keyFlags::option | keyFlags::command)))
        return std::nullopt;
    if (contains(refusedKeyCodes, event.keyCode))
        return std::nullopt;

    Shortcut shortcut;
    shortcut.keyCode = event.keyCode;
    shortcut.modifiers = 0;
    if (event.modifierFlags & keyFlags::command)
        shortcut.modifiers |= shortcutModifiers::command;
    if (event.modifierFlags & keyFlags::shift)
        shortcut.modifiers |= shortcutModifiers::shift;
    if (event.modifierFlags & keyFlags::option)
        shortcut.modifiers |= shortcutModifiers::option;
    if (event.modifierFlags & keyFlags::control)
        shortcut.modifiers |= shortcutModifiers::control;

    shortcut.keyLabel.clear();
    for (const auto& [code, label] : keyLabels) {
        if (code == event.keyCode)
            shortcut.keyLabel = QString::fromUtf8(label);
    }
    if (shortcut.keyLabel.isEmpty())
        shortcut.keyLabel = event.charactersIgnoringModifiers.toUpper();
    if (shortcut.keyLabel.isEmpty())
        return std::nullopt;
    return shortcut;
}

QByteArray Shortcut::toJson() const
{
    return writeJson(JsonValue(JsonValue::Object{
        {QStringLiteral("keyCode"), qint64(keyCode)},
        {QStringLiteral("modifiers"), qint64(modifiers)},
        {QStringLiteral("keyLabel"), keyLabel},
    }));
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& bytes)
{
    QJsonObject object;
    try {
        object = json::asObject(json::parse(bytes));
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
    const std::optional<quint32> keyCode = unsigned32(object.value(QStringLiteral("keyCode")));
    const std::optional<quint32> modifiers = unsigned32(object.value(QStringLiteral("modifiers")));
    const QJsonValue keyLabel = object.value(QStringLiteral("keyLabel"));
    if (!keyCode || !modifiers || !keyLabel.isString())
        return std::nullopt;
    Shortcut shortcut{*keyCode, *modifiers, keyLabel.toString()};
    if (!isUsable(shortcut))
        return std::nullopt;
    return shortcut;
}

} // namespace olvarin
