/*
 * Opens a settings page by trying a fixed list of programs in order. Each open method passes its
 * own list to openFirstInstalled, which starts the first program found as a detached process, so
 * it outlives this application. The result tells whether a process started, not whether the page
 * appeared.
 */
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
    // pavucontrol comes last, so it is used when neither desktop's settings program is found.
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
        {QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}},
    };
}

QString SettingsPanes::unavailableMessage()
{
    return QStringLiteral(
        "Couldn’t open your desktop’s settings. Open them yourself and allow Olvarin there.");
}

bool DesktopSettingsPanes::openMicrophone()
{
    return openFirstInstalled(microphoneCommands());
}

bool DesktopSettingsPanes::openAccessibility()
{
    return openFirstInstalled(accessibilityCommands());
}

bool DesktopSettingsPanes::openSoundInput()
{
    return openFirstInstalled(soundInputCommands());
}

bool DesktopSettingsPanes::openFirstInstalled(const std::vector<Command>& commands)
{
    // The first program found settles the result: if it fails to start, false is returned and
    // later candidates are not tried. An empty list also gives false.
    for (const Command& command : commands) {
        const QString path = QStandardPaths::findExecutable(command.program);
        if (!path.isEmpty())
            return QProcess::startDetached(path, command.arguments);
    }
    return false;
}

} // namespace olvarin
