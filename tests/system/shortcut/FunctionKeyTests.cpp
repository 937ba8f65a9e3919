/*
 * Feeds raw key events to FunctionKeyPress and FunctionKeyGesture and checks how they tell a tap
 * of Fn from Fn used with another key. Both tests run the same table of sequences: the first
 * compares the event after each step, the second just the verdict at the last step.
 */
#include "system/shortcut/FunctionKey.h"

#include "platform/hotkeys/KeyEvent.h"

#include <gtest/gtest.h>

using namespace olvarin;
using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;
using Event = FunctionKeyPress::Event;

namespace {

struct Step {
    quint32 type;
    quint32 keyCode;
    quint64 flags;
};

// A flagsChanged event has no direction of its own. Key code 63 with the function flag set is a
// press, and without it a release.
const Step fnDown{KeyEvent::flagsChanged, 63, keyFlags::function};
const Step fnUp{KeyEvent::flagsChanged, 63, 0};
const Step fnDownWithShift{KeyEvent::flagsChanged, 63, keyFlags::function | keyFlags::shift};
const Step fnUpWithShift{KeyEvent::flagsChanged, 63, keyFlags::shift};
// Key code 56 changes here while the function flag stays set, so Fn is still held and Shift makes
// it a chord.
const Step shiftDownWhileFn{KeyEvent::flagsChanged, 56, keyFlags::function | keyFlags::shift};
const Step shiftUpWhileFn{KeyEvent::flagsChanged, 56, keyFlags::function};
const Step cDown{KeyEvent::keyDown, 8, keyFlags::function};
const Step cUp{KeyEvent::keyUp, 8, keyFlags::function};
const Step mediaKey{KeyEvent::systemDefined, 0, keyFlags::function};

// steps and events run in parallel and are read with one index, so they need equal lengths.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::optional<Event>> events;
    // Whether the gesture reports a tap of Fn alone at the last step.
    bool tappedAlone;
};

const std::vector<Sequence> sequences{
    {"alone", {fnDown, fnUp}, {Event::pressed, Event::released}, true},
    {"with a key",
     {fnDown, cDown, cUp, fnUp},
     {Event::pressed, Event::chorded, std::nullopt, std::nullopt},
     false},
    {"second key chords only once",
     {fnDown, cDown, cDown, fnUp},
     {Event::pressed, Event::chorded, std::nullopt, std::nullopt},
     false},
    {"shift already held", {fnDownWithShift, fnUpWithShift}, {std::nullopt, std::nullopt}, false},
    {"shift pressed and released while held",
     {fnDown, shiftDownWhileFn, shiftUpWhileFn, fnUp},
     {Event::pressed, Event::chorded, std::nullopt, std::nullopt},
     false},
    {"pressed twice before release",
     {fnDown, fnDown, fnUp},
     {Event::pressed, std::nullopt, Event::released},
     true},
    {"system-defined key", {fnDown, mediaKey, fnUp}, {Event::pressed, Event::chorded, std::nullopt}, false},
    {"released with shift held", {fnDown, fnUpWithShift}, {Event::pressed, std::nullopt}, false},
    {"key up alone does nothing",
     {cUp, fnDown, cUp, fnUp},
     {std::nullopt, Event::pressed, std::nullopt, Event::released},
     true},
};

TEST(FunctionKeyPress, ReportsPressReleaseAndChord)
{
    for (const Sequence& sequence : sequences) {
        FunctionKeyPress press;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            EXPECT_EQ(press.handle(step.type, step.keyCode, step.flags), sequence.events[i])
                << sequence.name << ", step " << i;
        }
        // Each sequence ends with Fn up, after which no held or chorded state may leak into the
        // next press, even when the release reported nothing.
        EXPECT_FALSE(press.down) << sequence.name;
        EXPECT_FALSE(press.chorded) << sequence.name;
    }
}

TEST(FunctionKeyGesture, DetectsATapOfFnAlone)
{
    for (const Sequence& sequence : sequences) {
        FunctionKeyGesture gesture;
        bool tapped = false;
        // Overwritten at each step, so a tap reported too early is lost and fails the sequences
        // that expect one.
        for (const Step& step : sequence.steps)
            tapped = gesture.handle(step.type, step.keyCode, step.flags);
        EXPECT_EQ(tapped, sequence.tappedAlone) << sequence.name;
    }
}

} // namespace
