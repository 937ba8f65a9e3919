/*
 * Checks that settings keep their types on disk, that damaged files are set aside rather than
 * lost, and that failed writes are reported. The tests run Settings on real files below a
 * per-process root, usually changing a value in one instance and then reading the file through
 * another instance or as plain JSON. Where the timing of a write matters, they give SettingsWriter
 * a HeldDisk in place of a real file: its writes block until the test opens it, so the test
 * decides which states arrive during a write.
 */
#include "core/BoundedFile.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/SettingsWriter.h"
#include "support/DamagedFiles.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

using namespace olvarin;

TEST(Settings, KeepsValueTypesAcrossInstances)
{
    const QString path = test::processRoot() + QStringLiteral("/config/types.json");
    {
        // The inner scope ends this instance before the next one opens, so the values checked
        // below come from the file and not from memory.
        Settings settings(path);
        settings.setValue(QStringLiteral("off"), false);
        // The text "false" sits beside the boolean false to show that neither is converted into
        // the other.
        settings.setValue(QStringLiteral("text"), QStringLiteral("false"));
        settings.setValue(QStringLiteral("count"), 3);
        settings.setValue(QStringLiteral("ratio"), 0.25);
        settings.sync();
    }
    // A typed getter gives nullopt for a missing key and also for a value of another type: the
    // integer 3 is no boolean, and the boolean false is not the integer 0.
    Settings settings(path);
    EXPECT_EQ(settings.boolean(QStringLiteral("off")), false);
    EXPECT_EQ(settings.boolean(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(settings.boolean(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(settings.boolean(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(settings.string(QStringLiteral("text")), QStringLiteral("false"));
    EXPECT_EQ(settings.integer(QStringLiteral("count")), 3);
    EXPECT_EQ(settings.integer(QStringLiteral("off")), std::nullopt);
    // 0.25 is a power of two, so it is exact in binary and can be compared for equality after the
    // trip through JSON.
    EXPECT_EQ(settings.number(QStringLiteral("ratio")), 0.25);
    // The fallback wins for a missing key and for a value of the wrong type; only a stored boolean
    // overrides it.
    EXPECT_TRUE(settings.boolOr(QStringLiteral("absent"), true));
    EXPECT_TRUE(settings.boolOr(QStringLiteral("text"), true));
    EXPECT_FALSE(settings.boolOr(QStringLiteral("off"), true));
}

namespace {
// A file that can't be opened gives a marker text, so a missing file never compares equal to an
// empty one.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path)
{
    // Zeroed so that a failed stat gives mode 0, which matches neither 0700 nor 0600.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 0777;
}

// Opens the store, changes one value and writes it out.
void openAndChange(const QString& path)
{
    Settings settings(path);
    // Some of the damaged files hold this key, so its absence shows that the store starts empty
    // and takes over no part of them.
    EXPECT_FALSE(settings.contains(QStringLiteral("appLanguage")));
    settings.setValue(QStringLiteral("pillSounds"), false);
    settings.sync();
}
} // namespace

TEST(Settings, NewFileAndItsFolderArePrivate)
{
    // The test makes no folder itself, so the modes below are those the store gives when it
    // creates the folder and the file.
    const QString folder = test::processRoot() + QStringLiteral("/fresh/Olvarin");
    openAndChange(folder + QStringLiteral("/settings.json"));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(folder + QStringLiteral("/settings.json")), mode_t(0600));
}

// Each round puts a damaged file at path and lets openAndChange store new settings there, then
// looks for the old content under the aside name. Opening a third time finds valid settings, so
// the aside file has to stay as it was.
TEST(Settings, UnreadableFileIsMovedAsideOnceAndNeverWrittenOver)
{
    const QString folder = test::processRoot() + QStringLiteral("/config/Olvarin");
    const QString path = folder + QStringLiteral("/settings.json");
    const QString aside = folder + QStringLiteral("/settings.unreadable.json");
    // The contents break different rules. The first ends in the middle of a key; in the second, C3
    // opens a two-byte sequence but 28 is no continuation byte; the third is no JSON at all; the
    // last is valid JSON whose top level is an array.
    const std::pair<const char*, QByteArray> contents[] = {
        {"cut short", R"({"appLanguage":"my","dictationShortcut":{"key)"},
        {"invalid UTF-8", QByteArray(R"({"appLanguage":"m)") + "\xC3\x28" + R"("})"},
        {"invalid JSON", "appLanguage=my"},
        {"not an object", R"(["appLanguage","my"])"},
    };
    for (const auto& [name, bytes] : contents) {
        SCOPED_TRACE(name);
        // Clears the previous round's aside file. If it stayed, the plain aside name would be
        // taken and the next file would go to a numbered one.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes, so the store reads the whole content.
        file.close();

        openAndChange(path);
        EXPECT_EQ(bytesOf(aside), bytes);
        Settings reopened(path);
        EXPECT_EQ(reopened.boolean(QStringLiteral("pillSounds")), false);
        EXPECT_EQ(bytesOf(aside), bytes);
    }
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        QDir(folder).removeRecursively();
        // A kind of damage that can't be placed here is skipped, not counted as a failure. The
        // last argument is the smallest number above the limit for settings files.
        if (!test::placeDamage(path, damage, fileLimits::settings + 1))
            continue;
        // Taken before the store opens, because afterwards path holds the new settings and the
        // damaged entry is found under the aside name.
        const QString before = test::describeEntry(path);
        openAndChange(path);
        EXPECT_EQ(test::describeEntry(aside), before);
        EXPECT_EQ(Settings(path).boolean(QStringLiteral("pillSounds")), false);
    }
}

TEST(Settings, AnEarlierUnreadableFileIsKeptWhenAnotherOneIsMovedAside)
{
    const QString folder = test::processRoot() + QStringLiteral("/config/Olvarin");
    const QString path = folder + QStringLiteral("/settings.json");
    QDir().mkpath(folder);
    for (const QByteArray& bytes : {QByteArray("{first"), QByteArray("{second")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // Opening the store is enough to move the file; no value has to be set. It also frees path
        // for the second round, whose file gets the suffix -2 because the plain name is in use.
        Settings settings(path);
    }
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/settings.unreadable.json")), QByteArray("{first"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/settings.unreadable-2.json")), QByteArray("{second"));
}

TEST(Settings, AnnouncesChangesOnlyWhenTheValueChanges)
{
    Settings settings(test::processRoot() + QStringLiteral("/config/changes.json"));
    QSignalSpy spy(&settings, &Settings::valueChanged);
    settings.setValue(QStringLiteral("pillSounds"), true);
    settings.setValue(QStringLiteral("pillSounds"), true);
    settings.remove(QStringLiteral("pillSounds"));
    settings.remove(QStringLiteral("pillSounds"));
    // Four calls give two signals: the first setValue and the first remove change something, while
    // each repeat finds the store already in that state.
    EXPECT_EQ(spy.count(), 2);
}

namespace {
// The file's values as a reader of the JSON sees them.
QJsonObject valuesIn(const QString& path)
{
    // A missing or malformed file gives an empty object, since fromJson then returns a null
    // document. Checks for stored values fail on it instead of crashing.
    return QJsonDocument::fromJson(bytesOf(path)).object();
}
} // namespace

TEST(SettingsWrites, ChangesReachTheFileWhenTheStoreGoesWithoutBeingAskedTo)
{
    const QString path = test::processRoot() + QStringLiteral("/config/burst.json");
    {
        // There is no sync() in this scope, so the file can only be complete if destroying the
        // store writes what is still waiting.
        Settings settings(path);
        for (int step = 0; step <= 6; ++step)
            settings.setValue(QStringLiteral("onboardingStep"), step);
        settings.setValue(QStringLiteral("onboardingSound"), false);
        settings.setValue(QStringLiteral("pillSounds"), true);
        settings.remove(QStringLiteral("pillSounds"));
        // Read back from memory at once, whatever the disk is doing.
        EXPECT_EQ(settings.integer(QStringLiteral("onboardingStep")), 6);
        EXPECT_FALSE(settings.contains(QStringLiteral("pillSounds")));
    }
    const QJsonObject stored = valuesIn(path);
    EXPECT_EQ(stored.value(QStringLiteral("onboardingStep")).toInteger(), 6);
    // Compared as a JSON value because toBool() would also give false for a missing key.
    EXPECT_EQ(stored.value(QStringLiteral("onboardingSound")), QJsonValue(false));
    EXPECT_FALSE(stored.contains(QStringLiteral("pillSounds")));
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST(SettingsWrites, AWriteThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    const QString folder = test::processRoot() + QStringLiteral("/linked");
    const QString target = folder + QStringLiteral("/dotfiles/olvarin.json");
    const QString path = folder + QStringLiteral("/Olvarin/settings.json");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/dotfiles")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Olvarin")));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"appLanguage":"my"})");
    file.close();
    // Makes path a symbolic link to target, so the store is opened under a name that is not the
    // real file.
    ASSERT_TRUE(QFile::link(target, path));

    {
        Settings settings(path);
        EXPECT_EQ(settings.string(QStringLiteral("appLanguage")), QStringLiteral("my"));
        settings.setValue(QStringLiteral("pillSounds"), false);
    }

    // Renaming a new file onto path would turn the link into a regular file and leave the target
    // with its old content. The link and the target are therefore both checked.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    const QJsonObject stored = valuesIn(target);
    EXPECT_EQ(stored.value(QStringLiteral("appLanguage")).toString(), QStringLiteral("my"));
    EXPECT_EQ(stored.value(QStringLiteral("pillSounds")), QJsonValue(false));
    // The test created the target with default permissions; the private mode comes from the
    // store's write.
    EXPECT_EQ(modeOf(target), mode_t(0600));
}

TEST(SettingsWrites, AFailedWriteIsAnnouncedAndTheValueStaysInMemory)
{
    // A regular file where the settings folder should be: no one, root
    // included, can write below it.
    const QString blocker = test::processRoot() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Settings settings(blocker + QStringLiteral("/settings.json"));
    // Connected before the first change so that no failure can be missed.
    QSignalSpy failures(&settings, &Settings::writeFailed);

    settings.setValue(QStringLiteral("pillSounds"), false);
    // Heard through the event loop without anyone waiting for the write...
    ASSERT_TRUE(failures.wait(5000));
    EXPECT_FALSE(failures.first().first().toString().isEmpty());
    EXPECT_EQ(settings.boolean(QStringLiteral("pillSounds")), false);

    // ... and by whoever waits for it.
    settings.setValue(QStringLiteral("pillSounds"), true);
    // After sync() the second failure is already counted, with no event loop run in between.
    // Setting true matters too: repeating false would change nothing.
    settings.sync();
    EXPECT_EQ(failures.count(), 2);
    EXPECT_EQ(settings.boolean(QStringLiteral("pillSounds")), true);
}

TEST(SettingsWrites, TheWriteErrorStaysUntilAWriteSucceeds)
{
    const QString folder = test::processRoot() + QStringLiteral("/settings-write-error");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings settings(folder + QStringLiteral("/settings.json"));
    // Follows the error text through four stages: empty, set by a failed write, unchanged by a
    // failed retry, and empty again after a successful one.
    QSignalSpy announced(&settings, &Settings::writeErrorChanged);
    EXPECT_EQ(settings.writeError(), QString());

    settings.setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    settings.sync();
    EXPECT_EQ(settings.writeError(), Settings::saveFailedMessage);
    // A retry needs no changed value, so it writes the state that is still in memory.
    settings.retryWrite();
    settings.sync();
    EXPECT_EQ(settings.writeError(), Settings::saveFailedMessage) << "still nowhere to write";

    // The folder can be made now: the retry writes every value.
    ASSERT_TRUE(QFile::remove(folder));
    settings.retryWrite();
    settings.sync();
    EXPECT_EQ(settings.writeError(), QString());
    // One signal when the error appears and one when it clears. The retry that fails again leaves
    // the same text and adds none.
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(Settings(folder + QStringLiteral("/settings.json")).string(QStringLiteral("appearance")),
              QStringLiteral("dark"));
}

namespace {
// A file system whose writes wait until the test lets them go, and which
// keeps what each write held.
class HeldDisk {
public:
    // The returned function captures this, so the HeldDisk must outlive the SettingsWriter; the
    // tests declare it first for that reason. It blocks its caller, so it has to run on a thread
    // other than the one that calls open().
    SettingsWriter::WriteFile writer()
    {
        return [this](const QString&, const QByteArray& bytes) -> Result<void> {
            std::unique_lock lock(m_mutex);
            // Recorded before the wait, so waitForWrites() can see a write that has begun but is
            // still held.
            m_started.push_back(QJsonDocument::fromJson(bytes).object());
            m_changed.notify_all();
            // Waiting releases the mutex, which lets open() and writes() take it. Once the disk is
            // open, later writes pass straight through.
            m_changed.wait(lock, [this] { return m_open; });
            if (m_failure)
                return Failure{*m_failure};
            return {};
        };
    }
    // The count is the total of writes begun since the start, not of further ones, and it includes
    // those still held.
    void waitForWrites(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started.size() >= count; });
    }
    // Lets the held write and all later ones go, each with the given failure if there is one. The
    // failure is set under the same lock as m_open, so a woken write sees both.
    void open(std::optional<QString> failure = std::nullopt)
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_failure = std::move(failure);
        m_changed.notify_all();
    }
    // Gives a copy, so the caller can read it without holding the lock.
    std::vector<QJsonObject> writes()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    // Guards m_started, m_open and m_failure, which the test and the writing thread share.
    std::mutex m_mutex;
    // Signals both a write that has begun and the opening of the disk. Each waiter checks its own
    // condition, hence notify_all.
    std::condition_variable m_changed;
    std::vector<QJsonObject> m_started;
    bool m_open = false;
    std::optional<QString> m_failure;
};

QVariantMap stepState(int step)
{
    return {{QStringLiteral("onboardingStep"), step}};
}
} // namespace

TEST(SettingsWrites, StatesHandedOverDuringAWriteEndInOneWriteOfTheNewest)
{
    HeldDisk disk;
    SettingsWriter writer(QStringLiteral("unused"), disk.writer());
    writer.write(stepState(1));
    // Makes sure state 1 is being written before the others arrive. Otherwise a later state could
    // replace it while it still waits, and there would be one write instead of two.
    disk.waitForWrites(1);
    for (int step = 2; step <= 5; ++step)
        writer.write(stepState(step));
    // Must come before flush(), which would otherwise wait for a write that nobody lets go.
    disk.open();
    writer.flush();

    const std::vector<QJsonObject> writes = disk.writes();
    // States 2, 3 and 4 are each replaced while write 1 is held, so only 1 and 5 reach the disk.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value(QStringLiteral("onboardingStep")).toInteger(), 1);
    EXPECT_EQ(writes[1].value(QStringLiteral("onboardingStep")).toInteger(), 5);
}

TEST(SettingsWrites, TheWriterWritesWhatIsWaitingBeforeItGoes)
{
    HeldDisk disk;
    {
        SettingsWriter writer(QStringLiteral("unused"), disk.writer());
        writer.write(stepState(1));
        disk.waitForWrites(1);
        writer.write(stepState(2));
        // The held write fails, and the writer is destroyed right after. State 2 must still be
        // tried, as one failure doesn't drop what is waiting.
        disk.open(QStringLiteral("No space left on device"));
    }
    ASSERT_EQ(disk.writes().size(), 2u);
    EXPECT_EQ(disk.writes()[1].value(QStringLiteral("onboardingStep")).toInteger(), 2);
}

TEST(SettingsWrites, EveryFailureAfterTheLastAnnouncementIsAnnouncedOnce)
{
    HeldDisk disk;
    SettingsWriter writer(QStringLiteral("unused"), disk.writer());
    QSignalSpy failures(&writer, &SettingsWriter::failed);
    // Opened before the first write, so nothing is held and the write fails at once.
    disk.open(QStringLiteral("No space left on device"));
    writer.write(stepState(1));
    writer.flush();
    // flush() itself delivers the failure, before any events are processed.
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().first().toString(), QStringLiteral("No space left on device"));
    // The queued announcement of the same failure finds nothing left to say.
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.count(), 1);
}

// Every reader of a shared setting gets the same meaning from whatever the
// file holds.
TEST(SettingValues, AStoredValueMeansOneThingToEveryReader)
{
    // One stored value is put under both keys, and each row gives what the two readers must make
    // of it. "dark" sets the appearance but is no boolean, so the pill sounds keep their default
    // of true; false turns them off but is no text, so the appearance stays "system".
    struct Case {
        const char* name;
        QVariant stored;
        QString appearance;
        bool pillSounds;
    };
    const Case cases[] = {
        {"absent", QVariant(), "system", true},
        {"the first choice", QStringLiteral("light"), "light", true},
        {"the second choice", QStringLiteral("dark"), "dark", true},
        {"the default spelled out", QStringLiteral("system"), "system", true},
        {"an unknown text", QStringLiteral("sepia"), "system", true},
        {"another type", true, "system", true},
        {"turned off", false, "system", false},
    };
    Settings settings(test::processRoot() + QStringLiteral("/setting-values.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& key : {settingValues::appearanceKey, settingValues::pillSoundsKey}) {
            // An invalid QVariant stands for a missing key, which is made by removing it.
            if (c.stored.isValid())
                settings.setValue(key, c.stored);
            else
                settings.remove(key);
        }
        EXPECT_EQ(settingValues::appearance(settings), c.appearance);
        EXPECT_EQ(settingValues::pillSounds(settings), c.pillSounds);
    }
    // The setter replaces an unknown choice with the default before storing it. The last row left
    // false under this key, so the raw value "system" can only come from this call.
    settingValues::setAppearance(settings, QStringLiteral("sepia"));
    EXPECT_EQ(settings.value(settingValues::appearanceKey), QStringLiteral("system"));
}
