/*
 * Checks which settings program is started, and with which page, for the microphone and
 * accessibility panes. Small shell scripts stand in for the programs in a temporary folder that
 * replaces PATH, and each writes its own name and arguments to a file there. The tests open a
 * pane, then read that file to learn what ran.
 */
#include "platform/desktopsettings/SettingsPanes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

// A PATH holding only stand-ins for the named settings programs; each writes
// its name and arguments to a file.
class SettingsPrograms {
public:
    explicit SettingsPrograms(const QStringList& programs)
    {
        for (const QString& program : programs) {
            QFile script(m_dir.filePath(program));
            script.open(QIODevice::WriteOnly);
            // The script still runs with the replaced PATH, since it names the shell by its full
            // path and echo is built into the shell.
            script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" > \"%2\"\n")
                             .arg(program, m_dir.filePath("called"))
                             .toUtf8());
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toUtf8());
    }
    // Runs before m_dir is destroyed, so PATH no longer points at the folder when it is deleted.
    ~SettingsPrograms() { qputenv("PATH", m_path); }

    // What was started, once it has written it (the program runs detached).
    QString called() const
    {
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(10)) {
            QFile file(m_dir.filePath("called"));
            if (file.open(QIODevice::ReadOnly)) {
                const QString line = QString::fromUtf8(file.readAll());
                // The shell creates the file before echo fills it, so the closing newline marks a
                // complete line. After ten seconds without one the result is empty.
                if (line.endsWith('\n'))
                    return line.trimmed();
            }
        }
        return {};
    }
    // Looks once without waiting, unlike called().
    bool anythingCalled() const { return QFile::exists(m_dir.filePath("called")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace

TEST(DesktopSettingsPanes, OpensThePageInTheFirstInstalledSettingsProgram)
{
    struct Row {
        QStringList installed;
        bool microphone;
        QString expected;
    };
    // With both programs installed the GNOME one wins; each program has its own page names.
    const std::vector<Row> rows = {
        {{"gnome-control-center", "systemsettings"}, true, "gnome-control-center microphone"},
        {{"gnome-control-center"}, false, "gnome-control-center universal-access"},
        {{"systemsettings"}, true, "systemsettings kcm_pulseaudio"},
        {{"systemsettings"}, false, "systemsettings kcm_access"},
    };
    for (const Row& row : rows) {
        // Made anew for each row, so no earlier row's output file is found.
        SettingsPrograms programs(row.installed);
        DesktopSettingsPanes panes;
        EXPECT_TRUE(row.microphone ? panes.openMicrophone() : panes.openAccessibility());
        EXPECT_EQ(programs.called(), row.expected);
    }
}

TEST(DesktopSettingsPanes, WithoutASettingsProgramNothingStartsAndTheCallerIsTold)
{
    SettingsPrograms programs({});
    DesktopSettingsPanes panes;
    EXPECT_FALSE(panes.openMicrophone());
    EXPECT_FALSE(panes.openAccessibility());
    EXPECT_FALSE(panes.openSoundInput());
    EXPECT_FALSE(programs.anythingCalled());
}
