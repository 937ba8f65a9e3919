/*
 * Runs the reveal code against a private D-Bus daemon, with and without a file manager on it. A
 * fake file manager records the URIs it is asked to show, and a callback records folders opened as
 * the fallback. Both results arrive asynchronously, so the tests wait for them with the event loop
 * running.
 */
#include "platform/filemanager/FileManagerReveal.h"

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace olvarin {
namespace {

using platform::FileManagerReveal;

using test::PrivateBus;

// The file manager's interface as nautilus and nemo offer it.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList uris;
    QStringList startupIds;

public slots:
    // Name and parameter types form the D-Bus method that callers address, so changing either
    // breaks the call.
    void ShowItems(const QStringList& items, const QString& startupId)
    {
        uris += items;
        startupIds << startupId;
    }
};

class FileManagerRevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves client null; the test body does not run then.
        if (!bus.ready())
            GTEST_SKIP() << "dbus-daemon could not be started";
        client = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("client")));
    }

    void offerFileManager()
    {
        service = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("filemanager")));
        // The object is registered before the service name, so whoever finds the name also finds
        // the object.
        ASSERT_TRUE(service->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    FileManagerReveal reveal()
    {
        // Records the folder where a real opener would show it.
        return FileManagerReveal(*client, [this](const QUrl& folder) { openedFolders << folder; });
    }

    // Declared first and so destroyed last, after the connection objects made from it.
    PrivateBus bus;
    FakeFileManager fileManager;
    // Held by pointer because QDBusConnection has no default constructor and the bus is checked
    // first.
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> service;
    QList<QUrl> openedFolders;
};

TEST_F(FileManagerRevealTest, AsksTheFileManagerForTheFilesExactUri)
{
    offerFileManager();
    const QStringList paths{
        QStringLiteral("/home/a user/.local/share/Olvarin/history.json"),
        QStringLiteral("/tmp/50% #1/history.json"),
        QStringLiteral("/home/မောင်/history.json"),
    };
    // Spaces, percent and hash signs must be encoded: a bare # would start a fragment and cut the
    // path short. Other non-ASCII letters become their UTF-8 bytes.
    const QStringList uris{
        QStringLiteral("file:///home/a%20user/.local/share/Olvarin/history.json"),
        QStringLiteral("file:///tmp/50%25%20%231/history.json"),
        QStringLiteral("file:///home/%E1%80%99%E1%80%B1%E1%80%AC%E1%80%84%E1%80%BA/history.json"),
    };
    FileManagerReveal revealer = reveal();
    for (const QString& path : paths)
        revealer.reveal(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileManager.uris.size() == paths.size(); }, 5000));
    EXPECT_EQ(fileManager.uris, uris);
    EXPECT_EQ(fileManager.startupIds, QStringList(paths.size(), QString()));
    // The calls succeed: no folder is opened besides, which only a wait can show.
    QTest::qWait(50);
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST_F(FileManagerRevealTest, WithoutAFileManagerOpensTheFolder)
{
    // The revealer is a temporary that is gone after this statement, so the fallback must not need
    // it while the test waits.
    reveal().reveal(QStringLiteral("/home/a user/Olvarin #2/history.json"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedFolders.isEmpty(); }, 5000));
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/a user/Olvarin #2"))});
}

} // namespace
} // namespace olvarin

#include "FileManagerRevealTests.moc"
