/*
 * Covers starting the application at login through a desktop entry in the autostart folder of a
 * given config home. The tests check how the program path is escaped for the Exec line, then
 * follow an entry from registration to removal. They also write entries by hand to see how the
 * state is read back, and try the cases where registering must fail.
 */
#include "platform/autostart/XdgAutostart.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace olvarin;
using State = Autostart::State;

TEST(XdgAutostart, ExecLineQuotesTheProgramPath)
{
    // Two escapings apply in turn. Inside the quotes a backslash goes before a double quote,
    // dollar sign, backtick or backslash; then the desktop file's string rules double every
    // backslash. So one backslash in the path ends as four, and a dollar sign gets two in front. A
    // percent sign is doubled because it starts a field code, and a newline becomes backslash and
    // n.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/usr/bin/olvarin"), QStringLiteral(R"("/usr/bin/olvarin")")},
        {QStringLiteral("/opt/My Apps/olvarin"), QStringLiteral(R"("/opt/My Apps/olvarin")")},
        {QStringLiteral(R"(/opt/say "hi"/olvarin)"), QStringLiteral(R"("/opt/say \\"hi\\"/olvarin")")},
        {QStringLiteral("/opt/$HOME/`x`/olvarin"), QStringLiteral(R"("/opt/\\$HOME/\\`x\\`/olvarin")")},
        {QStringLiteral(R"(/opt/back\slash/olvarin)"), QStringLiteral(R"("/opt/back\\\\slash/olvarin")")},
        {QStringLiteral("/opt/100%/olvarin"), QStringLiteral(R"("/opt/100%%/olvarin")")},
        {QStringLiteral("/opt/it's/ol;varin"), QStringLiteral(R"("/opt/it's/ol;varin")")},
        {QStringLiteral("/opt/two\nlines/olvarin"), QStringLiteral(R"("/opt/two\nlines/olvarin")")},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(XdgAutostart::execValue(path), exec) << path.toStdString();
}

TEST(XdgAutostart, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    const QString configHome = test::processRoot() + QStringLiteral("/config");
    XdgAutostart autostart(configHome, QStringLiteral("/opt/My Apps/olvarin"));
    EXPECT_EQ(autostart.entryPath(), configHome + QStringLiteral("/autostart/olvarin.desktop"));
    EXPECT_EQ(autostart.state(), State::notRegistered);

    ASSERT_TRUE(autostart.registerApplication());
    EXPECT_EQ(autostart.state(), State::enabled);
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(contents.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The newlines on both sides make this match a whole line, not part of another value.
    EXPECT_TRUE(contents.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(contents.contains(QStringLiteral("\nExec=\"/opt/My Apps/olvarin\"\n")));

    ASSERT_TRUE(autostart.unregisterApplication());
    EXPECT_EQ(autostart.state(), State::notRegistered);
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(autostart.unregisterApplication());
}

TEST(XdgAutostart, EntryTheUserSwitchedOffCountsAsNotRegistered)
{
    const QString configHome = test::processRoot() + QStringLiteral("/config");
    XdgAutostart autostart(configHome, QStringLiteral("/usr/bin/olvarin"));
    for (const QByteArray& line :
         {QByteArray("Hidden=true"), QByteArray("X-GNOME-Autostart-enabled=false")}) {
        // QFile does not create missing folders, so the autostart folder has to exist before the
        // entry is opened.
        QDir().mkpath(configHome + QStringLiteral("/autostart"));
        QFile entry(autostart.entryPath());
        // Truncating drops the previous pass's line, so each switch is tested alone.
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nExec=olvarin\n" + line + "\n");
        entry.close();
        EXPECT_EQ(autostart.state(), State::notRegistered) << line.constData();
    }
}

TEST(XdgAutostart, FailsWithoutAProgramOrAWritableFolder)
{
    const QString root = test::processRoot();
    XdgAutostart unknown(root + QStringLiteral("/config"), QString());
    // An empty program path gives notFound, while the blocked case below, with a known program but
    // no entry, gives notRegistered.
    EXPECT_EQ(unknown.state(), State::notFound);
    EXPECT_FALSE(unknown.registerApplication());

    // The config home is a file, so no autostart folder can be made in it.
    QFile blocker(root + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart blocked(blocker.fileName(), QStringLiteral("/usr/bin/olvarin"));
    EXPECT_FALSE(blocked.registerApplication());
    EXPECT_EQ(blocked.state(), State::notRegistered);
}
