/*
 * Pins down how a Shortcut is made, shown, stored and read back. A Shortcut holds a key code, a
 * set of modifier bits and a key label; label() builds the displayed text from them. It comes
 * either from a key event through fromEvent or from stored JSON through fromJson, and both answer
 * nullopt for input that makes no usable shortcut. The two differ on the paste chord: fromEvent
 * lets it through, fromJson rejects it.
 */
#include "system/shortcut/Shortcut.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace olvarin;
using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;

namespace {

TEST(Shortcut, DefaultIsCtrlAltSpaceAndFnStaysAChoice)
{
    const Shortcut shortcut;
    EXPECT_EQ(shortcut, Shortcut::defaultShortcut());
    // 0x1800 is 0x1000 for Ctrl plus 0x0800 for Alt; 49 is the key code of Space.
    EXPECT_EQ(shortcut, (Shortcut{49, 0x1800, "Space"}));
    EXPECT_FALSE(shortcut.isFunctionKey());
    EXPECT_EQ(shortcut.label(), QStringLiteral("Ctrl+Alt+Space"));

    const Shortcut fn = Shortcut::functionKey();
    // Fn alone is key code 63 with no modifier bits, the one form here that is valid without a
    // modifier.
    EXPECT_EQ(fn, (Shortcut{63, 0, "Fn"}));
    EXPECT_TRUE(fn.isFunctionKey());
    EXPECT_EQ(fn.label(), QStringLiteral("Fn"));
}

TEST(Shortcut, LabelsNameModifiersAndKeysTheLinuxWay)
{
    // Modifiers print in the fixed order Super, Ctrl, Alt, Shift, whatever the size of their bits.
    // 0x1B00 is 0x0100 + 0x1000 + 0x0800 + 0x0200 and so reads Super+Ctrl+Alt+Shift.
    const std::vector<std::pair<Shortcut, QString>> cases{
        {{40, 0x1000, "K"}, "Ctrl+K"},
        {{40, 0x0800, "K"}, "Alt+K"},
        {{40, 0x0200, "K"}, "Shift+K"},
        {{40, 0x0100, "K"}, "Super+K"},
        {{2, 0x1800, "D"}, "Ctrl+Alt+D"},
        {{40, 0x0300, "K"}, "Super+Shift+K"},
        {{40, 0x1A00, "K"}, "Ctrl+Alt+Shift+K"},
        {{49, 0x1100, "Space"}, "Super+Ctrl+Space"},
        {{1, 0x1B00, "S"}, "Super+Ctrl+Alt+Shift+S"},
        {{63, 0, "Fn"}, "Fn"},
        {{63, 0x100, "Fn"}, "Super+Fn"},
        {{96, 0x1000, "F5"}, "Ctrl+F5"},
        {{111, 0x0900, "F12"}, "Super+Alt+F12"},
        {{36, 0x1000, "Return"}, "Ctrl+Return"},
        {{48, 0x0800, "Tab"}, "Alt+Tab"},
        {{123, 0x1000, "←"}, "Ctrl+←"},
        {{124, 0x0100, "→"}, "Super+→"},
        {{125, 0x1800, "↓"}, "Ctrl+Alt+↓"},
        {{126, 0x0900, "↑"}, "Super+Alt+↑"},
        // The Mac's Delete and Forward Delete, as stored, are Backspace and Delete here.
        {{51, 0x1000, "Delete"}, "Ctrl+Backspace"},
        {{117, 0x1000, "Forward Delete"}, "Ctrl+Delete"},
    };
    for (const auto& [shortcut, label] : cases) {
        EXPECT_EQ(shortcut.label(), label) << label.toStdString();
    }
    // The key code alone does not decide: 63 with a modifier is a combination and must not be
    // handled as the bare Fn key.
    EXPECT_FALSE((Shortcut{63, 0x100, "Fn"}).isFunctionKey());
}

// Builds a press that is not a repeat. Keys without characters, such as F5 or Escape, leave the
// last argument out.
KeyEvent keyDown(quint32 keyCode, quint64 flags, QString characters = {})
{
    return KeyEvent{KeyEvent::keyDown, keyCode, flags, false, std::move(characters)};
}

TEST(Shortcut, MadeFromKeyEvents)
{
    struct Case {
        const char* name;
        KeyEvent event;
        // Empty when the event must not become a shortcut.
        std::optional<Shortcut> expected;
    };
    const quint64 cmd = keyFlags::command;
    // Shift alone is not enough of a modifier, and Escape is refused even with command. The
    // function flag is dropped for F5 and the arrow but makes a letter unusable. A label from the
    // table beats the event's characters, so "\r" becomes "Return"; otherwise the characters are
    // uppercased, and with neither there is no shortcut. Fn counts through flagsChanged, down or
    // up, if no other modifier is held.
    const std::vector<Case> cases{
        {"command shift space", keyDown(49, cmd | keyFlags::shift, " "), Shortcut{49, 0x300, "Space"}},
        {"shift only", keyDown(40, keyFlags::shift, "k"), std::nullopt},
        {"command escape", keyDown(53, cmd), std::nullopt},
        {"control F5 with function flag", keyDown(96, keyFlags::control | keyFlags::function),
         Shortcut{96, 0x1000, "F5"}},
        {"function flag on a letter", keyDown(0, keyFlags::function | cmd, "a"), std::nullopt},
        {"letter uppercased", keyDown(40, keyFlags::control | keyFlags::option, "k"),
         Shortcut{40, 0x1800, "K"}},
        {"table label wins", keyDown(36, keyFlags::control, "\r"), Shortcut{36, 0x1000, "Return"}},
        {"arrow label", keyDown(126, cmd | keyFlags::function), Shortcut{126, 0x100, "↑"}},
        {"no label, no characters", keyDown(105, cmd), std::nullopt},
        {"modifier key", keyDown(56, cmd), std::nullopt},
        {"Fn as a key", keyDown(63, cmd), std::nullopt},
        {"key up", KeyEvent{KeyEvent::keyUp, 49, cmd, false, " "}, std::nullopt},
        {"Fn down", KeyEvent{KeyEvent::flagsChanged, 63, keyFlags::function, false, {}},
         Shortcut::functionKey()},
        {"Fn up", KeyEvent{KeyEvent::flagsChanged, 63, 0, false, {}}, Shortcut::functionKey()},
        {"Fn with shift",
         KeyEvent{KeyEvent::flagsChanged, 63, keyFlags::function | keyFlags::shift, false, {}}, std::nullopt},
        {"other modifier change", KeyEvent{KeyEvent::flagsChanged, 56, keyFlags::shift, false, {}},
         std::nullopt},
        {"all modifiers", keyDown(1, cmd | keyFlags::shift | keyFlags::option | keyFlags::control, "s"),
         Shortcut{1, 0x1B00, "S"}},
        // Refused later, with a message, when it is registered.
        {"paste chord", keyDown(9, keyFlags::control, "v"), Shortcut{9, 0x1000, "V"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shortcut::fromEvent(c.event), c.expected) << c.name;
    }
    // Only exactly Ctrl+V is the paste chord; adding Shift (0x0200) makes it another shortcut.
    EXPECT_TRUE((Shortcut{9, 0x1000, "V"}).isPasteChord());
    EXPECT_FALSE((Shortcut{9, 0x1200, "V"}).isPasteChord());
}

TEST(Shortcut, StoredFormRoundTrips)
{
    // Written before shortcuts were shown the Linux way: read back unchanged.
    const std::vector<std::tuple<QByteArray, Shortcut, QString>> earlier{
        {R"({"keyCode":2,"modifiers":6144,"keyLabel":"D"})", {2, 0x1800, "D"}, "Ctrl+Alt+D"},
        {R"({"keyCode":63,"modifiers":0,"keyLabel":"Fn"})", {63, 0, "Fn"}, "Fn"},
        {R"({"keyCode":123,"modifiers":6400,"keyLabel":"←"})", {123, 0x1900, "←"}, "Super+Ctrl+Alt+←"},
        {R"({"keyCode":51,"modifiers":768,"keyLabel":"Delete"})",
         {51, 0x300, "Delete"},
         "Super+Shift+Backspace"},
    };
    for (const auto& [bytes, shortcut, label] : earlier) {
        const auto read = Shortcut::fromJson(bytes);
        // Must stop the test on failure, since the next lines dereference the result.
        ASSERT_TRUE(read) << bytes.constData();
        EXPECT_EQ(*read, shortcut) << bytes.constData();
        EXPECT_EQ(read->label(), label) << bytes.constData();
        // Compares bytes, so the field order keyCode, modifiers, keyLabel and the missing spaces
        // are part of the format. Writing through a QJsonObject, which sorts its keys, would put
        // keyLabel before modifiers. The stored label also stays "Delete" although label() shows
        // Backspace.
        EXPECT_EQ(read->toJson(), bytes);
    }

    const Shortcut shortcut{40, 0x1A00, "K"};
    EXPECT_EQ(shortcut.toJson(), QByteArray(R"({"keyCode":40,"modifiers":6656,"keyLabel":"K"})"));
    EXPECT_EQ(Shortcut::fromJson(shortcut.toJson()), shortcut);
    // Fn alone has to pass the reader although its modifiers are 0, a value that gets an ordinary
    // key rejected.
    EXPECT_EQ(Shortcut::fromJson(Shortcut::functionKey().toJson()), Shortcut::functionKey());
}

TEST(Shortcut, UnusableStoredFormsAreRejected)
{
    // 4096 is Ctrl, 512 Shift and 256 Super. 4097 is Ctrl plus the bit 1, which belongs to no
    // modifier, so the whole value is refused instead of being masked.
    const std::vector<std::pair<const char*, QByteArray>> rejected{
        {"not JSON", "{keyCode:"},
        {"not an object", "[1,2]"},
        {"missing label", R"({"keyCode":40,"modifiers":4096})"},
        {"label of wrong type", R"({"keyCode":40,"modifiers":4096,"keyLabel":7})"},
        {"negative key code", R"({"keyCode":-1,"modifiers":4096,"keyLabel":"K"})"},
        {"fractional modifiers", R"({"keyCode":40,"modifiers":4096.5,"keyLabel":"K"})"},
        {"key code as text", R"({"keyCode":"40","modifiers":4096,"keyLabel":"K"})"},
        {"plain key", R"({"keyCode":0,"modifiers":0,"keyLabel":"A"})"},
        {"shift only", R"({"keyCode":0,"modifiers":512,"keyLabel":"A"})"},
        {"escape", R"({"keyCode":53,"modifiers":256,"keyLabel":"Esc"})"},
        {"unknown modifier bits", R"({"keyCode":0,"modifiers":4097,"keyLabel":"A"})"},
        {"paste chord", R"({"keyCode":9,"modifiers":4096,"keyLabel":"V"})"},
        {"empty label", R"({"keyCode":0,"modifiers":4096,"keyLabel":""})"},
    };
    for (const auto& [name, bytes] : rejected) {
        EXPECT_EQ(Shortcut::fromJson(bytes), std::nullopt) << name;
    }
    // Fn held with a modifier is an ordinary combination.
    EXPECT_EQ(Shortcut::fromJson(R"({"keyLabel":"Fn","modifiers":256,"keyCode":63})"),
              (Shortcut{63, 0x100, "Fn"}));
}

} // namespace
