/*
 * Assembles the onboarding from the services handed to the QML engine. classBegin() builds the
 * meter and the sound before the flow, which keeps references to both and drives them from then
 * on.
 */
#include "OnboardingModel.h"

#include "OnboardingServices.h"

#include "core/Clock.h"
#include "core/Localization.h"
#include "design/theme/DesignServices.h"
#include "onboarding/sound/SoundRendering.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/AccessibilityPermission.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "voicetests/sharing/ImprovementSharing.h"

namespace olvarin::onboarding {

OnboardingModel::OnboardingModel(QObject* parent) : QObject(parent) {}

// m_flow is null if classBegin() never built it. Otherwise this cancels a pending advance and
// stops the meter and the sound while all of them still exist.
OnboardingModel::~OnboardingModel()
{
    if (m_flow)
        m_flow->disappeared();
}

void OnboardingModel::classBegin()
{
    const ViewServices& views = ViewServices::of(this);
    const OnboardingServices& services = requiredService(views.onboarding, "the onboarding's services");
    Clock& clock = requiredService(design::DesignServices::of(this).clock, "a clock");
    // Sharing and accessibility may be null, and the code that uses them checks for it; the other
    // services go through requiredService().
    m_sharing = services.sharing;
    m_panes = &requiredService(services.settingsPanes, "the settings panes");
    m_accessibility = services.accessibility;
    m_meter = std::make_unique<MicrophoneMeter>(requiredService(services.audioInputs, "the audio inputs"));
    Settings& settings = requiredService(services.settings, "the settings");
    m_sound = std::make_unique<OnboardingSound>(
        settings, requiredService(services.interfaceSounds, "the interface sounds"),
        requiredService(services.voices, "the sound voices"), clock,
        requiredService(services.random, "a random source"), [] { return sound::airLoop(); });
    // The flow asks anew each time it needs the answer, so availability may change between steps.
    // A null service counts as unavailable, and the flow then goes from tryIt straight to done.
    ImprovementSharing* sharing = m_sharing;
    m_flow = std::make_unique<OnboardingFlow>(settings, *m_meter, *m_sound, clock,
                                              [sharing] { return sharing && sharing->available(); });
    m_practice = std::make_unique<PracticeStep>(requiredService(services.practice, "the practice host"),
                                                *Localization::shared());
}

void OnboardingModel::allowAccessibility()
{
    // Without an accessibility service the user is sent to the settings pane instead.
    if (m_accessibility)
        m_accessibility->allow();
    else
        m_panes->openAccessibility();
}

} // namespace olvarin::onboarding
