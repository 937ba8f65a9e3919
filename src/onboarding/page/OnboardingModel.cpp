#include "OnboardingModel.h"

#include "OnboardingServices.h"

#include "core/Localization.h"
#include "onboarding/sound/SoundRendering.h"
#include "platform/accessibility/AccessibilityPermission.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "voicetests/sharing/ImprovementSharing.h"

namespace olvarin::onboarding {

namespace {

const OnboardingServices::Parts& installedParts()
{
    Q_ASSERT_X(OnboardingServices::installed(), "OnboardingModel",
               "the onboarding services are installed before the page is made");
    return OnboardingServices::parts();
}

} // namespace

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent), m_sharing(installedParts().sharing), m_panes(*installedParts().settingsPanes),
      m_accessibility(installedParts().accessibility),
      m_meter(std::make_unique<MicrophoneMeter>(*installedParts().audioInputs))
{
    const OnboardingServices::Parts& parts = installedParts();
    m_sound = std::make_unique<OnboardingSound>(*parts.settings, *parts.interfaceSounds, *parts.voices,
                                                OnboardingServices::clock(), *parts.random,
                                                [] { return sound::airLoop(); });
    ImprovementSharing* sharing = m_sharing;
    m_flow =
        std::make_unique<OnboardingFlow>(*parts.settings, *m_meter, *m_sound, OnboardingServices::clock(),
                                         [sharing] { return sharing && sharing->available(); });
    m_practice = std::make_unique<PracticeStep>(*parts.practice, *Localization::shared());
}

OnboardingModel::~OnboardingModel()
{
    m_flow->disappeared();
}

void OnboardingModel::allowAccessibility()
{
    if (m_accessibility)
        m_accessibility->allow();
    else
        m_panes.openAccessibility();
}

} // namespace olvarin::onboarding
