#pragma once

#include <QString>
#include <optional>

namespace olvarin::shell {

// What the tray menu and the Go commands read of the session.
struct SessionFacts {
    bool listening = false;
    // Preparing, transcribing or formatting.
    bool working = false;
    bool comparing = false;
    bool guidedSavePending = false;
    // A guided voice-test take is under way.
    bool guidedTake = false;
    bool engineReady = false;
    // A new shortcut is being recorded.
    bool shortcutCapturing = false;
    bool transcriptEmpty = true;
};

// The record item: its English text and whether it can be chosen.
QString recordItemText(const SessionFacts& facts);
bool recordItemEnabled(const SessionFacts& facts);
// "Cancel dictation" is in the menu only while a dictation is busy.
bool cancelItemShown(const SessionFacts& facts);
bool copyItemEnabled(const SessionFacts& facts);

// Whether a Go command may switch the page; the tray's own page items
// always may.
bool goCommandMaySwitchPage(const SessionFacts& facts);

enum class GoCommand { home, history, dictionary, searchHistory };

// What a Go command does: the page to show (by its raw name), if it may
// switch, and whether it counts one more search request, which the search
// command does even when the page stays.
struct GoEffects {
    std::optional<QString> page;
    bool countsSearch = false;
    bool operator==(const GoEffects&) const = default;
};
GoEffects goCommandEffects(GoCommand command, const SessionFacts& facts);

// The tray icon's accessible text, already translated.
QString trayAccessibleName(bool listening);

} // namespace olvarin::shell
