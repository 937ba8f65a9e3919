/*
 * Feeds plain RecorderInputs values to the functions behind the recorder card and compares the
 * summary, actions, main button and state key that come back. Several conditions can hold at once,
 * so many table rows set two or more of them to fix which one wins. The summary and the actions do
 * not rank the conditions alike, so a change to one order must not be copied blindly to the other.
 */
#include "window/sidebar/RecorderCardState.h"

#include <gtest/gtest.h>

namespace olvarin::window {
namespace {

using Phase = Dictation::Phase;
using Engine = LocalEngine::Status;
using Kind = RecorderMark::Kind;

TEST(RecorderCard, SummaryTakesTheFirstRowThatHolds)
{
    struct Case {
        RecorderInputs in;
        Kind kind;
        QString label;
        bool showsKey;
    };
    // Default inputs describe an engine that is still starting, as the RecorderInputs{} row below
    // shows. Cases that are about something else therefore have to set the engine to ready.
    const auto ready = [](Phase phase) { return RecorderInputs{.phase = phase, .engine = Engine::ready}; };
    // A comparison outranks both a failed phase and a take waiting for its save: with all three
    // set, the summary is the spinner with the progress text. For the actions it is the other way
    // round, and the pending save comes before the comparison.
    RecorderInputs comparing = ready(Phase::failed);
    comparing.comparing = true;
    comparing.guidedSavePending = true;
    comparing.progress = QStringLiteral("Comparing 2 of 9");
    // With no progress text the label falls back to the bare word "Comparing".
    RecorderInputs comparingQuietly = ready(Phase::idle);
    comparingQuietly.comparing = true;
    // The phase alone would give "Inserted" with a check, so this input shows that a pending save
    // is considered before the phase.
    RecorderInputs pending = ready(Phase::inserted);
    pending.guidedSavePending = true;
    // A chosen prompt takes precedence over a failed engine. The row that has the failed engine
    // without the prompt gives "Engine offline" instead.
    RecorderInputs guided = ready(Phase::idle);
    guided.engine = Engine::failed;
    guided.guidedSelection = true;
    RecorderInputs saving = ready(Phase::idle);
    saving.savingEnabled = true;
    const Case cases[] = {
        {comparing, Kind::spinner, QStringLiteral("Comparing 2 of 9"), false},
        {comparingQuietly, Kind::spinner, QStringLiteral("Comparing"), false},
        {pending, Kind::icon, QStringLiteral("Take not saved"), false},
        {ready(Phase::preparing), Kind::spinner, QStringLiteral("Getting ready"), false},
        {ready(Phase::transcribing), Kind::spinner, QStringLiteral("Transcribing"), false},
        {ready(Phase::formatting), Kind::spinner, QStringLiteral("Polishing"), false},
        {ready(Phase::readyToCopy), Kind::icon, QStringLiteral("Ready to copy"), false},
        {ready(Phase::inserted), Kind::check, QStringLiteral("Inserted"), false},
        {ready(Phase::copied), Kind::check, QStringLiteral("Copied"), false},
        {ready(Phase::learned), Kind::check, QStringLiteral("Learned a word"), false},
        {ready(Phase::failed), Kind::icon, QStringLiteral("Didn’t work"), false},
        {guided, Kind::dot, QStringLiteral("Guided take"), true},
        {RecorderInputs{}, Kind::spinner, QStringLiteral("Starting engine"), false},
        {RecorderInputs{.engine = Engine::failed}, Kind::icon, QStringLiteral("Engine offline"), false},
        {ready(Phase::idle), Kind::dot, QStringLiteral("Ready"), true},
        {saving, Kind::dot, QStringLiteral("Ready · saving audio"), true},
    };
    for (const Case& c : cases) {
        const RecorderSummary s = summary(c.in);
        EXPECT_EQ(s.mark.kind, c.kind) << c.label.toStdString();
        EXPECT_EQ(s.label, c.label);
        EXPECT_EQ(s.showsKey, c.showsKey) << c.label.toStdString();
    }
    // The table compares only the kind of mark. These lines also fix the names inside it, which a
    // wrong icon or colour would otherwise slip past.
    EXPECT_EQ(summary(ready(Phase::readyToCopy)).mark,
              (RecorderMark{Kind::icon, QStringLiteral("note"), QStringLiteral("accentInk")}));
    EXPECT_EQ(summary(ready(Phase::failed)).mark,
              (RecorderMark{Kind::icon, QStringLiteral("alertCircle"), QStringLiteral("recording")}));
    EXPECT_EQ(summary(ready(Phase::idle)).mark.color, QStringLiteral("positive"));
}

TEST(RecorderCard, ActionsTakeTheFirstCaseThatHolds)
{
    struct Case {
        const char* what;
        RecorderInputs in;
        RecorderActions actions;
    };
    // The failed engine appears in four rows to mark out where a retry is offered: retryEngine
    // when idle, retryEngineAndCopy when text is left to copy, but main while listening or with a
    // prompt chosen. A chosen prompt also turns dictateOrCopy into main when text is ready to
    // copy.
    const Case cases[] = {
        {"pending save beats a comparison",
         {.phase = Phase::idle, .engine = Engine::ready, .comparing = true, .guidedSavePending = true},
         RecorderActions::retryOrDiscardTake},
        {"comparison whatever the phase",
         {.phase = Phase::transcribing, .engine = Engine::ready, .comparing = true},
         RecorderActions::cancelComparison},
        {"working", {.phase = Phase::formatting, .engine = Engine::ready}, RecorderActions::cancelSession},
        {"engine failed", {.phase = Phase::idle, .engine = Engine::failed}, RecorderActions::retryEngine},
        {"engine failed, text left to copy",
         {.phase = Phase::readyToCopy, .engine = Engine::failed},
         RecorderActions::retryEngineAndCopy},
        {"engine failed while listening",
         {.phase = Phase::listening, .engine = Engine::failed},
         RecorderActions::main},
        {"engine failed, prompt chosen",
         {.phase = Phase::idle, .engine = Engine::failed, .guidedSelection = true},
         RecorderActions::main},
        {"ready to copy",
         {.phase = Phase::readyToCopy, .engine = Engine::ready},
         RecorderActions::dictateOrCopy},
        {"ready to copy, prompt chosen",
         {.phase = Phase::readyToCopy, .engine = Engine::ready, .guidedSelection = true},
         RecorderActions::main},
        {"idle", {.phase = Phase::idle, .engine = Engine::ready}, RecorderActions::main},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actions(c.in), c.actions) << c.what;
}

TEST(RecorderCard, MainButtonFollowsThePhaseTheEngineAndTheCapture)
{
    struct Case {
        const char* what;
        RecorderInputs in;
        RecorderMainButton button;
    };
    // The two flags that end each button vary independently. The first is true just in the
    // listening rows. The second is false while the engine starts and while capturing is set, even
    // during listening, yet stays true when the engine fails during listening, so the recording
    // can still be finished.
    const Case cases[] = {
        {"ready", {.engine = Engine::ready}, {"Dictate", "mic", false, true}},
        {"engine starting", {}, {"Dictate", "mic", false, false}},
        {"listening, engine gone",
         {.phase = Phase::listening, .engine = Engine::failed},
         {"Finish", "stop", true, true}},
        {"prompt chosen, engine failed",
         {.engine = Engine::failed, .guidedSelection = true},
         {"Record prompt", "mic", false, true}},
        {"capturing", {.engine = Engine::ready, .capturing = true}, {"Dictate", "mic", false, false}},
        {"capturing while listening",
         {.phase = Phase::listening, .engine = Engine::ready, .capturing = true},
         {"Finish", "stop", true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainButton(c.in), c.button) << c.what;
    // Dictating beside the copy button needs both a ready engine and no capture; taking away
    // either one is enough to disable it.
    EXPECT_TRUE(dictateBesideCopyEnabled({.phase = Phase::readyToCopy, .engine = Engine::ready}));
    EXPECT_FALSE(dictateBesideCopyEnabled({.phase = Phase::readyToCopy, .engine = Engine::starting}));
    EXPECT_FALSE(
        dictateBesideCopyEnabled({.phase = Phase::readyToCopy, .engine = Engine::ready, .capturing = true}));
}

TEST(RecorderCard, StateKeyChangesWithExactlyItsFiveParts)
{
    const RecorderInputs base{.phase = Phase::listening, .engine = Engine::ready};
    // The key is the phase, the engine status and three flags, joined by bars in that order.
    EXPECT_EQ(stateKey(base), QStringLiteral("listening|ready|false|false|false"));
    RecorderInputs failed = base;
    failed.engine = Engine::failed;
    failed.engineMessage = QStringLiteral("A");
    RecorderInputs otherMessage = failed;
    otherMessage.engineMessage = QStringLiteral("B");
    // Both keys have the same phase and the same failed status, so only the engine message can
    // tell them apart: a new failure message counts as a new state.
    EXPECT_NE(stateKey(failed), stateKey(otherMessage));
    RecorderInputs transcribing = base;
    transcribing.phase = Phase::transcribing;
    EXPECT_NE(stateKey(base), stateKey(transcribing));
    // What the key leaves out does not change it.
    RecorderInputs unrelated = base;
    unrelated.capturing = true;
    unrelated.savingEnabled = true;
    unrelated.progress = QStringLiteral("3 of 9");
    EXPECT_EQ(stateKey(base), stateKey(unrelated));
}

TEST(RecorderCard, ListeningLabelCountsWholeSeconds)
{
    // Seconds are cut off and not rounded, so 12.9 gives 12. NaN and infinity have no whole-number
    // value, and casting them to an integer is undefined in C++, so the label must show 0 for
    // them.
    EXPECT_EQ(listeningLabel(12.9), QStringLiteral("Listening, 12 sec"));
    EXPECT_EQ(listeningLabel(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("Listening, 0 sec"));
    EXPECT_EQ(listeningLabel(std::numeric_limits<double>::infinity()), QStringLiteral("Listening, 0 sec"));
}

} // namespace
} // namespace olvarin::window
