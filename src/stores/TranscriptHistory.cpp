#include "TranscriptHistory.h"
#include "stores/VersionedArchive.h"

#include "HistoryFileReader.h"
#include "StoreFile.h"
#include "StoresLog.h"
#include "core/Text.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSignalBlocker>
#include <algorithm>

namespace olvarin {

const QString TranscriptHistory::loadFailedMessage =
    QStringLiteral("Saved history couldn\u2019t be opened. New transcripts will stay available in this "
                   "session. Retry to load "
                   "and save them.");
const QString TranscriptHistory::saveFailedMessage =
    QStringLiteral("History changes couldn\u2019t be saved. Your transcripts are still available in this "
                   "session. Retry before "
                   "quitting.");

namespace {

std::vector<TranscriptEntry> decodeArchive(QByteArray bytes)
{
    if (std::optional<std::vector<TranscriptEntry>> entries = readWellFormedHistory(bytes))
        return std::move(*entries);
    return decodeVersionedArchive<TranscriptEntry>(
        std::move(bytes), QStringLiteral("entries"),
        [](const QJsonValue& value) { return transcriptEntryFromJson(value); });
}

// Room for the dictations of a session beyond the entries read, so that an
// add does not move a large list to a new block (and fault its pages in) on
// the main thread.
constexpr size_t addedRoom = 512;

// One entry per id in file order, a later duplicate taking the place of
// the earlier one.
std::vector<TranscriptEntry> withoutDuplicates(std::vector<TranscriptEntry> entries)
{
    QHash<QUuid, size_t> position;
    position.reserve(qsizetype(entries.size()));
    std::vector<TranscriptEntry> kept;
    kept.reserve(entries.size() + addedRoom);
    for (TranscriptEntry& entry : entries) {
        const auto it = position.constFind(entry.id());
        if (it == position.constEnd()) {
            position.insert(entry.id(), kept.size());
            kept.push_back(std::move(entry));
        } else {
            kept[*it] = std::move(entry);
        }
    }
    return kept;
}

} // namespace

QString TranscriptHistory::defaultFilePath()
{
    return appPaths::applicationFolder() + QStringLiteral("/history.json");
}

TranscriptHistory::TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_clock(clock), m_zone(std::move(zone)),
      m_writer(m_filePath, [this](HistoryWriter::Outcome outcome) { written(outcome); })
{
    load();
    scheduleDayChange();
}

TranscriptHistory::TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone, BackgroundStart start)
    : QObject(nullptr), m_filePath(std::move(filePath)), m_clock(clock), m_zone(std::move(zone)),
      m_writer(m_filePath, [this](HistoryWriter::Outcome outcome) { written(outcome); })
{
    readInBackground(start);
    scheduleDayChange();
}

void TranscriptHistory::readInBackground(BackgroundStart start)
{
    // The figures' word counts are made on the worker too (each entry keeps
    // its own): counting is the costly part of the first figures of a long
    // history.
    m_load.emplace([path = m_filePath] { return read(path, Reading::withWordCounts); }, start);
    m_load->whenReady(this, [this] { waitUntilLoaded(); });
}

std::unique_ptr<TranscriptHistory> TranscriptHistory::openInBackground(QString filePath, Clock& clock,
                                                                       QTimeZone zone, BackgroundStart start)
{
    return std::unique_ptr<TranscriptHistory>(
        new TranscriptHistory(std::move(filePath), clock, std::move(zone), start));
}

void TranscriptHistory::beginReading()
{
    if (loading())
        m_load->begin();
}

TranscriptHistory::~TranscriptHistory()
{
    // Changes made while the file was read reach it before the writer closes.
    const QSignalBlocker quiet(this);
    waitUntilLoaded();
    if (m_dayTimer)
        m_clock.cancel(m_dayTimer);
}

void TranscriptHistory::waitUntilLoaded()
{
    if (!loading())
        return;
    apply(m_load->take());
    emit loadingChanged();
}

void TranscriptHistory::add(TranscriptEntry entry)
{
    // Merged over the file's entries once they arrive.
    readAgain();
    // The list is always sorted, so inserting after every entry that sorts
    // before or with it is the same as appending and sorting stably.
    std::vector<TranscriptEntry>& entries = changeEntries();
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry, comesBefore);
    const HistoryChange change{HistoryChange::Kind::added, entry.id(), size_t(at - entries.begin())};
    entries.insert(at, std::move(entry));
    entriesDidChange(change);
    save();
}

void TranscriptHistory::update(const QUuid& id, const QString& text)
{
    if (text::isBlank(text))
        return;
    const auto found =
        std::find_if(m_entries->begin(), m_entries->end(), [&](const auto& e) { return e.hasId(id); });
    if (found == m_entries->end()) {
        if (entriesAway())
            whenEntriesArrive([this, id, text] { update(id, text); });
        return;
    }
    if (found->textView() != text) {
        const auto at = size_t(found - m_entries->begin());
        TranscriptEntry changed = found->withText(text);
        changeEntries()[at] = std::move(changed);
        entriesDidChange({HistoryChange::Kind::edited, id, at});
    }
    save();
}

void TranscriptHistory::deleteEntry(const QUuid& id)
{
    const auto it =
        std::find_if(m_entries->begin(), m_entries->end(), [&](const auto& e) { return e.hasId(id); });
    if (it == m_entries->end()) {
        if (entriesAway())
            whenEntriesArrive([this, id] { deleteEntry(id); });
        return;
    }
    const auto at = it - m_entries->begin();
    setDeletedEntry(*it);
    // One pass over the list.
    std::vector<TranscriptEntry>& entries = changeEntries();
    const auto kept = std::remove_if(entries.begin() + at, entries.end(),
                                     [&](const TranscriptEntry& e) { return e.hasId(id); });
    const bool one = entries.end() - kept == 1;
    entries.erase(kept, entries.end());
    entriesDidChange(one ? HistoryChange{HistoryChange::Kind::removed, id, size_t(at)} : HistoryChange{});
    save();
}

void TranscriptHistory::undoDelete()
{
    // The deletion it undoes may be among the changes still waiting.
    if (entriesAway() && !m_deferred.empty()) {
        whenEntriesArrive([this] { undoDelete(); });
        return;
    }
    if (!m_deletedEntry)
        return;
    const TranscriptEntry restored = *m_deletedEntry;
    // The file may hold it again: only its entries tell.
    if (entriesAway())
        whenEntriesArrive([this, restored] { restore(restored); });
    else
        restore(restored);
    setDeletedEntry(std::nullopt);
}

void TranscriptHistory::restore(const TranscriptEntry& restored)
{
    const bool present = std::any_of(m_entries->begin(), m_entries->end(),
                                     [&, id = restored.id()](const auto& e) { return e.hasId(id); });
    if (!present) {
        std::vector<TranscriptEntry>& entries = changeEntries();
        const auto at = std::upper_bound(entries.begin(), entries.end(), restored, comesBefore);
        const HistoryChange change{HistoryChange::Kind::added, restored.id(), size_t(at - entries.begin())};
        entries.insert(at, restored);
        entriesDidChange(change);
    }
    sort();
    save();
}

void TranscriptHistory::whenEntriesArrive(std::function<void()> change)
{
    m_deferred.push_back(std::move(change));
    readAgain();
}

void TranscriptHistory::rest()
{
    m_restWanted = true;
    restIfIdle();
}

void TranscriptHistory::restIfIdle()
{
    // A failed write or an unreadable file keeps the only copy of some
    // changes in memory; a write under way would be read back stale.
    if (!m_restWanted || m_resting || loading() || m_unreadableFile || !m_error.isEmpty() || !m_writer.idle())
        return;
    m_restWanted = false;
    m_resting = true;
    m_entries = std::make_shared<std::vector<TranscriptEntry>>();
    entriesDidChange();
    emit restingChanged();
}

void TranscriptHistory::wake()
{
    m_restWanted = false;
    readAgain();
}

void TranscriptHistory::readAgain()
{
    if (!m_resting)
        return;
    m_resting = false;
    readInBackground();
    emit loadingChanged();
    emit restingChanged();
}

std::vector<TranscriptEntry>& TranscriptHistory::changeEntries()
{
    // A write still holding the list keeps its state; this one moves on.
    if (m_entries.use_count() > 1) {
        auto copy = std::make_shared<std::vector<TranscriptEntry>>();
        copy->reserve(m_entries->size() + addedRoom);
        copy->assign(m_entries->begin(), m_entries->end());
        m_entries = std::move(copy);
    }
    return *m_entries;
}

void TranscriptHistory::flush()
{
    waitUntilLoaded();
    m_writer.flush();
}

void TranscriptHistory::retry()
{
    if (loading())
        return;
    if (m_unreadableFile)
        load();
    else
        save();
}

const Insights& TranscriptHistory::insights()
{
    const QDate day = today();
    if (!m_cachedInsights || m_insightsDay != day) {
        text::WordCounter counter;
        m_cachedInsights =
            Insights::compute(*m_entries, m_zone, m_clock.now(),
                              [&](const TranscriptEntry& entry) { return entry.wordCount(counter); });
        m_insightsDay = day;
    }
    return *m_cachedInsights;
}

TranscriptHistory::ReadOutcome TranscriptHistory::read(const QString& filePath, Reading reading)
{
    ReadOutcome outcome;
    try {
        std::optional<QByteArray> bytes = readStoreFile(filePath);
        if (!bytes)
            return {};
        outcome.stored = withoutDuplicates(decodeArchive(std::move(*bytes)));
    } catch (const std::exception& failure) {
        return {std::nullopt, QString::fromUtf8(failure.what())};
    }
    std::vector<TranscriptEntry>& stored = *outcome.stored;
    if (!std::is_sorted(stored.begin(), stored.end(), comesBefore))
        std::stable_sort(stored.begin(), stored.end(), comesBefore);
    if (reading == Reading::withWordCounts) {
        text::WordCounter counter;
        for (const TranscriptEntry& entry : stored)
            entry.wordCount(counter);
    }
    return outcome;
}

void TranscriptHistory::load()
{
    // Reading while this store is still writing could read its own old state.
    flush();
    apply(read(m_filePath, Reading::entries));
}

void TranscriptHistory::apply(ReadOutcome outcome)
{
    if (outcome.failure) {
        qCWarning(lcStores) << "history file unreadable:" << m_filePath << *outcome.failure;
        setUnreadableFile(true);
        setError(loadFailedMessage);
        return;
    }

    if (outcome.stored) {
        // The file's entries, then the ones in memory over them, so nothing
        // added while the file was unreadable or being read is lost.
        std::vector<TranscriptEntry> merged = std::move(*outcome.stored);
        if (!m_entries->empty()) {
            QHash<QUuid, const TranscriptEntry*> inMemory;
            inMemory.reserve(qsizetype(m_entries->size()));
            for (const TranscriptEntry& entry : *m_entries)
                inMemory.insert(entry.id(), &entry);
            for (TranscriptEntry& entry : merged) {
                if (const TranscriptEntry* kept = inMemory.take(entry.id()))
                    entry = *kept;
            }
            for (const TranscriptEntry& entry : *m_entries) {
                if (inMemory.contains(entry.id()))
                    merged.push_back(entry);
            }
        }
        if (merged != *m_entries) {
            m_entries = std::make_shared<std::vector<TranscriptEntry>>(std::move(merged));
            entriesDidChange();
        }
    }

    const bool wasUnreadable = m_unreadableFile;
    setUnreadableFile(false);
    setError(QString());
    sort();
    if (wasUnreadable || std::exchange(m_changedWhileLoading, false))
        save();
    for (const std::function<void()>& change : std::exchange(m_deferred, {}))
        change();
    restIfIdle();
}

void TranscriptHistory::save()
{
    // At rest the list in memory is not the file's: everything was written
    // before it was let go.
    if (m_unreadableFile || m_resting)
        return;
    if (loading()) {
        m_changedWhileLoading = true;
        return;
    }
    m_writer.write(m_entries);
}

void TranscriptHistory::sort()
{
    if (!std::is_sorted(m_entries->begin(), m_entries->end(), comesBefore)) {
        std::vector<TranscriptEntry>& entries = changeEntries();
        std::stable_sort(entries.begin(), entries.end(), comesBefore);
        entriesDidChange();
    }
    clearInsights();
}

void TranscriptHistory::entriesDidChange(const HistoryChange& change)
{
    emit changed(change);
    emit entriesChanged();
    clearInsights();
}

void TranscriptHistory::written(const HistoryWriter::Outcome& outcome)
{
    setError(outcome ? QString() : saveFailedMessage);
    emit writeFinished();
    restIfIdle();
}

void TranscriptHistory::setError(const QString& error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void TranscriptHistory::setUnreadableFile(bool unreadable)
{
    if (unreadable == m_unreadableFile)
        return;
    m_unreadableFile = unreadable;
    emit unreadableFileChanged();
}

void TranscriptHistory::setDeletedEntry(std::optional<TranscriptEntry> entry)
{
    const bool changed = entry != m_deletedEntry;
    m_deletedEntry = std::move(entry);
    if (changed)
        emit deletedEntryChanged();
}

void TranscriptHistory::clearInsights()
{
    if (!m_cachedInsights)
        return;
    m_cachedInsights.reset();
    emit insightsChanged();
}

QDate TranscriptHistory::today() const
{
    return m_clock.now().toTimeZone(m_zone).date();
}

void TranscriptHistory::scheduleDayChange()
{
    // The current streak counts back from today, so the figures change at
    // midnight even when no entry does.
    const QDateTime now = m_clock.now();
    const QDateTime midnight = today().addDays(1).startOfDay(m_zone);
    const auto delay = std::chrono::milliseconds(std::max<qint64>(now.msecsTo(midnight), 0) + 1);
    m_dayTimer = m_clock.schedule(delay, [this] {
        m_dayTimer = 0;
        clearInsights();
        scheduleDayChange();
    });
}

} // namespace olvarin
