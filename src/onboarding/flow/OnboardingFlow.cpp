/*
 * Walks the first-run steps, with the settings holding the only copy of the current one. back()
 * and next() look up the neighbour, go() stores and announces it, and stepEntered() brings the
 * meter, the sound and any pending advance in line. The view has to call appeared() for the step
 * it opens on, since no move announces that one.
 */
#include "OnboardingFlow.h"

#include "core/Settings.h"

namespace olvarin::onboarding {

namespace {

using namespace std::chrono_literals;
using Step = OnboardingFlow::Step;

const QString stepKey = QStringLiteral("onboardingStep");
constexpr auto advanceDelay = 1200ms;

} // namespace

bool OnboardingFlow::audible(Step step)
{
    return step == Step::welcome || step == Step::permissions || step == Step::improve || step == Step::done;
}

OnboardingFlow::OnboardingFlow(Settings& settings, StepMeter& meter, StepSound& sound, Clock& clock,
                               std::function<bool()> sharingAvailable, QObject* parent)
    : QObject(parent), m_settings(settings), m_meter(meter), m_sound(sound), m_clock(clock),
      m_sharingAvailable(std::move(sharingAvailable))
{
}

OnboardingFlow::~OnboardingFlow()
{
    cancelAdvance();
}

// A missing, negative or too large number, such as 7, gives welcome. The replacement of improve by
// done is not written back, so the stored 5 means improve again once sharing is available.
Step OnboardingFlow::step() const
{
    const qint64 stored = m_settings.integer(stepKey).value_or(0);
    if (stored < 0 || stored >= stepCount)
        return Step::welcome;
    const auto step = Step(stored);
    // A sharing question stored while sharing was possible cannot be asked without a backend.
    if (step == Step::improve && !m_sharingAvailable())
        return Step::done;
    return step;
}

void OnboardingFlow::setMicHeard(bool heard)
{
    if (heard == m_micHeard)
        return;
    m_micHeard = heard;
    emit micHeardChanged();
}

void OnboardingFlow::setKeyTest(KeyTest test)
{
    if (test == m_keyTest)
        return;
    m_keyTest = test;
    emit keyTestChanged();
}

std::optional<Step> OnboardingFlow::previous(Step step) const
{
    switch (step) {
    case Step::welcome:
    case Step::done:
        return std::nullopt;
    case Step::permissions:
        return Step::welcome;
    case Step::microphone:
        return Step::permissions;
    case Step::key:
        return Step::microphone;
    case Step::tryIt:
        return Step::key;
    case Step::improve:
        return Step::tryIt;
    }
    return std::nullopt;
}

std::optional<Step> OnboardingFlow::following(Step step) const
{
    switch (step) {
    case Step::welcome:
        return Step::permissions;
    case Step::permissions:
        return Step::microphone;
    case Step::microphone:
        return Step::key;
    case Step::key:
        return Step::tryIt;
    case Step::tryIt:
        return m_sharingAvailable() ? Step::improve : Step::done;
    case Step::improve:
        return Step::done;
    case Step::done:
        return std::nullopt;
    }
    return std::nullopt;
}

void OnboardingFlow::back()
{
    if (const auto to = previous(step()))
        go(*to);
}

void OnboardingFlow::next()
{
    if (const auto to = following(step())) {
        go(*to);
        return;
    }
    // Finishing bypasses go(), so the pending advance is cancelled here. Only finished() is
    // emitted, without stepChanged.
    cancelAdvance();
    m_settings.setValue(stepKey, 0);
    emit finished();
}

// At most one advance is pending; a new request replaces the earlier one.
void OnboardingFlow::advanceLater(Step from, std::function<bool()> stillWanted)
{
    cancelAdvance();
    m_advance = m_clock.schedule(advanceDelay, [this, from, stillWanted = std::move(stillWanted)] {
        // The timer has fired, so its id is dropped before next() can reach cancelAdvance() and
        // cancel a spent timer.
        m_advance.reset();
        if (step() == from && stillWanted())
            next();
    });
}

void OnboardingFlow::go(Step to)
{
    // Has to be read before the new value is stored, because step() reads the settings. m_forward
    // is set before stepChanged, which also announces it: microphone (2) to permissions (1) gives
    // false.
    const Step from = step();
    m_forward = int(from) < int(to);
    m_settings.setValue(stepKey, int(to));
    emit stepChanged();
    stepEntered(from, to);
}

// Equal steps mean no pluck and leave a pending advance alone, while the meter still starts when
// the flow reopens on microphone or key.
void OnboardingFlow::appeared()
{
    stepEntered(step(), step());
}

void OnboardingFlow::disappeared()
{
    cancelAdvance();
    m_meter.stop();
    m_sound.stop();
}

void OnboardingFlow::stepEntered(Step from, Step to)
{
    // A pending automatic advance belongs to the step that asked for it.
    if (from != to)
        cancelAdvance();
    // Going from microphone to key calls start() on a running meter, so an implementation has to
    // accept repeated starts.
    if (to == Step::microphone || to == Step::key)
        m_meter.start();
    else
        m_meter.stop();
    m_sound.page(int(to), audible(to), from != to);
}

void OnboardingFlow::cancelAdvance()
{
    if (m_advance)
        m_clock.cancel(*m_advance);
    m_advance.reset();
}

} // namespace olvarin::onboarding
