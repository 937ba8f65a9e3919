#pragma once

#include "StepOutputs.h"
#include "core/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace olvarin {

class Settings;

namespace onboarding {

// The first-run flow's state machine: the current step and its persistence
// across launches, the back and next actions each step gets, the state kept
// across steps, and the meter and sound that follow the step.
class OnboardingFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The onboarding page owns its flow.")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY stepChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stepChanged)
    Q_PROPERTY(bool micHeard READ micHeard WRITE setMicHeard NOTIFY micHeardChanged)
    Q_PROPERTY(KeyTest keyTest READ keyTest WRITE setKeyTest NOTIFY keyTestChanged)
public:
    enum class Step { welcome, permissions, microphone, key, tryIt, improve, done };
    Q_ENUM(Step)
    enum class KeyTest { waiting, listening, spoke, passed };
    Q_ENUM(KeyTest)

    static constexpr int stepCount = 7;
    static bool audible(Step step);

    OnboardingFlow(Settings& settings, StepMeter& meter, StepSound& sound, Clock& clock,
                   std::function<bool()> sharingAvailable, QObject* parent = nullptr);
    ~OnboardingFlow() override;

    Step step() const;
    bool forward() const { return m_forward; }
    bool canGoBack() const { return previous(step()).has_value(); }
    bool micHeard() const { return m_micHeard; }
    void setMicHeard(bool heard);
    KeyTest keyTest() const { return m_keyTest; }
    void setKeyTest(KeyTest test);

    Q_INVOKABLE void back();
    // On the done step this finishes the onboarding.
    Q_INVOKABLE void next();
    // Moves on from `from` 1.2 s later unless the flow has left that step meanwhile
    // or `stillWanted` says no by then.
    void advanceLater(Step from, std::function<bool()> stillWanted);

    // The view came on screen (sound without a pluck) and went away (meter and sound stop).
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();

signals:
    void stepChanged();
    void micHeardChanged();
    void keyTestChanged();
    // The onboarding is over; the stored step is already back at the start.
    void finished();

private:
    std::optional<Step> previous(Step step) const;
    std::optional<Step> following(Step step) const;
    void go(Step to);
    void stepEntered(Step from, Step to);
    void cancelAdvance();

    Settings& m_settings;
    StepMeter& m_meter;
    StepSound& m_sound;
    Clock& m_clock;
    std::function<bool()> m_sharingAvailable;
    bool m_forward = true;
    bool m_micHeard = false;
    KeyTest m_keyTest = KeyTest::waiting;
    std::optional<Clock::TimerId> m_advance;
};

} // namespace onboarding
} // namespace olvarin
