/*
 * Runs the sharing service end to end against the fake backend: takes are captured, uploaded,
 * corrected and deleted, and the tests compare the requests that arrived with the copies and links
 * left on disk. Answers are queued before the action that asks for them; held answers freeze a
 * request in flight, and dripping ones stretch it until a time limit ends it. Waiting with
 * runUntil proves that something happened, while a short fixed wait gives an unwanted request the
 * chance to show up. Later tests also check how a recording is kept: linked or copied, with which
 * permissions, and what remains when copying fails.
 */
#include "SharingFixture.h"

#include "core/AppPaths.h"
#include "core/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

class Sharing : public SharingFixture {
protected:
    // Picks by method and not by path, so a correction sent to the wrong recording is still
    // counted.
    std::vector<FakeBackend::Request> corrections() const
    {
        std::vector<FakeBackend::Request> found;
        for (const auto& request : backend.requests()) {
            if (request.method == "PATCH")
                found.push_back(request);
        }
        return found;
    }
    size_t deletions() const
    {
        size_t count = 0;
        for (const auto& request : backend.requests())
            count += request.method == "DELETE";
        return count;
    }
    // Tests call this before makeSharing, so the service starts with these links. The assertion
    // ends this helper and not the test.
    void writeLedger(const std::vector<ImprovementSharing::Link>& links)
    {
        ASSERT_TRUE(sharingLedger::write(ledgerPath, links));
    }
    // Moves the clock on five seconds at a time, with one more byte of every
    // dripping answer each time, until done; how far the clock moved.
    std::chrono::seconds dripUntil(const std::function<bool()>& done, std::chrono::seconds limit = 300s)
    {
        // Counts simulated time in whole steps: if done first holds after the third step, the
        // result is 15 seconds. If it does not come to hold, the loop ends once the limit is
        // reached.
        std::chrono::seconds moved{0};
        while (!done() && moved < limit) {
            backend.drip();
            // Time for the byte to reach the exchange before its limit is tested.
            QTest::qWait(5);
            clock.advance(5s);
            moved += 5s;
            // What a step ends may finish on a worker: a busy machine must
            // not make it look as if the next step were needed.
            (void)QTest::qWaitFor(done, 100);
        }
        return moved;
    }
};

// An answer that keeps coming, one byte at a time, for far longer than any limit.
QByteArray longAnswer(const QByteArray& json)
{
    // Trailing spaces are valid JSON, so the answer is unfinished but not malformed. At one byte
    // per five-second step the 400 spaces alone need 2000 seconds, well past the 300 at which
    // dripUntil gives up.
    return json + QByteArray(400, ' ');
}

} // namespace

TEST_F(Sharing, LinkedCorrectionIsPatchedToItsRecording)
{
    const QUuid entry = QUuid::createUuid();
    // The wanted link is the second row, so a service that took the first one would patch "other".
    writeLedger({{QUuid::createUuid(), QStringLiteral("other")}, {entry, QStringLiteral("rec-7")}});
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath + QStringLiteral("/rec-7"), Response::json(200, "{}"));
    sharing->correct(entry, QStringLiteral("Fixed/text ဟုတ်"));
    ASSERT_TRUE(runUntil([&] { return corrections().size() == 1; }));
    const auto patch = corrections().front();
    EXPECT_EQ(patch.path, recordingsPath + QStringLiteral("/rec-7"));
    EXPECT_EQ(patch.header("Content-Type"), "application/json");
    EXPECT_EQ(patch.header("Authorization"), "Bearer olv1_stored");
    EXPECT_EQ(patch.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    EXPECT_EQ(patch.body, R"({"correctedText":"Fixed/text ဟုတ်"})");
}

// One course of events: corrections made during an upload, how that upload ends, and which text,
// if any, must follow it.
struct CorrectionCase {
    const char* name;
    // Corrections made while the upload runs.
    std::vector<QString> fixes;
    FakeBackend::Response uploadAnswer;
    bool switchedOffDuringUpload;
    // The corrected text sent to the new recording, if any.
    std::optional<QString> sent;
};

// A correction for an entry whose upload is still running has no recording id to go to yet. It
// waits, a later one replaces it, and it is sent once the upload has brought an id; it is dropped
// when the upload fails or sharing has been switched off.
TEST_F(Sharing, CorrectionsMadeWhileTheUploadRuns)
{
    const CorrectionCase cases[] = {
        {"one, after a successful upload",
         {QStringLiteral("one")},
         Response::json(201, created("new-1")),
         false,
         QStringLiteral("one")},
        {"two: only the last",
         {QStringLiteral("first"), QStringLiteral("last")},
         Response::json(201, created("new-2")),
         false,
         QStringLiteral("last")},
        {"the upload failed", {QStringLiteral("lost")}, Response::json(500, "{}"), false, std::nullopt},
        {"sharing switched off meanwhile",
         {QStringLiteral("withdrawn")},
         Response::json(201, created("new-3")),
         true,
         std::nullopt},
    };
    for (const CorrectionCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Queued before the dictation, so the upload cannot be answered before the corrections are
        // made.
        backend.enqueue(recordingsPath, Response::held());
        auto sharing = makeSharing();
        // The backend keeps the requests of earlier rows, so the counts below are relative to this
        // one.
        const size_t patchesBefore = corrections().size();
        const QUuid entry = dictate(*sharing);
        // Once the backend holds the request, the upload is certain to be in flight.
        ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 1; }));
        for (const QString& fix : row.fixes)
            sharing->correct(entry, fix);
        if (row.switchedOffDuringUpload)
            sharing->answer(false);
        backend.releaseHeld(row.uploadAnswer);
        ASSERT_TRUE(uploadsEnded());
        if (row.sent)
            ASSERT_TRUE(runUntil([&] { return corrections().size() == patchesBefore + 1; }));
        else
            QTest::qWait(50); // time for a request, which must not be sent
        const auto patches = corrections();
        if (row.sent) {
            ASSERT_EQ(patches.size(), patchesBefore + 1);
            const QJsonObject body = QJsonDocument::fromJson(patches.back().body).object();
            EXPECT_EQ(body.value(QStringLiteral("correctedText")).toString(), *row.sent);
            // The ledger file is shared by the rows, so the link of this upload is the last one.
            // In the second row the path ends in "new-2".
            EXPECT_EQ(patches.back().path,
                      recordingsPath + QLatin1Char('/') + sharing->ledger().back().recording);
        } else {
            EXPECT_EQ(patches.size(), patchesBefore);
        }
    }
}

TEST_F(Sharing, CorrectionWithoutAStoredTokenSendsNothing)
{
    const QUuid entry = QUuid::createUuid();
    writeLedger({{entry, QStringLiteral("rec-7")}});
    tokenFile.clear();
    // Registration would succeed if it were tried. An empty request list therefore shows that a
    // correction does not fetch a new token for itself.
    backend.setFallback(devicesPath, Response::json(201, registeredBody(renewedToken)));
    auto sharing = makeSharing();
    sharing->correct(entry, QStringLiteral("fixed"));
    // Time for a request, which must not be sent.
    QTest::qWait(100);
    EXPECT_TRUE(backend.requests().empty());
}

// Three reasons to ignore a correction: sharing is off although the entry is linked, the entry has
// no link, or the corrected text is empty.
TEST_F(Sharing, CorrectionsOfUnsharedEntriesOrWhileOffAreIgnored)
{
    const QUuid entry = QUuid::createUuid();
    writeLedger({{entry, QStringLiteral("rec-7")}});
    auto off = makeSharing(false);
    off->correct(entry, QStringLiteral("fixed"));
    // Both services use the same settings, and this call turns the switch on, so the correction
    // through the first one has to come before it.
    auto on = makeSharing(true);
    on->correct(QUuid::createUuid(), QStringLiteral("never shared"));
    on->correct(entry, QString());
    // Time for a request, which must not be sent.
    QTest::qWait(100);
    EXPECT_TRUE(backend.requests().empty());
}

// Takes without a prompt are not held for a later answer: while sharing is off not even a copy is
// made, with recognized text or without.
TEST_F(Sharing, DictationsAreSharedOnlyWhileOn)
{
    backend.setFallback(recordingsPath, Response::json(201, created("rec")));
    auto sharing = makeSharing(false);
    dictate(*sharing);
    sharing->capture(recording, QUuid::createUuid(), std::nullopt, QString(), QStringLiteral("x"));
    EXPECT_TRUE(copiesOnDisk().isEmpty());
    // Time for an upload, which must not start.
    QTest::qWait(50);
    EXPECT_TRUE(backend.requests().empty());
}

// A take with a prompt is practice. It is copied at once even while sharing is off, then held
// until answer decides: yes uploads the held takes in order, no deletes their copies.
TEST_F(Sharing, PracticeTakesWaitForTheAnswer)
{
    for (const bool share : {true, false}) {
        SCOPED_TRACE(share ? "yes" : "no");
        backend.setFallback(recordingsPath, Response::json(201, created("rec")));
        const size_t before = backend.requests().size();
        // Turns the switch off again after the round that answered yes. The improveAsked setting
        // is still true from that round, and the takes must be held all the same.
        auto sharing = makeSharing(false);
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        sharing->capture(recording, first, QStringLiteral("Sentence one"), QStringLiteral("one"),
                         std::nullopt);
        sharing->capture(recording, second, QStringLiteral("Sentence two"), QStringLiteral("two"),
                         std::nullopt);
        EXPECT_EQ(sharing->heldCount(), 2);
        EXPECT_EQ(copiesOnDisk().size(), 2u);
        // Time for an upload, which must wait for the answer.
        QTest::qWait(50);
        EXPECT_EQ(backend.requests().size(), before);

        sharing->answer(share);
        EXPECT_EQ(sharing->heldCount(), 0);
        EXPECT_TRUE(sharing->asked());
        EXPECT_EQ(sharing->enabled(), share);
        EXPECT_EQ(settings.boolean(QStringLiteral("improveAsked")), true);
        EXPECT_EQ(settings.boolean(QStringLiteral("improveSharing")), share);
        // A correction made right after the answer waits for the upload.
        sharing->correct(first, QStringLiteral("Sentence one, fixed"));
        ASSERT_TRUE(uploadsEnded());
        // Two uploads and one correction make three requests.
        if (share)
            ASSERT_TRUE(runUntil([&] { return backend.requests().size() == before + 3; }));
        else
            QTest::qWait(50); // time for a request, which must not be sent
        if (share) {
            // Leaves out the requests of the round before, so the indexes below start at this
            // answer.
            const std::vector<FakeBackend::Request> sent(backend.requests().begin() + qsizetype(before),
                                                         backend.requests().end());
            ASSERT_EQ(sent.size(), 3u);
            EXPECT_EQ(sent[0].method, "POST");
            EXPECT_TRUE(sent[0].body.contains(R"("kind":"practice")"));
            EXPECT_TRUE(sent[0].body.contains(R"("promptText":"Sentence one")"));
            // The correction comes between the uploads: they run one after the other, and what
            // waits for the first is sent before the second starts.
            EXPECT_EQ(sent[1].method, "PATCH");
            EXPECT_EQ(sent[1].body, R"({"correctedText":"Sentence one, fixed"})");
            EXPECT_EQ(sent[2].method, "POST");
            EXPECT_TRUE(sent[2].body.contains(R"("promptText":"Sentence two")"));
        } else {
            EXPECT_EQ(backend.requests().size(), before);
        }
    }
}

// The first deletion meets 401, registers the device for a new token, tries once more and gives up
// on the second 401. The next deletion starts with the renewed token and is confirmed. The ledger
// may be emptied after a confirmation alone, since until then the links may still name stored
// recordings.
TEST_F(Sharing, ConfirmedDeletionEmptiesTheLedgerAndAFailedOneKeepsIt)
{
    const QUuid entry = QUuid::createUuid();
    writeLedger({{entry, QStringLiteral("rec-7")}});
    const QByteArray kept = readAll(ledgerPath);
    auto sharing = makeSharing();

    backend.enqueue(recordingsPath, Response::json(401, "{}"));
    backend.enqueue(recordingsPath, Response::json(401, "{}"));
    backend.enqueue(devicesPath, Response::json(201, registeredBody(renewedToken)));
    EXPECT_EQ(finish(sharing->deleteShared()).value, false);
    EXPECT_EQ(readAll(ledgerPath), kept);
    // The links have to survive in memory as well as in the file.
    EXPECT_EQ(sharing->ledger().size(), 1u);
    EXPECT_FALSE(sharing->deleting());

    backend.enqueue(recordingsPath, Response::json(200, "{}"));
    EXPECT_EQ(finish(sharing->deleteShared()).value, true);
    EXPECT_EQ(readAll(ledgerPath), "[]");
    EXPECT_TRUE(sharing->ledger().empty());
    // Deleting what was shared does not switch sharing off.
    EXPECT_TRUE(sharing->enabled());

    const auto deletes = backend.requests(recordingsPath);
    // Two tries by the failed deletion and one by the confirmed one; the registration went to
    // another path.
    ASSERT_EQ(deletes.size(), 3u);
    for (const auto& request : deletes) {
        EXPECT_EQ(request.method, "DELETE");
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_FALSE(request.headers.contains("content-type"));
        EXPECT_EQ(request.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    }
    // The token obtained during the failed deletion was kept and is used from the start by the
    // next.
    EXPECT_EQ(deletes[2].header("Authorization"), "Bearer " + renewedToken.toUtf8());
}

// Without an answer the service cannot know whether anything was deleted. It reports failure and
// keeps the links, so the user can ask again.
TEST_F(Sharing, DeletionOnAConnectionClosedWithoutAnAnswerIsSentOnceAndFails)
{
    writeLedger({{QUuid::createUuid(), QStringLiteral("rec-7")}});
    const QByteArray kept = readAll(ledgerPath);
    auto sharing = makeSharing();
    // A queued answer is used before the fallback, so the first request is cut off and a second
    // one would meet the 200.
    backend.enqueue(recordingsPath, Response::closed());
    // A deletion sent again would be confirmed.
    backend.setFallback(recordingsPath, Response::json(200, "{}"));
    EXPECT_EQ(finish(sharing->deleteShared()).value, false);
    // Time for the deletion to be sent again, which it must not.
    QTest::qWait(50);
    EXPECT_EQ(deletions(), 1u);
    EXPECT_EQ(readAll(ledgerPath), kept);
    EXPECT_FALSE(sharing->deleting());
}

TEST_F(Sharing, UploadOnAConnectionClosedWithoutAnAnswerIsSentOnceAndNotLinked)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::closed());
    // An upload sent again would be stored a second time and accepted.
    backend.setFallback(recordingsPath, Response::json(201, created("rec-2")));
    const QUuid entry = dictate(*sharing);
    ASSERT_TRUE(uploadsEnded());
    // Time for the upload to be sent again, which it must not.
    QTest::qWait(50);
    // Counts each POST whatever its path, so an upload repeated anywhere would be seen.
    size_t uploads = 0;
    for (const auto& request : backend.requests())
        uploads += request.method == "POST";
    EXPECT_EQ(uploads, 1u);
    EXPECT_TRUE(std::none_of(sharing->ledger().begin(), sharing->ledger().end(),
                             [&](const ImprovementSharing::Link& link) { return link.entry == entry; }));
    // The copy goes even though the upload failed: the service does not store it up for another
    // try.
    EXPECT_TRUE(copiesOnDisk().isEmpty());
}

TEST_F(Sharing, SecondDeletionWhileOneRunsReturnsFalseAtOnce)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::held());
    Outcome<bool> first;
    auto running = observe(sharing->deleteShared(), first);
    ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 1; }));
    EXPECT_TRUE(sharing->deleting());
    // The first deletion is still held by the backend, so this can finish only if the second does
    // not wait for it.
    const auto second = finish(sharing->deleteShared());
    EXPECT_EQ(second.value, false);
    EXPECT_EQ(deletions(), 1u);
    backend.releaseHeld(Response::json(200, "{}"));
    ASSERT_TRUE(runUntil([&] { return first.done; }));
    EXPECT_EQ(first.value, true);
}

// Uploads and a deletion must not overlap, or a recording could be stored after the ledger was
// emptied, or deleted and still be linked. The order asserted is early upload, deletion, late
// upload.
TEST_F(Sharing, DeletionWaitsForUploadsAndLaterCapturesWaitForIt)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::held());
    const QUuid early = dictate(*sharing);
    ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 1; }));

    Outcome<bool> deletion;
    auto running = observe(sharing->deleteShared(), deletion);
    EXPECT_TRUE(sharing->deleting());
    // Captured during the deletion: copied now, sent after it.
    const QUuid late = dictate(*sharing);
    // One copy belongs to the upload in flight, the other to the take waiting behind the deletion.
    EXPECT_EQ(copiesOnDisk().size(), 2u);
    // Time for the deletion to be sent, which must wait for the upload in flight.
    QTest::qWait(50);
    EXPECT_EQ(deletions(), 0u);

    // Queued before the upload is released, because the deletion may follow at once and has to be
    // caught in flight.
    backend.enqueue(recordingsPath, Response::held());
    backend.releaseHeld(Response::json(201, created("early")));
    ASSERT_TRUE(runUntil([&] { return deletions() == 1 && backend.heldCount() == 1; }));
    // The early upload and the deletion; the late take has not been sent while the deletion runs.
    EXPECT_EQ(backend.requests(recordingsPath).size(), 2u);
    // Has to be in place before the deletion is answered, as that lets the late upload go.
    backend.enqueue(recordingsPath, Response::json(201, created("late")));
    backend.releaseHeld(Response::json(200, "{}"));
    ASSERT_TRUE(runUntil([&] { return deletion.done; }));
    EXPECT_EQ(deletion.value, true);
    ASSERT_TRUE(uploadsEnded());
    // The early upload was deleted with the rest; the late one is kept.
    EXPECT_EQ(sharing->ledger(), (std::vector<ImprovementSharing::Link>{{late, QStringLiteral("late")}}));
    // The file must agree with the list in memory: the link of the early take may not linger on
    // disk.
    EXPECT_FALSE(readAll(ledgerPath).contains(uuidText(early).toUtf8()));
}

TEST_F(Sharing, WithoutABackendNothingIsSentAndNoFileTouched)
{
    // The standard places: the copies folder and the ledger of this user.
    const QString standardCopies = appPaths::privateTemporaryFolder().value() + QStringLiteral("/improve");
    const QString sentinel = standardCopies + QStringLiteral("/sentinel.wav");
    // A service with a backend clears leftover copies when it starts. One without must not, and
    // this file would reveal it.
    writeAll(sentinel, "kept");
    const QString standardLedger = ImprovementSharing::standardLedgerPath();
    // Removed beforehand, so that finding it at the end would mean this service wrote it.
    QFile::remove(standardLedger);
    settings.setValue(QStringLiteral("improveSharing"), true);
    // Empty places select the standard paths and not the test's own folder.
    ImprovementSharing sharing(settings, clock, PolishService::unconfigured(), tokenFile, {}, session.get());
    EXPECT_FALSE(sharing.available());

    sharing.capture(recording, QUuid::createUuid(), std::nullopt, QStringLiteral("hello"),
                    QStringLiteral("Hello."));
    sharing.capture(recording, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("hello"), {});
    sharing.correct(QUuid::createUuid(), QStringLiteral("fixed"));
    sharing.answer(true);
    EXPECT_EQ(finish(sharing.deleteShared()).value, false);
    // Time for a request, which must not be sent.
    QTest::qWait(50);

    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(sharing.heldCount(), 0);
    EXPECT_EQ(QDir(standardCopies).entryList(QDir::Files), QStringList{QStringLiteral("sentinel.wav")});
    EXPECT_FALSE(QFile::exists(standardLedger));
    // The answer itself is still recorded, though there is nowhere to send recordings to.
    EXPECT_TRUE(sharing.asked());
}

TEST_F(Sharing, StartingDeletesLeftoverCopiesAndCopiesArePrivate)
{
    writeAll(copies + QStringLiteral("/leftover.wav"), "old");
    auto sharing = makeSharing(false);
    // The whole folder goes, not just the file in it; the capture below has to create it again.
    EXPECT_FALSE(QFile::exists(copies));
    // Practice while sharing is off: the copy is held, so it stays on disk to be examined.
    sharing->capture(recording, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("hi"), {});
    const QStringList made = copiesOnDisk();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.front().endsWith(QStringLiteral(".wav")));
    // Without the four characters of ".wav" the name must be a UUID.
    EXPECT_TRUE(parseUuid(made.front().chopped(4)).has_value());
    // Upper-casing the name and restoring the extension changes nothing, so the letters of the
    // UUID are upper case.
    EXPECT_EQ(made.front(), made.front().toUpper().replace(QStringLiteral(".WAV"), QStringLiteral(".wav")));
    const auto mode = [](const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        // Keeps the permission bits and drops the file type, which stat reports in the same field.
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode(copies), 0700u);
    EXPECT_EQ(mode(copies + QLatin1Char('/') + made.front()), 0600u);
    EXPECT_EQ(readAll(copies + QLatin1Char('/') + made.front()), wav);
}

namespace {

// Device and inode together tell whether two paths name the same file. Hard links to one file
// compare equal; a copy has an inode of its own.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity(const QString& path)
{
    struct stat info {};
    // A path that cannot be examined yields zeros, so two missing files would compare equal.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

// A recording large enough that copying it takes a while.
QByteArray longRecording()
{
    QByteArray bytes("RIFF");
    bytes.resize(1024 * 1024);
    // After the four letters the byte at i is i times 7 modulo 256: 28 at index 4, and 3 at index
    // 37, where 259 wraps. A cut or a gap in the sent audio then shows up in the comparison.
    for (qsizetype i = 4; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) & 0xff);
    return bytes;
}

} // namespace

// The caller may delete its recording as soon as capture returns. A file with one name on the same
// file system is kept by a hard link, which outlives the removal of the old name. With a second
// name, or on another file system where no hard link is possible, the bytes are copied, and the
// service has to go on reading a file whose names are gone.
TEST_F(Sharing, RecordingDeletedRightAfterTheCaptureIsSentWhole)
{
    const QByteArray audio = longRecording();
    const QString shm = QStringLiteral("/dev/shm/olvarin-sharing-%1.wav").arg(::getpid());
    struct Row {
        const char* name;
        QString source;
        // Another name the recording has, if any.
        QString otherName;
        bool linked;
    };
    const Row rows[] = {
        {"the only name, on the same file system", processRoot() + QStringLiteral("/single.wav"), {}, true},
        {"a recording with a second name", processRoot() + QStringLiteral("/named.wav"),
         processRoot() + QStringLiteral("/named-too.wav"), false},
        {"another file system", shm, {}, false},
    };
    backend.setFallback(recordingsPath, Response::json(201, created("rec")));
    auto sharing = makeSharing();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeAll(row.source, audio);
        // Compares pointers, not text, which works because row refers to the element of rows
        // itself. On a single file system the recording would be linked and the row's expectation
        // would not apply.
        if (row.name == rows[2].name && identity(row.source).device == identity(processRoot()).device)
            continue; // No second file system here.
        if (!row.otherName.isEmpty()) {
            ASSERT_EQ(::link(QFile::encodeName(row.source).constData(),
                             QFile::encodeName(row.otherName).constData()),
                      0);
        }
        // Taken before the capture, since the source path is gone by the time it is compared.
        const FileIdentity source = identity(row.source);
        const size_t before = backend.requests().size();

        const QUuid entry = QUuid::createUuid();
        sharing->capture(row.source, entry, std::nullopt, QStringLiteral("hello"), QStringLiteral("Hello."));
        // Comes straight after the capture, with no wait that would let a copy finish first.
        QFile::remove(row.source);
        if (!row.otherName.isEmpty())
            QFile::remove(row.otherName);
        const QStringList kept = copiesOnDisk();
        ASSERT_EQ(kept.size(), 1);
        // The same inode means a link and a different one a copy, so this tells which way was
        // taken.
        EXPECT_EQ(identity(copies + QLatin1Char('/') + kept.front()) == source, row.linked);

        ASSERT_TRUE(uploadsEnded());
        ASSERT_EQ(backend.requests().size(), before + 1);
        // The blank line ends the headers of the part and the dashes begin the next boundary, so
        // the match covers the audio from first byte to last.
        EXPECT_TRUE(backend.requests().back().body.contains("\r\n\r\n" + audio + "\r\n--"));
        EXPECT_EQ(sharing->ledger().back(), (ImprovementSharing::Link{entry, QStringLiteral("rec")}));
    }
}

// A missing file and a folder with a fitting name both fail at the capture itself. Nothing may be
// counted as held or left on disk, or the user would be asked about takes that do not exist.
TEST_F(Sharing, CaptureKeepsNothingItCannotOpen)
{
    const QString folder = processRoot() + QStringLiteral("/a-folder.wav");
    QDir().mkpath(folder);
    auto sharing = makeSharing();
    for (const QString& source : {processRoot() + QStringLiteral("/missing.wav"), folder}) {
        SCOPED_TRACE(source.toStdString());
        sharing->capture(source, QUuid::createUuid(), std::nullopt, QStringLiteral("hello"), {});
        sharing->capture(source, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("hello"),
                         {});
        EXPECT_EQ(sharing->heldCount(), 0);
        EXPECT_TRUE(copiesOnDisk().isEmpty());
    }
    // Time for a request, which must not be sent.
    QTest::qWait(50);
    EXPECT_TRUE(backend.requests().empty());
}

// Lets copying fail halfway: the source has 1 MiB and the process may write 64 KiB to a file. The
// capture has already accepted the takes by then, so the failure must still remove the partial
// copy, send nothing, add no link and end the entry's upload.
TEST_F(Sharing, CopyThatCannotBeWrittenIsNeitherSentNorLeft)
{
    const QByteArray audio = longRecording();
    const QString source = processRoot() + QStringLiteral("/big.wav");
    // Written before the limit is lowered, which would cut this file short as well.
    writeAll(source, audio);
    // A second name makes the service copy the bytes instead of linking them.
    const QString otherName = processRoot() + QStringLiteral("/big-too.wav");
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(otherName).constData()), 0);
    backend.setFallback(recordingsPath, Response::json(201, created("rec")));
    auto sharing = makeSharing();
    const std::vector<ImprovementSharing::Link> ledger = sharing->ledger();

    // Files of this process may not grow past 64 KiB, as on a full disk.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit usual = limit;
    // Lowers the soft limit alone; the hard one stays, so the process may raise it again
    // afterwards.
    limit.rlim_cur = 64 * 1024;
    // By default this signal ends the process. When it is ignored, the write that goes too far
    // returns an error the service can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QUuid dictated = QUuid::createUuid();
    sharing->capture(source, dictated, std::nullopt, QStringLiteral("hello"), {});
    sharing->capture(source, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("hello"), {});
    // Just the practice take is held. It counts although its copy is bound to fail, because its
    // source could be opened.
    EXPECT_EQ(sharing->heldCount(), 1);
    sharing->answer(true);
    // Kept in a variable and asserted later: a failing ASSERT here would leave the test with the
    // file limit still lowered for the tests that follow.
    const bool ended = uploadsEnded();
    ::setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(ended);
    // Time for a request, which must not be sent.
    QTest::qWait(50);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(sharing->ledger(), ledger);
    // The entry's upload has ended: a correction now is not queued for it.
    sharing->correct(dictated, QStringLiteral("fixed"));
    // Time for a correction, which must not be sent.
    QTest::qWait(50);
    EXPECT_TRUE(backend.requests().empty());
}

// Discards held takes at once after capturing them, when their copies may still be under way. A
// copy finished after the discard must not leave its file behind.
TEST_F(Sharing, HeldCopyDiscardedWhileBeingWrittenLeavesNoFile)
{
    const QString source = processRoot() + QStringLiteral("/held.wav");
    writeAll(source, longRecording());
    const QString otherName = processRoot() + QStringLiteral("/held-too.wav");
    // The second name rules out a hard link, so the 1 MiB really has to be written.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(otherName).constData()), 0);
    auto sharing = makeSharing(false);
    for (int i = 0; i < 3; ++i)
        sharing->capture(source, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("hi"), {});
    sharing->answer(false);
    // Going away waits for the copies still being written.
    sharing.reset();
    EXPECT_TRUE(copiesOnDisk().isEmpty());
    EXPECT_TRUE(backend.requests().empty());
}

// The limits cover a request from start to end. A limit on silence alone would not help here, as a
// new byte arrives with each step. The status line has come early, 201 or 200, yet a body that
// stays unfinished counts as failure: no link for the upload, no confirmation for the deletion.
TEST_F(Sharing, DrippingAnswersEndWithinTheLimitsOfTheirRequests)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::dripping(201, longAnswer(created("rec-1"))));
    const QUuid entry = dictate(*sharing);
    // Waits for the answer to begin before the clock is moved, so the steps are spent on the body.
    ASSERT_TRUE(runUntil([&] { return backend.drippingCount() == 1; }));
    EXPECT_LE(dripUntil([&] { return copiesOnDisk().isEmpty(); }), ImprovementSharing::uploadTimeout);
    EXPECT_TRUE(std::none_of(sharing->ledger().begin(), sharing->ledger().end(),
                             [&](const ImprovementSharing::Link& link) { return link.entry == entry; }));

    backend.enqueue(recordingsPath, Response::dripping(200, longAnswer("{}")));
    Outcome<bool> deletion;
    auto deleting = observe(sharing->deleteShared(), deletion);
    ASSERT_TRUE(runUntil([&] { return backend.drippingCount() == 1; }));
    EXPECT_LE(dripUntil([&] { return deletion.done; }), ImprovementSharing::requestTimeout);
    EXPECT_EQ(deletion.value, false);
    EXPECT_FALSE(sharing->deleting());
}

// A deletion asked for during an upload can take as long as the rest of that upload and then its
// own limit, but no longer. The clock stands still except in dripUntil, so the two measured spans
// add up to the whole wait.
TEST_F(Sharing, DeletionWaitingForADrippingUploadIsBoundedByBothLimits)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::dripping(201, longAnswer(created("rec-1"))));
    // Queued second on the same path, so the deletion gets it when the upload has used the first.
    backend.enqueue(recordingsPath, Response::dripping(200, longAnswer("{}")));
    dictate(*sharing);
    ASSERT_TRUE(runUntil([&] { return backend.drippingCount() == 1; }));
    Outcome<bool> deletion;
    auto deleting = observe(sharing->deleteShared(), deletion);

    const auto uploadTook = dripUntil([&] { return copiesOnDisk().isEmpty(); });
    EXPECT_LE(uploadTook, ImprovementSharing::uploadTimeout);
    EXPECT_FALSE(deletion.done) << "the deletion waits for the upload that was running";
    // The second call counts from zero again, so the time spent on the upload is added to get the
    // wait since the deletion was asked for.
    const auto deletionTook = uploadTook + dripUntil([&] { return deletion.done; });
    EXPECT_LE(deletionTook, ImprovementSharing::uploadTimeout + ImprovementSharing::requestTimeout);
    EXPECT_EQ(deletion.value, false);
    // One DELETE was sent, so running into its limit did not lead to another try.
    EXPECT_EQ(deletions(), 1u);
}
