/*
 * Bundles the desktop members into the two platform structs that text delivery and the session
 * controller work through.
 */
#include "DesktopFacilities.h"

#include <QGuiApplication>

namespace olvarin {

DesktopFacilities::DesktopFacilities(Settings& settings) : m_sound(settings, m_interfaceSounds, m_players) {}

// Also runs during construction, as the initializer of m_targets, so the members named here must
// stay declared before m_targets; moved below it, they would be used before they are constructed.
DeliveryPlatform DesktopFacilities::deliveryPlatform()
{
    return {m_accessibility,
            m_activeWindow,
            m_keys,
            m_clipboard,
            m_clock,
            m_background,
            m_fullAccessibility,
            QCoreApplication::applicationPid()};
}

DictationPlatform
DesktopFacilities::dictationPlatform(std::function<std::unique_ptr<SessionPanel>(Dictation&)> makePanel)
{
    return {
        .clock = m_clock,
        .recorders = m_recorders,
        .microphone = m_microphone,
        .targets = m_targets,
        .chimes = m_chimes,
        .clipboard = m_clipboard,
        .settingsPanes = m_settingsPanes,
        .background = m_background,
        .makePanel = std::move(makePanel),
        .applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
    };
}

} // namespace olvarin
