#pragma once

#include "engine/LocalEngine.h"
#include "session/Dictation.h"

#include <QString>

namespace olvarin::window {

// Everything the recorder card shows, as a value: what the card reads of the
// session and its services goes in, the status line and actions come out.
// Every member has its own initializer, so that designated initializers may
// name only what they set.
struct RecorderInputs {
    Dictation::Phase phase = Dictation::Phase::idle;
    LocalEngine::Status engine = LocalEngine::Status::starting;
    QString engineMessage{};
    bool comparing = false;
    QString progress{};
    bool savingEnabled = false;
    bool guidedSavePending = false;
    bool guidedSelection = false;
    bool capturing = false;
};

// The small sign at the start of the status line.
struct RecorderMark {
    enum class Kind { dot, spinner, icon, check };
    Kind kind = Kind::dot;
    // For icons.
    QString icon;
    // A colour role of the theme, for dots and icons.
    QString color;
    bool operator==(const RecorderMark&) const = default;
};

struct RecorderSummary {
    RecorderMark mark;
    // English, shown translated.
    QString label;
    bool showsKey = false;
    bool operator==(const RecorderSummary&) const = default;
};

// Which buttons the card shows: the first case that holds.
enum class RecorderActions {
    retryOrDiscardTake,
    cancelComparison,
    cancelSession,
    retryEngine,
    // Retry for the engine with the copy button of a transcript left to copy.
    retryEngineAndCopy,
    dictateOrCopy,
    main,
};

struct RecorderMainButton {
    QString title; // English
    QString icon;
    bool dark = false;
    bool enabled = true;
    bool operator==(const RecorderMainButton&) const = default;
};

bool working(Dictation::Phase phase);
// The sidebar's page rows are locked while a guided take waits for its save
// or is being recorded or worked on, so that its page stays in view.
bool pageRowsLocked(const RecorderInputs& in, bool guidedPrompt);
RecorderSummary summary(const RecorderInputs& in);
// Changes exactly when the phase, the engine state (with its message), the
// comparison, the pending save or the guided selection changes.
QString stateKey(const RecorderInputs& in);
RecorderActions actions(const RecorderInputs& in);
RecorderMainButton mainButton(const RecorderInputs& in);
// The Dictate button beside the copy button.
bool dictateBesideCopyEnabled(const RecorderInputs& in);
// The listening line's spoken label, in the interface language.
QString listeningLabel(double elapsed);

} // namespace olvarin::window
