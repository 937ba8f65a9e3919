#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace olvarin {

// Opens the desktop's settings at the pages where the user grants the
// microphone and the accessibility service, and at the sound input devices.
class SettingsPanes {
public:
    virtual ~SettingsPanes() = default;
    virtual void openMicrophone() = 0;
    virtual void openAccessibility() = 0;
    // The sound settings at the input devices.
    virtual void openSoundInput() = 0;
};

// The desktop's own settings program with fixed arguments, when one is
// installed (GNOME's, then KDE's); otherwise nothing happens.
class DesktopSettingsPanes final : public SettingsPanes {
public:
    struct Command {
        QString program;
        QStringList arguments;
    };
    void openMicrophone() override;
    void openAccessibility() override;
    void openSoundInput() override;

    // The candidates for each page, in the order they are tried.
    static std::vector<Command> microphoneCommands();
    static std::vector<Command> accessibilityCommands();
    static std::vector<Command> soundInputCommands();

private:
    static void openFirstInstalled(const std::vector<Command>& commands);
};

class FakeSettingsPanes final : public SettingsPanes {
public:
    void openMicrophone() override { opened.push_back(QStringLiteral("microphone")); }
    void openAccessibility() override { opened.push_back(QStringLiteral("accessibility")); }
    void openSoundInput() override { opened.push_back(QStringLiteral("sound input")); }
    QStringList opened;
};

} // namespace olvarin
