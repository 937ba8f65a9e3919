#pragma once

#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/meter/MicrophoneMeter.h"
#include "onboarding/practice/PracticeStep.h"
#include "onboarding/sound/OnboardingSound.h"
#include "voicetests/sharing/ImprovementSharing.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace olvarin {

class AccessibilityPermission;
class SettingsPanes;

namespace onboarding {

// What one onboarding page lives on: its flow, the microphone meter, the
// sound and the practice step's state, made with the page from the services
// handed to its engine and gone with it. The flow offers the sharing question only while the sharing
// service is there and has a backend.
class OnboardingModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(olvarin::onboarding::OnboardingFlow* flow READ flow CONSTANT)
    Q_PROPERTY(olvarin::onboarding::MicrophoneMeter* meter READ meter CONSTANT)
    Q_PROPERTY(olvarin::onboarding::OnboardingSound* sound READ sound CONSTANT)
    Q_PROPERTY(olvarin::ImprovementSharing* sharing READ sharing CONSTANT)
    Q_PROPERTY(olvarin::onboarding::PracticeStep* practice READ practice CONSTANT)
public:
    explicit OnboardingModel(QObject* parent = nullptr);
    ~OnboardingModel() override;

    OnboardingFlow* flow() const { return m_flow.get(); }
    MicrophoneMeter* meter() const { return m_meter.get(); }
    OnboardingSound* sound() const { return m_sound.get(); }
    ImprovementSharing* sharing() const { return m_sharing; }
    PracticeStep* practice() const { return m_practice.get(); }

    // The permissions step's "Allow" for desktop accessibility.
    Q_INVOKABLE void allowAccessibility();

    void classBegin() override;
    void componentComplete() override {}

private:
    ImprovementSharing* m_sharing = nullptr;
    SettingsPanes* m_panes = nullptr;
    AccessibilityPermission* m_accessibility = nullptr;
    std::unique_ptr<MicrophoneMeter> m_meter;
    std::unique_ptr<OnboardingSound> m_sound;
    std::unique_ptr<OnboardingFlow> m_flow;
    std::unique_ptr<PracticeStep> m_practice;
};

} // namespace onboarding
} // namespace olvarin
