/*
 * Levels pass from the meter's signal through hear() to the detector, and its first positive
 * answer is latched in the flow; after that, further levels are ignored.
 */
#include "MicrophoneCheck.h"

namespace olvarin::onboarding {

void MicrophoneCheck::setFlow(OnboardingFlow* flow)
{
    if (flow == m_flow)
        return;
    m_flow = flow;
    m_detector = SpeechDetector();
    if (m_flow)
        m_flow->setMicHeard(false);
    emit flowChanged();
}

void MicrophoneCheck::setMeter(MicrophoneMeter* meter)
{
    if (meter == m_meter)
        return;
    if (m_meter)
        disconnect(m_meter, nullptr, this, nullptr);
    m_meter = meter;
    if (m_meter)
        connect(m_meter, &MicrophoneMeter::levelChanged, this, [this] { hear(m_meter->level()); });
    emit meterChanged();
}

void MicrophoneCheck::hear(double level)
{
    if (!m_flow || m_flow->micHeard())
        return;
    if (!m_detector.heard(level))
        return;
    m_flow->setMicHeard(true);
    // The lambda holds a guarded pointer, so it answers false instead of touching a flow that has
    // been destroyed.
    QPointer<OnboardingFlow> flow = m_flow;
    m_flow->advanceLater(OnboardingFlow::Step::microphone, [flow] { return flow && flow->micHeard(); });
}

} // namespace olvarin::onboarding
