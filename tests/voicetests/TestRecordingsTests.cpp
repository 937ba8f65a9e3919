/*
 * Runs the store of test recordings on real folders, with a fake clock and fake players. Each
 * StoreRig has its own new folder and one small WAV file; its reopen() closes the store and opens
 * another over the same root, which shows what a fresh start would find. The tests compare the
 * store's list, its error message and the files on disk, which have to agree after successes and
 * failures alike. Draft writes and background opening finish on worker threads, so those tests let
 * the event loop run until the state arrives.
 */
#include "voicetests/RecordingFile.h"
#include "voicetests/TestRecordings.h"

#include "StoreFixture.h"

#include "core/BoundedFile.h"
#include "core/Uuid.h"
#include "platform/audio/FakeTakePlayer.h"
#include "support/DamagedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

// Index 2 is everyday-my-v1-3, which belongs to the test split, and index 48 is position 49,
// training-my-v1-mixed-4, in the training split. The third prompt has an id from neither pack and
// so has no split.
const RecordingPrompt everydayPrompt = RecordingPrompt::everydayBurmese()[2];
const RecordingPrompt trainingPrompt = RecordingPrompt::trainingBurmese()[48];
const RecordingPrompt ownPrompt{QStringLiteral("my-own-1"), QStringLiteral(u"မင်္ဂလာပါ။"),
                                QStringLiteral("normal")};

// The mask drops the file type and keeps the permission bits together with setuid, setgid and
// sticky, so an unexpected special bit fails the comparison too. If stat fails, the zeroed struct
// gives 0.
int mode(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return int(info.st_mode & 07777);
}

// Holds the thread pool's only worker until it goes out of scope.
class HeldWorkers {
public:
    // The old limit is read before the body lowers it to one, so that the destructor can put it
    // back.
    HeldWorkers() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The semaphore starts at zero, so this task blocks its thread until the destructor
        // releases it. Work queued meanwhile has no thread to run on.
        QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
    }
    ~HeldWorkers()
    {
        // The order matters. The release lets the blocked task end, waitForDone then runs the
        // queued work and makes sure that nothing still uses m_release when it is destroyed, and
        // the limit is restored last.
        m_release.release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    const int m_threads;
    QSemaphore m_release;
};

// Hidden entries are listed as well, because staging folders begin with a dot and a leftover one
// would go unnoticed otherwise.
QStringList rootEntries(const QString& root)
{
    return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(TestRecordingsSave, FirstSaveMakesPrivateFoldersAndCompleteTakes)
{
    StoreRig rig;
    // With an empty umask the modes checked below come from the store's own choice and not from
    // the settings of whoever runs the tests. The umask belongs to the whole process, so it is put
    // back right after the two saves.
    const mode_t previous = ::umask(0);
    const auto ordinary = rig.store->save(rig.audio, rig.clock.now(), 2.5, std::nullopt);
    // Saved second but dated an hour earlier, so that order of saving and order of recording
    // disagree.
    const auto guided = rig.store->save(rig.audio, rig.clock.now().addSecs(-3600), 1.0, everydayPrompt);
    ::umask(previous);
    ASSERT_TRUE(ordinary && guided);
    EXPECT_EQ(rig.store->error(), QString());

    // rig.base is left out because the fixture makes it. The folders from Olvarin downwards are
    // made by the store.
    for (const QString& folder : {rig.base + QStringLiteral("/Olvarin"), rig.root, rig.folder(*ordinary)})
        EXPECT_EQ(mode(folder), 0700) << qPrintable(folder);
    EXPECT_EQ(mode(rig.folder(*ordinary) + QStringLiteral("/audio.wav")), 0600);
    EXPECT_EQ(mode(rig.folder(*ordinary) + QStringLiteral("/recording.json")), 0600);
    EXPECT_EQ(rootEntries(rig.root).size(), 2) << "no staging folder is left";
    EXPECT_EQ(QDir(rig.folder(*ordinary)).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("audio.wav"), QStringLiteral("recording.json")}));

    // The newer save is first even though it was recorded earlier.
    ASSERT_EQ(rig.store->recordings().size(), 2u);
    EXPECT_EQ(rig.store->recordings()[0].id, *guided);
    EXPECT_EQ(rig.store->recordings()[1].id, *ordinary);

    const TestRecording plain = rig.read(*ordinary);
    // The record on disk and the take in memory have to be equal field by field, or a restart
    // would change what is shown.
    EXPECT_EQ(plain, rig.store->recordings()[1]);
    EXPECT_EQ(plain.duration, 2.5);
    EXPECT_EQ(plain.createdAt, ReferenceDate::fromDateTime(rig.clock.now()));
    EXPECT_EQ(plain.audioSHA256, fileDigest(rig.audio));
    EXPECT_FALSE(plain.prompt || plain.collectionSessionID || plain.datasetSplit || plain.formattingResults);

    const TestRecording withPrompt = rig.read(*guided);
    EXPECT_EQ(withPrompt.prompt, everydayPrompt);
    // A prompt brings two more values into the record: the session id of the running store, and
    // the split that its id belongs to.
    EXPECT_EQ(withPrompt.collectionSessionID, rig.store->collectionSessionID());
    EXPECT_EQ(withPrompt.datasetSplit, RecordingSplit::test);
    EXPECT_TRUE(QFile::exists(rig.audio)) << "the caller's file stays";
}

TEST(TestRecordingsSave, SplitComesFromThePromptsPack)
{
    StoreRig rig;
    const auto training = rig.store->save(rig.audio, rig.clock.now(), 1, trainingPrompt);
    const auto own = rig.store->save(rig.audio, rig.clock.now(), 1, ownPrompt);
    EXPECT_EQ(rig.read(*training).datasetSplit, RecordingSplit::training);
    // A prompt from outside the packs still counts as guided and gets the session id, but it must
    // not be sorted into either split.
    EXPECT_EQ(rig.read(*own).datasetSplit, std::nullopt);
    EXPECT_EQ(rig.read(*own).collectionSessionID, rig.store->collectionSessionID());
}

TEST(TestRecordingsSave, FailedSavesLeaveNothingBehind)
{
    StoreRig rig;
    // One good take goes first, so that the counts of one below show both that a failed save adds
    // nothing and that it removes nothing.
    ASSERT_TRUE(rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt));
    const auto missing =
        rig.store->save(rig.base + QStringLiteral("/gone.wav"), rig.clock.now(), 1, std::nullopt);
    EXPECT_FALSE(missing);
    EXPECT_EQ(
        rig.store->error(),
        QStringLiteral(
            "Test audio wasn’t saved: The file “gone.wav” couldn’t be opened: No such file or directory."));
    EXPECT_EQ(rig.store->recordings().size(), 1u);
    EXPECT_EQ(rootEntries(rig.root).size(), 1);

    // The audio is fine this time, but an infinite duration can't be written as JSON. The failure
    // thus comes from the record, and the root must still hold just the first take afterwards.
    const auto endless =
        rig.store->save(rig.audio, rig.clock.now(), std::numeric_limits<double>::infinity(), std::nullopt);
    EXPECT_FALSE(endless) << "a take whose record could never be read again is not saved";
    EXPECT_TRUE(rig.store->error().startsWith(QStringLiteral("Test audio wasn’t saved: ")));
    EXPECT_EQ(rootEntries(rig.root).size(), 1);

    ASSERT_TRUE(rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt));
    EXPECT_EQ(rig.store->error(), QString()) << "a later success clears the message";
}

TEST(TestRecordingsSave, OnlyStagingFoldersOlderThanAnHourAreRemovedAndOnlyBySave)
{
    StoreRig rig;
    QDir().mkpath(rig.root);
    // A staging folder is called .pending- followed by a UUID. The third folder has the prefix
    // without a UUID, so it is not one of the store's.
    const QString old = rig.root + QStringLiteral("/.pending-") + uuidText(newUuid());
    const QString recent = rig.root + QStringLiteral("/.pending-") + uuidText(newUuid());
    const QString foreign = rig.root + QStringLiteral("/.pending-notes");
    for (const QString& folder : {old, recent, foreign})
        QDir().mkpath(folder);
    // Two hours and half an hour lie on either side of the one-hour limit. Both are counted from
    // the rig's clock, not from the system's time.
    const qint64 twoHoursAgo = rig.clock.now().addSecs(-7200).toSecsSinceEpoch();
    const utimbuf times{twoHoursAgo, twoHoursAgo};
    // The foreign folder gets the same age as the old one, so its name alone can be what saves it.
    for (const QString& folder : {old, foreign})
        ::utime(QFile::encodeName(folder).constData(), &times);
    const qint64 halfHourAgo = rig.clock.now().addSecs(-1800).toSecsSinceEpoch();
    const utimbuf recentTimes{halfHourAgo, halfHourAgo};
    ::utime(QFile::encodeName(recent).constData(), &recentTimes);

    // A new store reads the root here, and the old staging folder has to outlive that. The
    // clean-up belongs to the save that follows.
    rig.reopen();
    EXPECT_TRUE(QFileInfo::exists(old)) << "reading writes nothing";
    ASSERT_TRUE(rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST(TestRecordingsReload, ConstructionCreatesNothing)
{
    StoreRig rig;
    // The fixture has made the base folder, but the root below it appears with the first save.
    EXPECT_FALSE(QFileInfo::exists(rig.root));
    EXPECT_TRUE(rig.store->recordings().empty());
    EXPECT_EQ(rig.store->error(), QString());
}

TEST(TestRecordingsReload, ReadsTakesNewestFirstAndCountsTheUnreadable)
{
    StoreRig rig;
    // The takes are saved in the order older, newest, middle. Keeping the order of saving would
    // put middle first, so the order expected below can only come from sorting by recording date
    // when the folder is read.
    const auto older = rig.store->save(rig.audio, rig.clock.now().addDays(-2), 1, std::nullopt);
    const auto newest = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const auto middle = rig.store->save(rig.audio, rig.clock.now().addDays(-1), 1, std::nullopt);
    // Neither a loose file nor a staging folder is a take. If either were counted as unreadable,
    // the messages below would say more than 1.
    QFile stray(rig.root + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QDir().mkpath(rig.root + QStringLiteral("/.pending-") + uuidText(newUuid()));

    struct Damage {
        const char* name;
        std::function<void(const QString& folder)> apply;
    };
    const Damage damages[] = {
        {"no audio", [](const QString& folder) { QFile::remove(folder + QStringLiteral("/audio.wav")); }},
        {"another id",
         [&](const QString& folder) {
             // The record itself is valid, but its id no longer fits the name of the folder it
             // lies in.
             TestRecording other = rig.read(*older);
             other.id = newUuid();
             rig.writeRecord(folder, other);
         }},
        {"missing required key",
         [&](const QString& folder) {
             QByteArray document = recordingFile::encode(rig.read(*older));
             // Renaming the key leaves valid JSON in which a required member is missing.
             document.replace("\"results\"", "\"resultz\"");
             rig.writeRecordBytes(folder, document);
         }},
        {"lower-case folder name",
         [&](const QString& folder) {
             // Folder names are taken strictly in upper case, although the reader accepts a
             // lower-case UUID inside the record.
             const QString lower = rig.root + QLatin1Char('/') + QFileInfo(folder).fileName().toLower();
             QDir().rename(folder, lower);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const auto victim = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
        damage.apply(rig.folder(*victim));
        rig.reopen();
        // The count stays at 1 in each round, so the folders renamed to kept-... in earlier rounds
        // are not taken for takes.
        EXPECT_EQ(rig.store->error(),
                  QStringLiteral("1 saved test(s) couldn’t be read. Their files have been kept in "
                                 "the test folder."));
        ASSERT_EQ(rig.store->recordings().size(), 3u);
        EXPECT_EQ(rig.store->recordings()[0].id, *newest);
        EXPECT_EQ(rig.store->recordings()[1].id, *middle);
        EXPECT_EQ(rig.store->recordings()[2].id, *older);
        // Put the damaged take out of the way for the next row, untouched.
        QDir(rig.root).rename(QFileInfo(rig.folder(*victim)).fileName(),
                              QStringLiteral("kept-") + damage.name);
        // Matters for the last row, whose folder has the lower-case name by now. In the other rows
        // nothing has this name and the rename above did the work.
        QDir(rig.root).rename(uuidText(*victim).toLower(), QStringLiteral("kept-lower"));
    }

    // Two unreadable takes at once.
    const auto first = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const auto second = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    for (const QUuid& id : {*first, *second})
        QFile::remove(rig.folder(id) + QStringLiteral("/audio.wav"));
    // Reloading the same store has to drop takes that it was still showing, which reopening could
    // not prove.
    rig.store->reload();
    EXPECT_EQ(
        rig.store->error(),
        QStringLiteral("2 saved test(s) couldn’t be read. Their files have been kept in the test folder."));
    EXPECT_TRUE(QFileInfo::exists(rig.folder(*first) + QStringLiteral("/recording.json")));

    // The test removes the folders itself, since the store promises to keep the files of takes
    // that it can't read.
    for (const QUuid& id : {*first, *second})
        QDir(rig.folder(id)).removeRecursively();
    rig.store->reload();
    EXPECT_EQ(rig.store->error(), QString()) << "a reload without unreadable takes clears the message";
}

// A root that is there but cannot be listed says why, in the system's words,
// and keeps the takes already shown; one that is not there at all says nothing.
TEST(TestRecordingsReload, AnUnlistableRootGivesTheSystemsReason)
{
    struct Shape {
        const char* name;
        // Puts the shape at the root, which holds nothing; false when this
        // process can list it anyway.
        std::function<bool(const QString& root, const QString& base)> place;
        int error;
    };
    // The target need not exist, which two of the shapes below make use of.
    const auto link = [](const QString& target, const QString& path) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    };
    const Shape shapes[] = {
        {"a file where the folder belongs",
         [](const QString& root, const QString&) {
             QFile file(root);
             return file.open(QIODevice::WriteOnly);
         },
         ENOTDIR},
        {"a file where a parent folder belongs",
         [](const QString& root, const QString&) {
             // The parent folder goes first, so that a plain file can take its name. Looking up
             // the root then fails one level higher, with the same ENOTDIR as in the first shape.
             const QString parent = QFileInfo(root).path();
             QDir(parent).removeRecursively();
             QFile file(parent);
             return file.open(QIODevice::WriteOnly);
         },
         ENOTDIR},
        {"a link to nothing",
         [&](const QString& root, const QString& base) { return link(base + QStringLiteral("/gone"), root); },
         ENOENT},
        {"links round in a loop",
         [&](const QString& root, const QString& base) {
             // The root points to loop and loop points back to the root, so following either never
             // arrives.
             return link(base + QStringLiteral("/loop"), root) && link(root, base + QStringLiteral("/loop"));
         },
         ELOOP},
        {"a folder nobody may read",
         [](const QString& root, const QString&) {
             // Permissions don't stop the superuser from listing a folder. The last condition
             // makes the row report false there, and the loop then skips its checks.
             return QDir().mkpath(root) && ::chmod(QFile::encodeName(root).constData(), 0) == 0 &&
                    ::geteuid() != 0;
         },
         EACCES},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        StoreRig rig;
        const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
        ASSERT_TRUE(take);
        // Empties the place for the shape while the store still has the take in memory. That take
        // is what a failed reload must not lose.
        ASSERT_TRUE(QDir(rig.root).removeRecursively());
        const bool placed = shape.place(rig.root, rig.base);
        if (placed) {
            const QString reason = QStringLiteral("Couldn’t read test recordings: ") +
                                   QString::fromLocal8Bit(std::strerror(shape.error));
            rig.store->reload();
            EXPECT_EQ(rig.store->error(), reason);
            ASSERT_EQ(rig.store->recordings().size(), 1u) << "the takes shown stay";
            EXPECT_EQ(rig.store->recordings()[0].id, *take);

            // A store that is just opening has nothing to keep, so it has to end with the same
            // message and an empty list. The wait runs the event loop until the background read
            // has reported.
            auto opened = TestRecordings::openInBackground(rig.clock, rig.players, rig.root);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !opened->loading(); }));
            EXPECT_EQ(opened->error(), reason);
            EXPECT_TRUE(opened->recordings().empty());
        }
        ::chmod(QFile::encodeName(rig.root).constData(), 0700);
    }

    StoreRig rig;
    ASSERT_TRUE(rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt));
    ASSERT_TRUE(QDir(rig.root).removeRecursively());
    // A missing root and a link to nothing both give ENOENT when opened. The link is an error
    // because something stands at the root; here nothing does, which is also the state before the
    // first save.
    rig.store->reload();
    EXPECT_EQ(rig.store->error(), QString()) << "nothing at the root is no failure";
    EXPECT_EQ(rig.store->recordings().size(), 1u);
}

TEST(TestRecordingsReload, DamagedRecordsAreCountedWithoutBlockingAndLeftAlone)
{
    StoreRig rig;
    const auto readable = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    for (const auto& [name, damage] : damagedFiles()) {
        SCOPED_TRACE(name);
        const auto victim = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
        const QString record = rig.folder(*victim) + QStringLiteral("/recording.json");
        // False means that this kind of damage can't be set up here. The row then goes straight to
        // the clean-up.
        if (placeDamage(record, damage, fileLimits::testRecord + 1)) {
            const QString before = describeEntry(record);
            rig.reopen();
            EXPECT_EQ(rig.store->error(),
                      QStringLiteral("1 saved test(s) couldn’t be read. Their files have been kept in "
                                     "the test folder."));
            ASSERT_EQ(rig.store->recordings().size(), 1u);
            EXPECT_EQ(rig.store->recordings()[0].id, *readable);
            // An update of another take and a new save both run before the comparison, so neither
            // may repair, rewrite or remove the damaged record.
            rig.store->setOriginal(*readable, QString::fromUtf8(name));
            ASSERT_TRUE(rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt));
            EXPECT_EQ(describeEntry(record), before);
        }
        // The folder is removed by hand because the store doesn't list the damaged take and so
        // can't delete it.
        QDir(rig.folder(*victim)).removeRecursively();
        // Walks over a copy, because deleteTake changes the store's own list. Just the readable
        // take is left, which is what the counts in the next round rely on.
        for (const TestRecording& take : std::vector<TestRecording>(rig.store->recordings()))
            if (take.id != *readable)
                rig.store->deleteTake(take.id);
    }
}

TEST(TestRecordingsReload, ReadInTheBackgroundTheTakesArriveAndChangesWaitForThem)
{
    StoreRig rig;
    const auto older = rig.store->save(rig.audio, rig.clock.now().addDays(-1), 1, std::nullopt);
    // Closes the first store before another one opens the same folder.
    rig.store.reset();

    auto store = TestRecordings::openInBackground(rig.clock, rig.players, rig.root);
    // Saved before the read has surely finished: the read takes stay behind it.
    const auto newer = store->save(rig.audio, rig.clock.now().addDays(-2), 1, std::nullopt);
    ASSERT_TRUE(newer);
    // No event loop has run since the opening, so save itself must have brought the read to its
    // end before returning. Otherwise the older take could arrive later and end up in front.
    EXPECT_FALSE(store->loading());
    ASSERT_EQ(store->recordings().size(), 2u);
    // The new take is dated two days back and the other one day back, yet the new one leads: a
    // save goes to the front whatever its date.
    EXPECT_EQ(store->recordings()[0].id, *newer);
    EXPECT_EQ(store->recordings()[1].id, *older);

    // The same opening with no call to hurry it, so the takes have to arrive through the event
    // loop.
    auto idle = TestRecordings::openInBackground(rig.clock, rig.players, rig.root);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !idle->loading(); }));
    EXPECT_EQ(idle->recordings().size(), 2u);
    EXPECT_EQ(idle->error(), QString());
}

TEST(TestRecordingsUpdate, RewritesOneTakeAndKeepsItWhenTheWriteFails)
{
    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    rig.store->setOriginal(*take, QStringLiteral("heard"));
    EXPECT_EQ(rig.read(*take).originalTranscript, QStringLiteral("heard"));
    EXPECT_EQ(rig.store->recordings()[0].originalTranscript, QStringLiteral("heard"));

    // The fixture counts the changed signals, so an equal count means that none was sent.
    const int before = rig.changes;
    rig.store->setOriginal(newUuid(), QStringLiteral("nobody"));
    EXPECT_EQ(rig.changes, before) << "an unknown take changes nothing and says nothing";

    const QByteArray stored = rig.recordBytes(*take);
    {
        ReadOnlyFolder locked(rig.folder(*take));
        // Some file systems and users can write in spite of the lock, and the failure could not be
        // provoked then. Skipping returns from the test, and the destructor of locked still makes
        // the folder writable again.
        if (!locked.holds())
            GTEST_SKIP() << "this file system lets the folder be written";
        EXPECT_FALSE(rig.store->setReference(*take, QStringLiteral("said")));
        EXPECT_TRUE(rig.store->error().startsWith(QStringLiteral("Couldn’t save test details: ")))
            << qPrintable(rig.store->error());
        // The list must not run ahead of the disk: after a failed write both hold the old record,
        // so the user sees what is really stored.
        EXPECT_EQ(rig.store->recordings()[0].reference, QString());
        EXPECT_EQ(rig.recordBytes(*take), stored);
    }
    // The same call once the lock is gone. It has to succeed and take the old message away.
    EXPECT_TRUE(rig.store->setReference(*take, QStringLiteral("said")));
    EXPECT_EQ(rig.store->error(), QString());
}

TEST(TestRecordingsUpdate, ResultsAndPairsAreReplacedPerModelLabel)
{
    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const auto result = [](const char* model, const char* text) {
        TestResult made;
        made.model = QString::fromUtf8(model);
        made.text = QString::fromUtf8(text);
        return made;
    };
    rig.store->addResult(*take, result("A", "one"));
    rig.store->addResult(*take, result("B", "two"));
    rig.store->addResult(*take, result("C", "three"));
    // A second result under the label A. It does not overwrite the first in place: the old one
    // goes and the new one joins the end, so A, B, C becomes B, C, A.
    rig.store->addResult(*take, result("A", "again"));
    std::vector<QString> order;
    for (const TestResult& stored : rig.read(*take).results)
        order.push_back(stored.model + QLatin1Char('=') + *stored.text);
    EXPECT_EQ(order, (std::vector<QString>{"B=two", "C=three", "A=again"}));
    // Plain results must not bring an empty pair list into being, since the file tells an absent
    // list from an empty one.
    EXPECT_FALSE(rig.read(*take).formattingResults);

    FormattingTestResult pair;
    // Pairs have no label of their own and are matched by the model of their raw result. Adding A,
    // B and A again leaves B and the newer A.
    pair.raw = result("A", "one");
    rig.store->addFormattingResult(*take, pair);
    pair.raw = result("B", "two");
    rig.store->addFormattingResult(*take, pair);
    pair.raw = result("A", "again");
    pair.text = QStringLiteral("Again.");
    rig.store->addFormattingResult(*take, pair);
    const auto pairs = rig.read(*take).formattingResults;
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 2u);
    EXPECT_EQ((*pairs)[0].raw.model, QStringLiteral("B"));
    EXPECT_EQ((*pairs)[1].text, QStringLiteral("Again."));
    EXPECT_EQ(rig.read(*take).results.size(), 3u) << "pairs leave the results alone";
}

TEST(TestRecordingsReferences, DraftsReviewsAndConfirmedPrompts)
{
    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, everydayPrompt);
    const auto other = rig.store->save(rig.audio, rig.clock.now(), 1, trainingPrompt);
    // The other take was saved later and stands in front, so this one is at index 1. The lambda
    // returns a copy read anew at each call, which is why the checks see the latest state.
    const auto current = [&] { return rig.store->recordings()[1]; };

    // Blank text is stored as a reference but sets no review time, while reviewReference below
    // refuses it and gives a message.
    EXPECT_TRUE(rig.store->setReference(*take, QStringLiteral(" \n ")));
    EXPECT_EQ(current().reference, QStringLiteral(" \n "));
    EXPECT_FALSE(current().referenceReviewedAt) << "a blank reference is not a confirmed one";
    EXPECT_FALSE(rig.store->reviewReference(*take, QStringLiteral(" \n ")));
    EXPECT_EQ(rig.store->error(),
              QStringLiteral("Write the words you actually said before saving the review."));

    rig.store->setUnsavedReferenceDraft(uuidText(*take), QStringLiteral("typing"));
    EXPECT_TRUE(rig.store->reviewReference(*take, QStringLiteral(" spoken words ")));
    EXPECT_EQ(current().reference, QStringLiteral(" spoken words ")) << "stored as typed";
    EXPECT_EQ(current().referenceReviewedAt, ReferenceDate::fromDateTime(rig.clock.now()));
    // A review settles the text, so the draft that was still being typed has to go. If it stayed,
    // it would hide the reviewed text in draftText.
    EXPECT_FALSE(rig.store->unsavedReferenceDrafts().contains(*take));
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.store->reviewedPromptIDs(), QSet<QString>{everydayPrompt.id});

    struct Row {
        const char* name;
        std::optional<QString> unsaved;
        QString saved;
        bool reviewedAfter;
        QString draftText;
    };
    // A saved draft that equals the reference keeps the review; a different one withdraws it. For
    // the text to show, an unsaved draft comes before a saved draft, and the reference is used
    // when there is neither.
    const Row rows[] = {
        {"draft equal to the reference", std::nullopt, QStringLiteral(" spoken words "), true,
         QStringLiteral(" spoken words ")},
        {"changed draft", std::nullopt, QStringLiteral("other words"), false, QStringLiteral("other words")},
        {"unsaved draft wins", QStringLiteral("still typing"), QStringLiteral("other words"), false,
         QStringLiteral("still typing")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the take back into the reviewed state, which the row before may have withdrawn.
        rig.store->reviewReference(*take, QStringLiteral(" spoken words "));
        EXPECT_TRUE(rig.store->saveReferenceDraft(*take, row.saved));
        if (row.unsaved)
            rig.store->setUnsavedReferenceDraft(uuidText(*take), *row.unsaved);
        EXPECT_EQ(current().referenceDraft, row.saved);
        EXPECT_EQ(current().referenceReviewedAt.has_value(), row.reviewedAfter);
        EXPECT_EQ(rig.store->draftText(current()), row.draftText);
        rig.store->removeUnsavedReferenceDraft(uuidText(*take));
    }
    rig.store->setReference(*take, QStringLiteral("final"));
    EXPECT_FALSE(current().referenceDraft) << "a set reference clears the saved draft";
    EXPECT_EQ(rig.store->draftText(current()), QStringLiteral("final"));
    rig.store->setUnsavedReferenceDraft(uuidText(*take), QStringLiteral("again"));
    // The first take has an unsaved draft and the other has no reference yet, so no prompt counts
    // as confirmed.
    EXPECT_TRUE(rig.store->reviewedPromptIDs().isEmpty()) << "an unsaved draft withdraws the confirmation";

    rig.store->setReference(*other, QStringLiteral("confirmed"));
    EXPECT_EQ(rig.store->reviewedPromptIDs(), QSet<QString>{trainingPrompt.id});
    // The unsaved draft is gone after reopening, so the confirmation of "final" counts again
    // without another review.
    rig.reopen();
    EXPECT_EQ(rig.read(*take).reference, QStringLiteral("final"));
    EXPECT_EQ(rig.store->reviewedPromptIDs(), (QSet<QString>{everydayPrompt.id, trainingPrompt.id}))
        << "unsaved drafts live only as long as the store";
}

// Keystroke drafts are written on a worker: the newest one always ends on
// disk, whether the typing stops, a confirmation follows, the store closes or
// the take is deleted, and an older one never lands after it.
TEST(TestRecordingsDrafts, TheNewestDraftEndsOnDiskWhateverFollows)
{
    // Each text extends the one before, as typing does. An older draft that landed last would be
    // seen at once, because no two are equal.
    const QString typed[] = {QStringLiteral("မ"), QStringLiteral("မင်္ဂ"), QStringLiteral("မင်္ဂလာ"),
                             QStringLiteral("မင်္ဂလာပါ")};
    struct Case {
        const char* name;
        // What comes right after the last keystroke; the draft expected on disk.
        std::function<void(StoreRig&, const QUuid&)> then;
        std::optional<QString> draft;
        QString reference;
    };
    const Case cases[] = {
        {"typing stops",
         [](StoreRig& rig, const QUuid& take) {
             // Reads the file itself until the last text is there, for at most five seconds. The
             // calls made while typing don't wait for the disk.
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] { return rig.read(take).referenceDraft == QStringLiteral("မင်္ဂလာပါ"); }, 5000));
         },
         QStringLiteral("မင်္ဂလာပါ"), QString()},
        {"a confirmation",
         [](StoreRig& rig, const QUuid& take) {
             // The confirmation stores the text as the reference and clears the draft. A write
             // still under way from the typing would bring that draft back if it finished later.
             EXPECT_TRUE(rig.store->reviewReference(take, QStringLiteral("မင်္ဂလာပါ")));
             // Time for a late draft to land over the confirmation, which it must not.
             QTest::qWait(100);
         },
         std::nullopt, QStringLiteral("မင်္ဂလာပါ")},
        {"the store closes", [](StoreRig& rig, const QUuid&) { rig.reopen(); }, QStringLiteral("မင်္ဂလာပါ"),
         QString()},
        {"a reload", [](StoreRig& rig, const QUuid&) { rig.store->reload(); }, QStringLiteral("မင်္ဂလာပါ"),
         QString()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        StoreRig rig;
        const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
        ASSERT_TRUE(take);
        for (const QString& text : typed) {
            // Four calls in a row with no event loop between them, so writes can pile up behind
            // the first. The text shown has to follow each call without waiting for them.
            rig.store->keepReferenceDraft(*take, text);
            EXPECT_EQ(rig.store->draftText(rig.store->recordings().front()), text) << "kept at once";
        }
        each.then(rig, *take);
        const TestRecording stored = rig.read(*take);
        EXPECT_EQ(stored.referenceDraft, each.draft);
        EXPECT_EQ(stored.reference, each.reference);
        // Disk and memory have to agree in each case, including the one where reopen() has
        // replaced the store by a new one.
        EXPECT_EQ(rig.store->recordings().front().referenceDraft, each.draft);
        EXPECT_TRUE(rig.store->unsavedReferenceDrafts().isEmpty());
        EXPECT_EQ(rig.store->error(), QString());
    }

    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    rig.store->keepReferenceDraft(*take, typed[0]);
    // Comes straight after the keystroke, while its write may still be waiting or running.
    rig.store->deleteTake(*take);
    // Time for a late draft to bring the take back, which it must not.
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(rig.folder(*take))) << "a late draft brought the deleted take back";
}

TEST(TestRecordingsDrafts, AFailedWriteKeepsTheDraftUnsavedUntilAWriteSucceeds)
{
    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const QByteArray before = rig.recordBytes(*take);
    {
        ReadOnlyFolder locked(rig.folder(*take));
        if (!locked.holds())
            GTEST_SKIP() << "this file system lets the test write into a read-only folder";
        {
            // The write waits behind a task that holds the only worker, so
            // that it cannot have failed yet when the keystroke returns.
            HeldWorkers held;
            rig.store->keepReferenceDraft(*take, QStringLiteral("ထမင်း"));
            // Gives a failure that had already been reported the chance to arrive. None can have
            // been, since the only worker is held.
            QCoreApplication::processEvents();
            EXPECT_TRUE(rig.store->unsavedReferenceDrafts().isEmpty()) << "not failed while it is written";
        }
        // The write was tried when held went out of scope, but its outcome reaches the store
        // through the event loop, so the test has to let that run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.store->unsavedReferenceDrafts().isEmpty(); }, 5000));
        EXPECT_EQ(rig.store->unsavedReferenceDrafts().value(*take), QStringLiteral("ထမင်း"));
        EXPECT_TRUE(rig.store->error().startsWith(QStringLiteral("Couldn’t save test details: ")));
        // The list still shows what was typed although the disk refused it, so the user loses
        // nothing.
        EXPECT_EQ(rig.store->draftText(rig.store->recordings().front()), QStringLiteral("ထမင်း"));
        EXPECT_EQ(rig.recordBytes(*take), before);
    }
    // The folder can be written again, and the next keystroke is what saves the text. Its success
    // has to clear both the unsaved draft and the message.
    rig.store->keepReferenceDraft(*take, QStringLiteral("ထမင်းစား"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.store->unsavedReferenceDrafts().isEmpty(); }, 5000));
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.read(*take).referenceDraft, QStringLiteral("ထမင်းစား"));
}

TEST(TestRecordingsDelete, RemovesTheTakeItsDraftsAndItsPlayback)
{
    StoreRig rig;
    const auto take = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const auto kept = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    // The take gets an unsaved draft and a running playback, the two things outside its folder
    // that deleting has to clear up.
    rig.store->setUnsavedReferenceDraft(uuidText(*take), QStringLiteral("draft"));
    rig.store->play(*take);
    ASSERT_EQ(rig.store->playingID(), take);

    rig.store->deleteTake(*take);
    EXPECT_EQ(rig.store->playingID(), std::nullopt);
    // Exactly one stop: playback must end, and it must not be stopped twice.
    EXPECT_EQ(rig.players.playbacks.back()->stops, 1);
    EXPECT_FALSE(QFileInfo::exists(rig.folder(*take)));
    EXPECT_TRUE(rig.store->unsavedReferenceDrafts().isEmpty());
    ASSERT_EQ(rig.store->recordings().size(), 1u);
    EXPECT_EQ(rig.store->recordings()[0].id, *kept);

    // The folder is gone already, so the second deletion fails with a message and leaves the other
    // take alone.
    rig.store->deleteTake(*take);
    EXPECT_TRUE(rig.store->error().startsWith(QStringLiteral("Couldn’t delete the test: ")));
    EXPECT_EQ(rig.store->recordings().size(), 1u);
}

TEST(TestRecordingsPlayback, TogglesEndsWithTheAudioAndReportsFailures)
{
    StoreRig rig;
    const auto first = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);
    const auto second = rig.store->save(rig.audio, rig.clock.now(), 1, std::nullopt);

    rig.store->play(*first);
    ASSERT_EQ(rig.players.playbacks.size(), 1u);
    EXPECT_EQ(rig.players.playbacks[0]->path, rig.folder(*first) + QStringLiteral("/audio.wav"));
    EXPECT_EQ(rig.store->playingID(), first);
    // Playing a different take ends the first playback and starts its own, in contrast to the next
    // call, which names the take that is playing and therefore just stops it.
    rig.store->play(*second);
    EXPECT_FALSE(rig.players.playbacks[0]->playing) << "another take restarts playback";
    EXPECT_EQ(rig.store->playingID(), second);
    rig.store->play(*second);
    EXPECT_EQ(rig.store->playingID(), std::nullopt) << "the same take toggles";

    rig.store->play(*first);
    // Time passes while the fake still plays, so the store's polling must leave the playback
    // alone.
    rig.clock.advance(400ms);
    EXPECT_EQ(rig.store->playingID(), first);
    // The fake doesn't end by itself, so the test ends the audio by hand. The store gets no signal
    // and notices at its next poll, which has to come within 150 ms.
    rig.players.playbacks.back()->playing = false;
    rig.clock.advance(150ms);
    EXPECT_EQ(rig.store->playingID(), std::nullopt) << "the end of the audio is seen within a poll";
    // A poll timer left running would go on asking a playback that has ended.
    EXPECT_EQ(rig.clock.pendingTimers(), 0u);

    // The player can't even be created, and its message is shown unchanged.
    rig.players.creationError = QStringLiteral("The file “audio.wav” couldn’t be opened.");
    rig.store->play(*first);
    EXPECT_EQ(rig.store->error(), QStringLiteral("The file “audio.wav” couldn’t be opened."));
    EXPECT_EQ(rig.store->playingID(), std::nullopt);

    // Without the reset the creation would fail again and the start would not be reached. Now the
    // player exists but doesn't start, for which the store has words of its own.
    rig.players.creationError.reset();
    rig.players.failStart = true;
    rig.store->play(*first);
    EXPECT_EQ(rig.store->error(), QStringLiteral("Couldn’t play this recording."));
    EXPECT_EQ(rig.store->playingID(), std::nullopt);
    // A failed start must not leave the poll timer behind either.
    EXPECT_EQ(rig.clock.pendingTimers(), 0u);
}
