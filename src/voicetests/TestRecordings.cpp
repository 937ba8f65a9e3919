/*
 * Keeps the saved takes in memory and on disk, one folder per take named by its id, holding the
 * audio and a JSON record. Takes are read at the start, possibly on a pool thread, and methods
 * that change them first wait for that reading. Most edits go through update, which writes the
 * record before the list changes; reference drafts change the list at once and are written in the
 * background by a single coroutine. Generation counters tell an outdated draft write from the
 * newest one. Playback is watched by a second coroutine that ends through a cancellation token.
 */
#include "voicetests/TestRecordings.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Json.h"
#include "core/Uuid.h"
#include "platform/audio/TakePlayer.h"
#include "voicetests/ComparisonFormatter.h"
#include "voicetests/FileHash.h"
#include "voicetests/ModelComparison.h"
#include "voicetests/RecordingFile.h"
#include "voicetests/TakeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <qcoro/qcorofuture.h>
#include <string_view>
#include <sys/stat.h>
#include <variant>

namespace olvarin {

namespace {

Q_LOGGING_CATEGORY(lcTestStore, "olvarin.voicetests")

const QString audioName = QStringLiteral("audio.wav");
const QString recordName = QStringLiteral("recording.json");
// Marks a take still being put together. removeStaleStaging strips it and expects a UUID behind it
// before it considers a folder its own.
const QString stagingPrefix = QStringLiteral(".pending-");

// Leading and trailing white space and line breaks removed.
bool isBlank(const QString& text)
{
    // all_of holds for an empty range, so an empty text counts as blank too.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool isDirectory(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether anything, a dangling link included, is at the path.
bool entryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The names in the folder, hidden ones included, in name order; or the
// system's error number when it cannot be listed.
std::variant<QStringList, int> entryNames(const QString& folder)
{
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return errno;
    QStringList names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call, because the work in the loop body may have set it.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(QFile::decodeName(entry->d_name));
        errno = 0;
    }
    // Saved before closedir, which may overwrite errno.
    const int error = errno;
    ::closedir(listing);
    if (error != 0)
        return error;
    // Listing order depends on the file system; sorting makes the order of takes with equal times
    // repeatable in readTakes.
    names.sort();
    return names;
}

// The take in the folder, or nullopt when its record cannot be read as one
// (missing, not a regular file, too large, unreadable, or not a record).
std::optional<TestRecording> readRecord(const QString& folder)
{
    try {
        const std::optional<QByteArray> bytes =
            readBoundedFile(folder + QLatin1Char('/') + recordName, fileLimits::testRecord);
        if (bytes)
            return recordingFile::decode(*bytes);
    } catch (const FileReadError&) {
    } catch (const JsonFormatError&) {
    }
    return std::nullopt;
}

// The take's record rewritten whole; the reason when it failed.
Result<void> writeRecord(const QString& folder, const TestRecording& take)
{
    // Checked first, so that a record is not written for a take whose folder is gone; the caller
    // gets a reason that names the folder.
    if (!isDirectory(folder))
        return Failure{takeFiles::describe(folder, "found", ENOENT)};
    try {
        return writeFileAtomically(folder + QLatin1Char('/') + recordName, recordingFile::encode(take));
    } catch (const JsonFormatError& error) {
        return Failure{QString::fromUtf8(error.what())};
    }
}

} // namespace

QString TestRecordings::defaultDirectory()
{
    return appPaths::applicationFolder() + QStringLiteral("/TestRecordings");
}

// Reads the folder before returning, so the takes are available as soon as the object exists.
TestRecordings::TestRecordings(Clock& clock, TakePlayerFactory& players, std::optional<QString> directory,
                               QObject* parent)
    : QObject(parent), m_clock(clock), m_players(players),
      m_directory(directory.value_or(defaultDirectory())), m_collectionSessionID(newUuid())
{
    reload();
}

TestRecordings::TestRecordings(Clock& clock, TakePlayerFactory& players, std::optional<QString> directory,
                               Background)
    : QObject(nullptr), m_clock(clock), m_players(players),
      m_directory(directory.value_or(defaultDirectory())), m_collectionSessionID(newUuid())
{
    // readTakes is given the directory and returns a Listing without touching the object, which is
    // what allows it to run on another thread.
    m_load = QtConcurrent::run(&TestRecordings::readTakes, m_directory);
    // Connected before the future is set, so that a reading that is already finished is still
    // noticed. The result is applied by this signal or by the first method that needs the takes,
    // whichever comes first.
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, &TestRecordings::waitUntilLoaded);
    m_loadWatcher.setFuture(*m_load);
}

std::unique_ptr<TestRecordings> TestRecordings::openInBackground(Clock& clock, TakePlayerFactory& players,
                                                                 std::optional<QString> directory)
{
    return std::unique_ptr<TestRecordings>(
        new TestRecordings(clock, players, std::move(directory), Background{}));
}

TestRecordings::~TestRecordings()
{
    // The reading is only waited for, and its result is not applied. Waiting drafts are then
    // written synchronously, since no coroutine will get to them after this point.
    if (m_load)
        m_load->waitForFinished();
    flushReferenceDrafts();
    if (m_playbackTask)
        m_playbackTask->cancel();
    if (m_comparisonTask)
        m_comparisonTask->cancel();
    // A comparison still suspended in the engine resumes into it once more
    // before it sees the cancellation; its server dies with the application.
    if (m_comparing)
        (void)m_runner.release();
}

QString TestRecordings::takeFolder(const QUuid& take) const
{
    return m_directory + QLatin1Char('/') + uuidText(take);
}

// state

void TestRecordings::setSavingEnabled(bool enabled)
{
    // The setters below share this pattern: an equal value emits nothing, and the new value is
    // stored before the specific signal and then changed() go out, so slots see the new state.
    // setRecordings alone skips the comparison and always emits.
    if (m_savingEnabled == enabled)
        return;
    m_savingEnabled = enabled;
    emit savingEnabledChanged();
    emit changed();
}

void TestRecordings::setError(const QString& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
    emit changed();
}

void TestRecordings::setComparing(bool comparing)
{
    if (m_comparing == comparing)
        return;
    m_comparing = comparing;
    emit comparingChanged();
    emit changed();
}

void TestRecordings::setProgress(const QString& progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
    emit changed();
}

void TestRecordings::setPlayingID(const std::optional<QUuid>& take)
{
    if (m_playingID == take)
        return;
    m_playingID = take;
    emit playingIdChanged();
    emit changed();
}

void TestRecordings::setRecordings(std::vector<TestRecording> recordings)
{
    // Replaces the whole vector, so pointers from recording() and iterators into the old list must
    // not be used after this call.
    m_recordings = std::move(recordings);
    emit recordingsChanged();
    emit reviewedPromptIdsChanged();
    emit changed();
}

void TestRecordings::setUnsavedReferenceDraft(const QString& take, const QString& text)
{
    const auto id = parseUuid(take);
    // value() gives an empty string for a missing entry as well. Without the contains() test, a
    // first unsaved draft that is empty would look unchanged and would not be stored.
    if (!id || (m_unsavedDrafts.value(*id) == text && m_unsavedDrafts.contains(*id)))
        return;
    m_unsavedDrafts.insert(*id, text);
    emit unsavedReferenceDraftsChanged();
    emit reviewedPromptIdsChanged();
    emit changed();
}

void TestRecordings::removeUnsavedReferenceDraft(const QString& take)
{
    const auto id = parseUuid(take);
    if (!id || !m_unsavedDrafts.remove(*id))
        return;
    emit unsavedReferenceDraftsChanged();
    emit reviewedPromptIdsChanged();
    emit changed();
}

// reading

void TestRecordings::waitUntilLoaded()
{
    if (!m_load)
        return;
    // The member is emptied before the result is applied. A slot that calls back in during apply,
    // or the watcher's signal arriving later, then finds nothing to load and returns.
    QFuture<Listing> load = *std::exchange(m_load, std::nullopt);
    load.waitForFinished();
    apply(load.takeResult());
}

void TestRecordings::reload()
{
    // Waiting drafts have to reach the disk before the folder is read again; otherwise the fresh
    // list would bring back their older texts.
    waitUntilLoaded();
    flushReferenceDrafts();
    apply(readTakes(m_directory));
}

TestRecordings::Listing TestRecordings::readTakes(const QString& directory)
{
    Listing listing;
    const std::variant<QStringList, int> names = entryNames(directory);
    if (const int* error = std::get_if<int>(&names)) {
        // A folder that does not exist yet is no error. A dangling link also gives ENOENT, but
        // entryExists finds the link itself, so that case is reported.
        if (*error == ENOENT && !entryExists(directory))
            return listing;
        listing.kind = Listing::Kind::unlisted;
        listing.error =
            QStringLiteral("Couldn’t read test recordings: ") + QString::fromLocal8Bit(std::strerror(*error));
        return listing;
    }
    listing.kind = Listing::Kind::listed;
    int unreadable = 0;
    for (const QString& name : std::get<QStringList>(names)) {
        // Names that are not UUIDs are passed over without being counted as unreadable.
        if (!parseUuid(name))
            continue;
        const QString folder = directory + QLatin1Char('/') + name;
        std::optional<TestRecording> take = readRecord(folder);
        // takeFolder derives the path from the id, so the id must spell the folder's name exactly.
        // A copy of folder A renamed to B still holds id A; accepting it would list A twice and
        // send edits of the copy to the wrong folder.
        if (!take || uuidText(take->id) != name ||
            !QFileInfo(folder + QLatin1Char('/') + audioName).isFile()) {
            ++unreadable;
            continue;
        }
        listing.takes.push_back(std::move(*take));
    }
    // Newest first. The sort is stable, so takes with the same time stay in name order.
    std::stable_sort(listing.takes.begin(), listing.takes.end(),
                     [](const TestRecording& a, const TestRecording& b) {
                         return a.createdAt.seconds > b.createdAt.seconds;
                     });
    if (unreadable > 0)
        listing.error = QString::number(unreadable) +
                        QStringLiteral(" saved test(s) couldn’t be read. Their files have been kept in the "
                                       "test folder.");
    return listing;
}

void TestRecordings::apply(Listing listing)
{
    // Only a successful listing replaces the takes. When the folder is missing or cannot be
    // listed, those in memory stay. For a listing, an empty error text also clears an earlier
    // message.
    switch (listing.kind) {
    case Listing::Kind::noFolder:
        return;
    case Listing::Kind::unlisted:
        setError(listing.error);
        return;
    case Listing::Kind::listed:
        setRecordings(std::move(listing.takes));
        setError(listing.error);
        return;
    }
}

// writing

void TestRecordings::removeStaleStaging()
{
    QDir root(m_directory);
    // Only folders last modified before the cutoff are removed, because a younger one could belong
    // to a save still under way.
    const QDateTime cutoff = m_clock.now().addSecs(-std::chrono::seconds(staleStagingAge).count());
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        // The prefix, a UUID behind it and a real folder instead of a link are all required, so
        // other hidden folders are left alone.
        if (!name.startsWith(stagingPrefix) || !parseUuid(name.mid(stagingPrefix.size())) ||
            entry.isSymLink())
            continue;
        if (entry.lastModified() < cutoff)
            if (const Result<void> removed = takeFiles::removeFolder(entry.filePath()); !removed)
                qCWarning(lcTestStore)
                    << "unfinished test not removed, tried again with the next save:" << removed.error();
    }
}

std::optional<QUuid> TestRecordings::save(const QString& audio, const QDateTime& date, double duration,
                                          const std::optional<RecordingPrompt>& prompt)
{
    // The new take goes in front of the takes read so far.
    waitUntilLoaded();
    if (isDirectory(m_directory))
        removeStaleStaging();
    const QUuid id = newUuid();
    // The staging folder lies beside its final place, so that it can be moved there with a plain
    // rename. Its UUID is separate from the take's id.
    const QString staging = m_directory + QLatin1Char('/') + stagingPrefix + uuidText(newUuid());
    const auto fail = [&](const QString& reason) -> std::optional<QUuid> {
        // What stays of the staging folder goes with the sweep of stale ones.
        (void)takeFiles::removeFolder(staging);
        setError(QStringLiteral("Test audio wasn’t saved: ") + reason);
        return std::nullopt;
    };

    // This also creates the store's own folder when the first take is saved.
    if (const Result<void> made = takeFiles::makePrivateFolders(staging); !made)
        return fail(made.error());
    const QString stagedAudio = staging + QLatin1Char('/') + audioName;
    if (const Result<void> copied = takeFiles::copyPrivately(audio, stagedAudio); !copied)
        return fail(copied.error());

    TestRecording take;
    take.id = id;
    take.createdAt = ReferenceDate::fromDateTime(date);
    take.duration = duration;
    try {
        // The staged copy is hashed, not the source, so the fingerprint describes the bytes that
        // are kept even if the source changes afterwards.
        take.audioSHA256 = fileSHA256(stagedAudio);
    } catch (const EngineError& error) {
        return fail(error.message());
    }
    take.prompt = prompt;
    // Only guided takes carry a session and a split. All of them saved through this object share
    // one session id, and the split stays absent when the prompt belongs to neither set.
    if (prompt) {
        take.collectionSessionID = m_collectionSessionID;
        take.datasetSplit = prompt->split();
    }
    QByteArray document;
    try {
        document = recordingFile::encode(take);
    } catch (const JsonFormatError& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    if (const Result<void> written = writeFileAtomically(staging + QLatin1Char('/') + recordName, document);
        !written)
        return fail(written.error());
    const QString folder = takeFolder(id);
    // The rename publishes audio and record in one step: a reader finds either no folder under the
    // take's id or a complete one. Up to here a failure costs only the staging folder.
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(folder).constData()) != 0)
        return fail(takeFiles::describe(folder, "moved", errno));

    std::vector<TestRecording> recordings = m_recordings;
    recordings.insert(recordings.begin(), std::move(take));
    setRecordings(std::move(recordings));
    setError(QString());
    return id;
}

const TestRecording* TestRecordings::recording(const QUuid& take) const
{
    // The pointer refers into m_recordings and holds only until the list is next replaced, which
    // any edit, save or reload does.
    for (const TestRecording& each : m_recordings)
        if (each.id == take)
            return &each;
    return nullptr;
}

bool TestRecordings::update(const QUuid& take, const std::function<void(TestRecording&)>& change)
{
    // Must come before the search, because applying the loaded takes replaces the vector that the
    // iterator points into.
    waitUntilLoaded();
    const auto it = std::find_if(m_recordings.begin(), m_recordings.end(),
                                 [&](const TestRecording& recording) { return recording.id == take; });
    if (it == m_recordings.end())
        return false;
    // The record written here holds the newest draft as well.
    settleDrafts(take);
    // The change is made on a copy, and the list takes it over only after the record has been
    // written. A failed write leaves the list as it was and returns false with the error set.
    TestRecording changed = *it;
    change(changed);
    if (const Result<void> written = writeRecord(takeFolder(take), changed); !written) {
        setError(QStringLiteral("Couldn’t save test details: ") + written.error());
        return false;
    }
    std::vector<TestRecording> recordings = m_recordings;
    recordings[size_t(it - m_recordings.begin())] = std::move(changed);
    setRecordings(std::move(recordings));
    setError(QString());
    return true;
}

void TestRecordings::keepReferenceDraft(const QUuid& take, const QString& text)
{
    waitUntilLoaded();
    const auto it = std::find_if(m_recordings.begin(), m_recordings.end(),
                                 [&](const TestRecording& recording) { return recording.id == take; });
    if (it == m_recordings.end())
        return;
    // Works the other way round from update: the list shows the draft at once and the disk
    // follows, so typing does not wait for a write.
    TestRecording changed = *it;
    changed.referenceDraft = text;
    // A draft that differs from the confirmed reference withdraws the review; typing the same text
    // again does not bring it back.
    if (text != changed.reference)
        changed.referenceReviewedAt.reset();
    // The entry replaces an older one for the same take, so several edits made during one write
    // lead to a single further write with the last text.
    m_waitingDrafts.insert(take, changed);
    // Lets writeDrafts recognise an outdated outcome. If a write starts at generation 1 and
    // another edit raises it to 2, the first outcome is ignored and only the second is reported.
    ++m_draftGenerations[take];
    std::vector<TestRecording> recordings = m_recordings;
    recordings[size_t(it - m_recordings.begin())] = std::move(changed);
    setRecordings(std::move(recordings));
    if (!m_writingDrafts)
        writeDrafts();
}

QCoro::Task<void> TestRecordings::writeDrafts()
{
    // The object can be destroyed while the coroutine is suspended, so after the co_await no
    // member may be touched until this pointer has been tested.
    const QPointer<TestRecordings> self(this);
    m_writingDrafts = true;
    while (!m_waitingDrafts.isEmpty()) {
        // The key is copied, because taking the entry out of the hash on the next line would leave
        // a reference to it dangling.
        const QUuid take = m_waitingDrafts.begin().key();
        const TestRecording record = m_waitingDrafts.take(take);
        const quint64 generation = m_draftGenerations.value(take);
        const QFuture<Result<void>> write = QtConcurrent::run(writeRecord, takeFolder(take), record);
        // Kept in a member so that settleDrafts and flushReferenceDrafts can block until the
        // running write is done.
        m_draftWrite = write;
        const Result<void> written = co_await write;
        if (!self)
            co_return;
        m_draftWrite = {};
        if (generation == m_draftGenerations.value(take))
            draftWritten(take, record.referenceDraft.value_or(QString()), written);
    }
    m_writingDrafts = false;
}

void TestRecordings::draftWritten(const QUuid& take, const QString& text, const Result<void>& written)
{
    if (!written) {
        // The text is remembered as unsaved, which makes draftText prefer it and keeps its prompt
        // out of the reviewed ones until a later write succeeds.
        setUnsavedReferenceDraft(uuidText(take), text);
        setError(QStringLiteral("Couldn’t save test details: ") + written.error());
        return;
    }
    removeUnsavedReferenceDraft(uuidText(take));
    setError(QString());
}

void TestRecordings::settleDrafts(const QUuid& take)
{
    // Drops the waiting draft, makes the outcome of a running write outdated, then waits for that
    // write. Afterwards no background write can put an older record over the one the caller is
    // about to write, or into a folder it is about to delete.
    m_waitingDrafts.remove(take);
    ++m_draftGenerations[take];
    m_draftWrite.waitForFinished();
}

void TestRecordings::flushReferenceDrafts()
{
    // The running write has to end first, or its older record could land on top of the newer one
    // written below.
    m_draftWrite.waitForFinished();
    // Emptying the hash also ends the loop in writeDrafts when that coroutine resumes.
    const QHash<QUuid, TestRecording> waiting = std::exchange(m_waitingDrafts, {});
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        ++m_draftGenerations[it.key()];
        draftWritten(it.key(), it->referenceDraft.value_or(QString()),
                     writeRecord(takeFolder(it.key()), *it));
    }
}

void TestRecordings::setOriginal(const QUuid& take, const QString& text)
{
    // The result is not passed on; a failed write is visible through the error text, while an
    // unknown take changes nothing.
    update(take, [&](TestRecording& recording) { recording.originalTranscript = text; });
}

bool TestRecordings::saveReferenceDraft(const QUuid& take, const QString& text)
{
    return update(take, [&](TestRecording& recording) {
        recording.referenceDraft = text;
        if (text != recording.reference)
            recording.referenceReviewedAt.reset();
    });
}

bool TestRecordings::setReference(const QUuid& take, const QString& text)
{
    const ReferenceDate now = ReferenceDate::fromDateTime(m_clock.now());
    return update(take, [&](TestRecording& recording) {
        recording.reference = text;
        // The confirmed text takes the place of the draft. A blank text is stored as well, but it
        // counts as not reviewed.
        recording.referenceDraft.reset();
        if (isBlank(text))
            recording.referenceReviewedAt.reset();
        else
            recording.referenceReviewedAt = now;
    });
}

bool TestRecordings::reviewReference(const QUuid& take, const QString& text)
{
    if (isBlank(text)) {
        setError(QStringLiteral("Write the words you actually said before saving the review."));
        return false;
    }
    if (!setReference(take, text))
        return false;
    // The unsaved draft is given up only once the reference is on disk; after a failed write it
    // remains available.
    if (m_unsavedDrafts.remove(take)) {
        emit unsavedReferenceDraftsChanged();
        emit reviewedPromptIdsChanged();
        emit changed();
    }
    return true;
}

QString TestRecordings::draftText(const TestRecording& take) const
{
    // The newest text wins: an unsaved draft first, then the saved draft, then the confirmed
    // reference.
    if (const auto it = m_unsavedDrafts.constFind(take.id); it != m_unsavedDrafts.constEnd())
        return *it;
    return take.referenceDraft.value_or(take.reference);
}

bool TestRecordings::addResult(const QUuid& take, const TestResult& result)
{
    return update(take, [&](TestRecording& recording) {
        // One result is kept per model, and the new one goes to the end: adding A to [A, B] gives
        // [B, A].
        std::erase_if(recording.results, [&](const TestResult& old) { return old.model == result.model; });
        recording.results.push_back(result);
    });
}

bool TestRecordings::addFormattingResult(const QUuid& take, const FormattingTestResult& result)
{
    return update(take, [&](TestRecording& recording) {
        std::vector<FormattingTestResult> pairs =
            recording.formattingResults.value_or(std::vector<FormattingTestResult>{});
        // A pair is identified by the model of its raw transcript, so formatting the same model
        // again replaces the earlier pair.
        std::erase_if(pairs,
                      [&](const FormattingTestResult& old) { return old.raw.model == result.raw.model; });
        pairs.push_back(result);
        recording.formattingResults = std::move(pairs);
    });
}

void TestRecordings::deleteTake(const QUuid& take)
{
    waitUntilLoaded();
    // Refused without a message while a comparison runs.
    if (m_comparing)
        return;
    // Playback is stopped before its audio file is removed.
    if (m_playingID == take)
        stopPlayback();
    // A draft written after the folder went would bring it back.
    settleDrafts(take);
    // If the removal fails, the take stays in the list with its unsaved draft, so deleting can be
    // tried again.
    if (const Result<void> removed = takeFiles::removeFolder(takeFolder(take)); !removed) {
        setError(QStringLiteral("Couldn’t delete the test: ") + removed.error());
        return;
    }
    if (m_unsavedDrafts.remove(take)) {
        emit unsavedReferenceDraftsChanged();
        emit changed();
    }
    std::vector<TestRecording> recordings = m_recordings;
    std::erase_if(recordings, [&](const TestRecording& recording) { return recording.id == take; });
    setRecordings(std::move(recordings));
    setError(QString());
}

QSet<QString> TestRecordings::reviewedPromptIDs() const
{
    QSet<QString> ids;
    for (const TestRecording& take : m_recordings) {
        // A take counts only with a prompt, a review time, a non-empty reference and no unsaved
        // draft. One such take is enough for its prompt, and repeats merge in the set.
        if (take.prompt && take.referenceReviewedAt && !take.reference.isEmpty() &&
            !m_unsavedDrafts.contains(take.id))
            ids.insert(take.prompt->id);
    }
    return ids;
}

// playback

void TestRecordings::play(const QUuid& take)
{
    // Playing the take that is already playing stops it, so one call serves as a toggle.
    if (m_playingID == take) {
        stopPlayback();
        return;
    }
    stopPlayback();
    auto created = m_players.create(takeFolder(take) + QLatin1Char('/') + audioName);
    if (auto* reason = std::get_if<QString>(&created)) {
        setError(*reason);
        return;
    }
    m_player = std::move(std::get<std::unique_ptr<TakePlayer>>(created));
    if (!m_player->play()) {
        setError(QStringLiteral("Couldn’t play this recording."));
        return;
    }
    setPlayingID(take);
    // Each playback gets its own cancellation source, so a monitor left over from an earlier one
    // cannot stop the new player.
    m_playbackTask.emplace();
    monitorPlayback(m_playbackTask->token());
}

QCoro::Task<void> TestRecordings::monitorPlayback(CancellationToken cancel)
{
    const QPointer<TestRecordings> self(this);
    // Taken while the object is known to exist; the loop then reaches the clock without going
    // through this.
    Clock& clock = m_clock;
    while (!cancel.isCancelled()) {
        try {
            auto sleeping = clock.sleep(playbackPollInterval, cancel);
            co_await std::move(sleeping);
        } catch (const CancellationError&) {
        }
        // A cancelled sleep ends up here as well, since the exception is swallowed above. The
        // object is tested before any member is read.
        if (!self || cancel.isCancelled())
            co_return;
        if (m_player && m_player->isPlaying())
            continue;
        // Reached when the player stopped by itself, so the player is released and the playing id
        // cleared.
        stopPlayback();
        co_return;
    }
}

void TestRecordings::stopPlayback()
{
    // Cancelling first keeps the monitor from acting on a player that is being released. Calling
    // this with nothing playing does no harm, which play() relies on.
    if (m_playbackTask) {
        m_playbackTask->cancel();
        m_playbackTask.reset();
    }
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    setPlayingID(std::nullopt);
}

// for the pages

QVariantList TestRecordings::recordingValues() const
{
    QVariantList values;
    for (const TestRecording& take : m_recordings)
        values.append(QVariant::fromValue(take));
    return values;
}

QString TestRecordings::playingIdText() const
{
    return m_playingID ? uuidText(*m_playingID) : QString();
}

QVariantMap TestRecordings::unsavedReferenceDraftValues() const
{
    QVariantMap values;
    for (auto it = m_unsavedDrafts.constBegin(); it != m_unsavedDrafts.constEnd(); ++it)
        values.insert(uuidText(it.key()), it.value());
    return values;
}

QStringList TestRecordings::reviewedPromptIdList() const
{
    // A set has no fixed order, so the ids are sorted to give pages a repeatable list.
    QStringList ids = reviewedPromptIDs().values();
    ids.sort();
    return ids;
}

bool TestRecordings::saveReferenceDraft(const QString& take, const QString& text)
{
    const auto id = parseUuid(take);
    // A malformed id gives false without setting an error; the text overloads below treat it as
    // quietly.
    return id && saveReferenceDraft(*id, text);
}

bool TestRecordings::reviewReference(const QString& take, const QString& text)
{
    const auto id = parseUuid(take);
    return id && reviewReference(*id, text);
}

bool TestRecordings::setReference(const QString& take, const QString& text)
{
    const auto id = parseUuid(take);
    return id && setReference(*id, text);
}

QString TestRecordings::draftText(const QString& take) const
{
    const auto id = parseUuid(take);
    if (!id)
        return {};
    const TestRecording* found = recording(*id);
    // A take no longer in the list may still have an unsaved draft, which is returned; without one
    // the text is empty.
    return found ? draftText(*found) : m_unsavedDrafts.value(*id);
}

void TestRecordings::deleteTake(const QString& take)
{
    if (const auto id = parseUuid(take))
        deleteTake(*id);
}

void TestRecordings::play(const QString& take)
{
    if (const auto id = parseUuid(take))
        play(*id);
}

} // namespace olvarin
