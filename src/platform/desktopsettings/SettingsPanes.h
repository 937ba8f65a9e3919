#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace olvarin {

// Opens the desktop's settings at the pages where the user grants the
// microphone and the accessibility service, and at the sound input devices.
// Each returns false when no settings program could be started, so that the
// caller can say so instead of doing nothing.
class SettingsPanes {
public:
    virtual ~SettingsPanes() = default;
    virtual bool openMicrophone() = 0;
    virtual bool openAccessibility() = 0;
    // The sound settings at the input devices.
    virtual bool openSoundInput() = 0;

    // What the user is told when none could be opened (English).
    static QString unavailableMessage();
};

// The desktop's own settings program with fixed arguments, when one is
// installed (GNOME's, then KDE's).
class DesktopSettingsPanes final : public SettingsPanes {
public:
    struct Command {
        QString program;
        QStringList arguments;
    };
    bool openMicrophone() override;
    bool openAccessibility() override;
    bool openSoundInput() override;

    // The candidates for each page, in the order they are tried.
    static std::vector<Command> microphoneCommands();
    static std::vector<Command> accessibilityCommands();
    static std::vector<Command> soundInputCommands();

    // Starts the first of the commands found on the search path; false when
    // none is there or it would not start.
    static bool openFirstInstalled(const std::vector<Command>& commands);
};

class FakeSettingsPanes final : public SettingsPanes {
public:
    bool openMicrophone() override { return open(QStringLiteral("microphone")); }
    bool openAccessibility() override { return open(QStringLiteral("accessibility")); }
    bool openSoundInput() override { return open(QStringLiteral("sound input")); }
    QStringList opened;
    // No settings program on this desktop.
    bool missing = false;

private:
    bool open(const QString& page)
    {
        if (missing)
            return false;
        opened.push_back(page);
        return true;
    }
};

} // namespace olvarin
