#include "SettingsPanes.h"

#include <QProcess>
#include <QStandardPaths>

namespace olvarin {

std::vector<DesktopSettingsPanes::Command> DesktopSettingsPanes::microphoneCommands()
{
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("microphone")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
    };
}

std::vector<DesktopSettingsPanes::Command> DesktopSettingsPanes::accessibilityCommands()
{
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}},
    };
}

std::vector<DesktopSettingsPanes::Command> DesktopSettingsPanes::soundInputCommands()
{
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
        {QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}},
    };
}

void DesktopSettingsPanes::openMicrophone()
{
    openFirstInstalled(microphoneCommands());
}

void DesktopSettingsPanes::openAccessibility()
{
    openFirstInstalled(accessibilityCommands());
}

void DesktopSettingsPanes::openSoundInput()
{
    openFirstInstalled(soundInputCommands());
}

void DesktopSettingsPanes::openFirstInstalled(const std::vector<Command>& commands)
{
    for (const Command& command : commands) {
        const QString path = QStandardPaths::findExecutable(command.program);
        if (!path.isEmpty()) {
            QProcess::startDetached(path, command.arguments);
            return;
        }
    }
}

} // namespace olvarin
