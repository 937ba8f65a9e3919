/*
 * Drives OnboardingSound through its switch, step changes, looping air, plucks and bells, with
 * fakes in place of the desktop setting, the audio output, the clock and the random source. A test
 * calls make(), reports steps through page(), then reads the voices the fake factory recorded: the
 * looping one is the air, and one-shots are recognised by comparing their wave bytes. Two kinds of
 * time are involved. Bells follow the fake clock and need advance(), while the air is rendered on
 * a worker and needs real waiting with the event loop running.
 */
#include "onboarding/sound/OnboardingSound.h"
#include "onboarding/sound/SoundRendering.h"

#include "core/Settings.h"
#include "platform/audio/FakeSoundVoice.h"
#include "platform/desktopsettings/InterfaceSounds.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace std::chrono_literals;
using Voice = FakeSoundVoiceFactory::Voice;

namespace {

// Answers from a script; the middle of the range once the script runs out.
class ScriptedRandom final : public RandomSource {
public:
    double uniform(double low, double high) override { return take(low, high); }
    // The cast truncates, so a midpoint of 2.5 comes out as 2.
    int integer(int low, int high) override { return int(take(low, high)); }
    std::deque<double> script;

private:
    // Scripted values are returned as they are, without a check against low and high, so each
    // entry must suit the draw that consumes it. Both kinds of draw share one queue, which makes
    // the order of calls part of the script.
    double take(double low, double high)
    {
        if (script.empty())
            return (low + high) / 2;
        const double value = script.front();
        script.pop_front();
        return value;
    }
};

// Two samples are enough, since the tests look at the loop's volume, fades and lifetime and not at
// its content. It has static storage, so the lambda in make() can return it without capturing
// anything.
const QByteArray airImage = sound::wave(std::vector<double>{0.1, -0.1}, 22050, 0.5);

class OnboardingSoundTest : public ::testing::Test {
protected:
    OnboardingSoundTest() { QFile::remove(path); }

    // The result is wired to the fixture's own fakes, so it must not outlive the fixture; the
    // tests keep it in a local variable. Calling it again gives a fresh object over the same
    // settings and voices.
    std::unique_ptr<OnboardingSound> make()
    {
        return std::make_unique<OnboardingSound>(settings, interfaceSounds, voices, clock, random,
                                                 [] { return airImage; });
    }

    // The air loop renders on a worker; wait until it is installed (on a
    // busy machine the worker may start late: the bound is generous).
    std::shared_ptr<Voice> airOnceRendered()
    {
        // A timeout records a failure but still returns null, so a caller that goes on to
        // dereference the result needs its own ASSERT_TRUE.
        EXPECT_TRUE(QTest::qWaitFor([&] { return air() != nullptr; }, 30000));
        return air();
    }

    // Returns the first looping voice, or null while none has been installed. One-shots are
    // skipped, so plucks and bells do not disturb the lookup.
    std::shared_ptr<Voice> air() const
    {
        for (const auto& voice : voices.voices)
            if (voice->looping)
                return voice;
        return nullptr;
    }

    std::vector<std::shared_ptr<Voice>> withImage(const QByteArray& image) const
    {
        std::vector<std::shared_ptr<Voice>> found;
        for (const auto& voice : voices.voices)
            if (voice->wav == image)
                found.push_back(voice);
        return found;
    }

    // Must stay declared before settings: members are initialised in declaration order, and
    // settings is built from path.
    const QString path = test::processRoot() + QStringLiteral("/config/onboarding-sound.json");
    Settings settings{path};
    FakeInterfaceSounds interfaceSounds;
    FakeSoundVoiceFactory voices;
    test::FakeClock clock;
    ScriptedRandom random;
};

} // namespace

TEST_F(OnboardingSoundTest, SwitchFollowsStoredValueThenDesktopThenOn)
{
    struct Case {
        const char* name;
        std::optional<bool> stored;
        std::optional<bool> desktop;
        bool enabled;
    };
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, std::nullopt, true},
        {"desktop sounds off", std::nullopt, false, false},
        {"stored on wins over the desktop", true, false, true},
        {"stored off wins over the desktop", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one Settings object, so a value stored by the previous case has to go
        // before nullopt can mean "nothing stored".
        settings.remove(QStringLiteral("onboardingSound"));
        if (c.stored)
            settings.setValue(QStringLiteral("onboardingSound"), *c.stored);
        interfaceSounds.value = c.desktop;
        EXPECT_EQ(make()->enabled(), c.enabled);
    }
    auto sound = make();
    sound->setEnabled(false);
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingSound")), false);
}

TEST_F(OnboardingSoundTest, PluckOnlyOnAudibleRealStepChangesWhileOn)
{
    struct Case {
        const char* name;
        int index;
        bool audible;
        bool pluck;
        bool enabled;
        std::optional<double> note;
    };
    // Indexes outside the steps still pluck: 9 expects 659.25 and -2 expects 293.66. Silence comes
    // from audible, pluck or enabled being false.
    const Case cases[] = {
        {"silent step", 3, false, true, true, std::nullopt},
        {"sharing step", 5, true, true, true, 587.33},
        {"sharing step with sound off", 5, true, true, false, std::nullopt},
        {"first appearance", 0, true, false, true, std::nullopt},
        {"an index past the last step", 9, true, true, true, 659.25},
        {"a negative index", -2, true, true, true, 293.66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The factory is shared by all cases; without this, the pluck of an earlier case would be
        // counted again.
        voices.voices.clear();
        auto sound = make();
        // Set explicitly in each case, because setEnabled() stores its value and the sound-off
        // case would otherwise carry over into the next one.
        sound->setEnabled(c.enabled);
        sound->page(c.index, c.audible, c.pluck);
        // The decltype branch yields an empty vector of the same type without calling withImage(),
        // and keeps the empty note from being dereferenced.
        const auto plucks = c.note ? withImage(sound::cachedPluck(*c.note)) : decltype(withImage({})){};
        // Counts one-shots of any pitch, so a pluck on the wrong note fails here too. The air loop
        // is left out because these cases do not wait for it.
        std::size_t oneShots = 0;
        for (const auto& voice : voices.voices)
            oneShots += voice->looping ? 0 : 1;
        EXPECT_EQ(oneShots, c.note ? 1u : 0u);
        if (c.note) {
            ASSERT_EQ(plucks.size(), 1u);
            EXPECT_DOUBLE_EQ(plucks[0]->volume, 0.28);
            EXPECT_TRUE(plucks[0]->playing);
        }
    }
}

TEST_F(OnboardingSoundTest, AirFadesWithTheStepsAndStartsOnce)
{
    auto sound = make();
    sound->page(0, true, false);
    const auto air = airOnceRendered();
    ASSERT_TRUE(air);
    EXPECT_TRUE(air->playing);
    EXPECT_DOUBLE_EQ(air->volume, 0.22);
    EXPECT_DOUBLE_EQ(air->lastFade, 3.0);

    sound->page(2, false, true);
    EXPECT_DOUBLE_EQ(air->volume, 0);
    EXPECT_DOUBLE_EQ(air->lastFade, 0.6);
    EXPECT_TRUE(air->playing) << "the loop runs on, silent, on quiet steps";

    // The step changes to an audible one while the switch is off. The volume of 0.22 expected
    // below therefore shows that the step was remembered and applied when the sound came back on.
    sound->setEnabled(false);
    sound->page(5, true, true);
    sound->setEnabled(true);
    sound->setEnabled(false);
    sound->setEnabled(true);
    // Delivers whatever the toggling has queued, so that a second loop would have a chance to show
    // up before the count.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(air->volume, 0.22);
    std::size_t loops = 0;
    for (const auto& voice : voices.voices)
        loops += voice->looping ? 1 : 0;
    EXPECT_EQ(loops, 1u) << "toggling the switch never starts a second loop";

    sound->stop();
    EXPECT_DOUBLE_EQ(air->volume, 0);
    EXPECT_DOUBLE_EQ(air->lastFade, 0.8);
    EXPECT_TRUE(air->released) << "the output stops the loop once it has faded";
}

// When the onboarding ends, its sound goes right after stop(): the air loop
// still fades out over 0.8 s instead of being cut off with a click.
TEST_F(OnboardingSoundTest, TheAirFadesOutAlsoWhenTheSoundGoesRightAfterStop)
{
    auto sound = make();
    sound->page(6, true, true);
    // This shared pointer keeps the voice object alive past sound.reset(), so its flags can still
    // be read afterwards.
    const auto air = airOnceRendered();
    ASSERT_TRUE(air);
    sound->stop();
    sound.reset();
    EXPECT_FALSE(air->destroyed) << "the loop was cut off";
    EXPECT_TRUE(air->released);
    EXPECT_TRUE(air->playing);
    EXPECT_DOUBLE_EQ(air->volume, 0);
    EXPECT_DOUBLE_EQ(air->lastFade, 0.8);
}

TEST_F(OnboardingSoundTest, LoopRenderedAfterStopIsDropped)
{
    auto sound = make();
    sound->page(0, true, false);
    // Called without waiting for the air, so the stop comes before the loop has been seen to
    // start.
    sound->stop();
    // Time for the loop's rendering to finish and start it, which it must not.
    QTest::qWait(200);
    // Uses air() directly, since airOnceRendered() would report the expected absence as a failure.
    EXPECT_EQ(air(), nullptr);

    sound->page(6, true, false);
    EXPECT_TRUE(airOnceRendered()) << "a later audible step renders a new loop";
}

TEST_F(OnboardingSoundTest, BellsRingWhilePlayingAndStopWithIt)
{
    auto sound = make();
    sound->page(1, true, false);
    // base pan, two extra bells, then per bell: gap and pitch index; then the pans' offsets.
    random.script = {0.5, 2, 0.2, 0, 0.3, 4, 0.37, 1};
    // Stops one millisecond short, so that together with the next advance the first bell is pinned
    // to exactly 1800 ms.
    clock.advance(1799ms);
    EXPECT_TRUE(withImage(sound::cachedBell(2093.0)).empty());
    clock.advance(1ms);
    const auto first = withImage(sound::cachedBell(2093.0));
    ASSERT_EQ(first.size(), 1u) << "the first bell sounds at once";
    EXPECT_DOUBLE_EQ(first[0]->volume, 0.05);
    EXPECT_NEAR(first[0]->pan, 0.5 + 0.0, 1e-6) << "offset drawn as the middle of its range";

    clock.advance(300ms);
    EXPECT_EQ(withImage(sound::cachedBell(3520.0)).size(), 1u) << "second bell after one gap";
    // Goes quiet after the second of three bells, leaving the third, 2349.3, pending; it must not
    // sound when its time comes.
    sound->page(2, false, true);
    clock.advance(2s);
    EXPECT_EQ(withImage(sound::cachedBell(2349.3)).size(), 0u) << "nothing sounds once the step is quiet";
    clock.advance(20s);
    // The factory's list still holds the first bell, so a count of 1 means that this pitch has not
    // rung again.
    EXPECT_EQ(withImage(sound::cachedBell(2093.0)).size(), 1u) << "the chain of bells ended";
}

TEST_F(OnboardingSoundTest, NothingPlaysWhenTheOutputRefusesTheSound)
{
    // Set before make(), so that every voice is refused from the start. The steps below ask for
    // all three kinds: the air, a pluck on the change to step 1, and a bell, which would be due
    // after 1.8 s of the 3 s.
    voices.failCreation = true;
    auto sound = make();
    sound->page(0, true, false);
    sound->page(1, true, true);
    clock.advance(3s);
    // Time for a voice to be made, which must not happen.
    QTest::qWait(100);
    EXPECT_TRUE(voices.voices.empty());
}
