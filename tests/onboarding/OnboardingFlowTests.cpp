/*
 * Tests the order of the onboarding steps and what each change of step sets off. The step lives in
 * the settings as a number, so the tests store a value, call the flow and read back either the
 * step or the number. A recording meter and sound show what the flow asked of them, and a fake
 * clock runs the delayed advance. The flow asks a callback whether sharing is available, which
 * decides if the improve step is part of the way.
 */
#include "onboarding/flow/OnboardingFlow.h"

#include "core/Settings.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace std::chrono_literals;
using Step = OnboardingFlow::Step;

namespace {

// Counts each call of start(), even while already running, so a test sees what the flow asked for
// and not just the resulting state.
struct RecordingMeter final : StepMeter {
    void start() override
    {
        running = true;
        ++starts;
    }
    void stop() override { running = false; }
    bool running = false;
    int starts = 0;
};

// Keeps the pages in the order they were played, so a test can compare the whole sequence at once.
struct RecordingSound final : StepSound {
    struct Page {
        int index;
        bool audible;
        bool pluck;
        // Needed to compare two vectors of pages in one expectation.
        bool operator==(const Page&) const = default;
    };
    void page(int index, bool audible, bool pluck) override { pages.push_back({index, audible, pluck}); }
    void stop() override { ++stops; }
    std::vector<Page> pages;
    int stops = 0;
};

class OnboardingFlowTest : public ::testing::Test {
protected:
    OnboardingFlowTest() { QFile::remove(path); }

    void store(qint64 step) { settings.setValue(QStringLiteral("onboardingStep"), step); }
    // A missing value gives -100, which no test stores, so it cannot be taken for a real step.
    qint64 stored() const { return settings.integer(QStringLiteral("onboardingStep")).value_or(-100); }

    // Declared before the settings, which open this path.
    const QString path = test::processRoot() + QStringLiteral("/config/flow.json");
    Settings settings{path};
    RecordingMeter meter;
    RecordingSound sound;
    test::FakeClock clock;
    bool sharing = true;
    // The callback reads the member when it is called, so a test can switch sharing on and off
    // under a flow that already exists.
    OnboardingFlow flow{settings, meter, sound, clock, [this] { return sharing; }};
};

} // namespace

TEST_F(OnboardingFlowTest, StoredValueGivesTheStep)
{
    struct Case {
        qint64 stored;
        bool sharing;
        Step step;
    };
    // Both -1 and the unknown 9 lead to the welcome step. Value 5 is the only one listed with both
    // answers: without sharing it gives done instead of improve.
    const Case cases[] = {
        {-1, true, Step::welcome},   {0, true, Step::welcome}, {1, true, Step::permissions},
        {2, true, Step::microphone}, {3, true, Step::key},     {4, true, Step::tryIt},
        {5, true, Step::improve},    {5, false, Step::done},   {6, true, Step::done},
        {9, true, Step::welcome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The same flow object answers for each stored value, so it must not keep a step of its
        // own.
        store(c.stored);
        sharing = c.sharing;
        EXPECT_EQ(flow.step(), c.step);
    }
    store(9);
    // Going on from 9 stores 1 rather than 10, since the count starts at the welcome step's 0.
    flow.next();
    EXPECT_EQ(stored(), 1) << "an unknown step counts as the welcome step";
}

TEST_F(OnboardingFlowTest, BackAndNextPerStep)
{
    struct Case {
        Step at;
        bool sharing;
        std::optional<Step> back;
        std::optional<Step> next; // none: finishes
    };
    // Without sharing, the step after practice is done and improve is skipped. The done step has
    // no way back, and going on from it finishes.
    const Case cases[] = {
        {Step::welcome, true, std::nullopt, Step::permissions},
        {Step::permissions, true, Step::welcome, Step::microphone},
        {Step::microphone, true, Step::permissions, Step::key},
        {Step::key, true, Step::microphone, Step::tryIt},
        {Step::tryIt, true, Step::key, Step::improve},
        {Step::tryIt, false, Step::key, Step::done},
        {Step::improve, true, Step::tryIt, Step::done},
        {Step::done, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.at));
        sharing = c.sharing;
        store(int(c.at));
        EXPECT_EQ(flow.canGoBack(), c.back.has_value());
        // Called even where going back is not possible; the step must then stay as it was.
        flow.back();
        EXPECT_EQ(flow.step(), c.back.value_or(c.at));
        if (c.back) {
            EXPECT_FALSE(flow.forward());
        }

        // The call of back() may have moved the step, so each case starts again from its own.
        store(int(c.at));
        QSignalSpy finished(&flow, &OnboardingFlow::finished);
        flow.next();
        if (c.next) {
            EXPECT_EQ(flow.step(), *c.next);
            EXPECT_TRUE(flow.forward());
            EXPECT_EQ(finished.count(), 0);
        } else {
            EXPECT_EQ(finished.count(), 1);
        }
    }
}

TEST_F(OnboardingFlowTest, FinishingStoresTheStartBeforeSayingSo)
{
    store(6);
    qint64 storedWhenFinished = -1;
    // The value is read inside the signal's handler. If the flow stored the start only after
    // emitting, this would see 6 instead of 0.
    QObject::connect(&flow, &OnboardingFlow::finished, [&] { storedWhenFinished = stored(); });
    flow.next();
    EXPECT_EQ(storedWhenFinished, 0);
}

TEST_F(OnboardingFlowTest, MeterAndSoundFollowTheSteps)
{
    store(1);
    // Appearing plays the current page once, and the meter stays off because the permissions step
    // has none.
    flow.appeared();
    EXPECT_FALSE(meter.running);
    flow.next(); // microphone
    EXPECT_TRUE(meter.running);
    flow.next(); // key
    flow.back(); // microphone again
    EXPECT_TRUE(meter.running);
    // Three starts for microphone, key and microphone again: the flow asks for a start on entering
    // either step without looking at whether the meter runs.
    EXPECT_EQ(meter.starts, 3) << "starting a running meter is the meter's own no-op";
    flow.next();
    flow.next(); // practice
    EXPECT_FALSE(meter.running);

    using Page = RecordingSound::Page;
    // The first page comes from appeared() and is marked audible, the five after it come from
    // changes of step and are plucked: 1, then 2, 3, back to 2, and 3 and 4.
    const std::vector<Page> expected{{1, true, false}, {2, false, true}, {3, false, true},
                                     {2, false, true}, {3, false, true}, {4, false, true}};
    EXPECT_EQ(sound.pages, expected);

    flow.disappeared();
    EXPECT_FALSE(meter.running);
    EXPECT_EQ(sound.stops, 1);
}

TEST_F(OnboardingFlowTest, AutomaticAdvanceEndsWithItsStep)
{
    store(2);
    // The callback is asked whether the advance is still wanted; it also ends with the step it was
    // asked for.
    flow.advanceLater(Step::microphone, [] { return true; });
    clock.advance(1199ms);
    EXPECT_EQ(flow.step(), Step::microphone);
    clock.advance(1ms);
    EXPECT_EQ(flow.step(), Step::key);

    // Back within the 1.2 s: the advance asked for by the key step must not move the microphone step on.
    flow.advanceLater(Step::key, [] { return true; });
    // The flow is now on another step than the one named in the advance, so the 2 s pass without
    // effect although the callback would still agree.
    flow.back();
    clock.advance(2s);
    EXPECT_EQ(flow.step(), Step::microphone);

    // The step changed its mind (a new shortcut returned the test to waiting).
    store(3);
    bool wanted = true;
    // Captured by reference, so the change made on the next line is what the flow finds when the
    // 1.2 s are over.
    flow.advanceLater(Step::key, [&] { return wanted; });
    wanted = false;
    clock.advance(2s);
    EXPECT_EQ(flow.step(), Step::key);
}
