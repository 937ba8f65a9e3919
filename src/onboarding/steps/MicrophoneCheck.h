#pragma once

#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/meter/MicrophoneMeter.h"
#include "onboarding/meter/SpeechDetector.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace olvarin::onboarding {

// The microphone step's listening: made afresh each time the step appears,
// it clears the flow's "heard", feeds every level the meter publishes to its
// own speech detector, and once speech is heard sets "heard" and has the
// flow move on 1.2 s later while it still holds.
class MicrophoneCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::onboarding::OnboardingFlow* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(olvarin::onboarding::MicrophoneMeter* meter READ meter WRITE setMeter NOTIFY meterChanged)
public:
    explicit MicrophoneCheck(QObject* parent = nullptr) : QObject(parent) {}

    OnboardingFlow* flow() const { return m_flow; }
    void setFlow(OnboardingFlow* flow);
    MicrophoneMeter* meter() const { return m_meter; }
    void setMeter(MicrophoneMeter* meter);

    // One published level.
    void hear(double level);

signals:
    void flowChanged();
    void meterChanged();

private:
    QPointer<OnboardingFlow> m_flow;
    QPointer<MicrophoneMeter> m_meter;
    SpeechDetector m_detector;
};

} // namespace olvarin::onboarding
