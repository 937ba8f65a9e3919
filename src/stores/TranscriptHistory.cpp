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
#include <QtConcurrent/QtConcurrentRun>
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

} // namespace

QString TranscriptHistory::defaultFilePath()
{
    return appPaths::applicationFolder() + QStringLiteral("/history.json");
}

TranscriptHistory::TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_clock(clock), m_zone(std::move(zone)),
      m_writer(m_filePath, [this](HistoryWriter::Outcome failure) { written(failure); })
{
    load();
    scheduleDayChange();
}

TranscriptHistory::TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone, Background)
    : QObject(nullptr), m_filePath(std::move(filePath)), m_clock(clock), m_zone(std::move(zone)),
      m_writer(m_filePath, [this](HistoryWriter::Outcome failure) { written(failure); })
{
    m_load = QtConcurrent::run(&TranscriptHistory::read, m_filePath);
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, &TranscriptHistory::waitUntilLoaded);
    m_loadWatcher.setFuture(*m_load);
    scheduleDayChange();
}

std::unique_ptr<TranscriptHistory> TranscriptHistory::openInBackground(QString filePath, Clock& clock,
                                                                       QTimeZone zone)
{
    return std::unique_ptr<TranscriptHistory>(
        new TranscriptHistory(std::move(filePath), clock, std::move(zone), Background{}));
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
    if (!m_load)
        return;
    QFuture<ReadOutcome> load = *std::exchange(m_load, std::nullopt);
    load.waitForFinished();
    apply(load.takeResult());
    emit loadingChanged();
}

void TranscriptHistory::add(TranscriptEntry entry)
{
    // The list is always sorted, so inserting after every entry that sorts
    // before or with it is the same as appending and sorting stably.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, comesBefore);
    m_entries.insert(at, std::move(entry));
    entriesDidChange();
    save();
}

void TranscriptHistory::update(const QUuid& id, const QString& text)
{
    if (text::isBlank(text))
        return;
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    if (it->text != text) {
        it->text = text;
        entriesDidChange();
    }
    save();
}

void TranscriptHistory::deleteEntry(const QUuid& id)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    setDeletedEntry(*it);
    std::erase_if(m_entries, [&](const TranscriptEntry& e) { return e.id == id; });
    entriesDidChange();
    save();
}

void TranscriptHistory::undoDelete()
{
    if (!m_deletedEntry)
        return;
    const TranscriptEntry restored = *m_deletedEntry;
    const bool present =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.id == restored.id; });
    if (!present) {
        m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), restored, comesBefore),
                         restored);
        entriesDidChange();
    }
    setDeletedEntry(std::nullopt);
    sort();
    save();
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
            Insights::compute(m_entries, m_zone, m_clock.now(), [&](const TranscriptEntry& entry) {
                auto known = m_wordCounts.find(entry.id);
                if (known == m_wordCounts.end())
                    known = m_wordCounts.insert(entry.id, {entry.text, counter.count(entry.text)});
                else if (known->first != entry.text)
                    *known = {entry.text, counter.count(entry.text)};
                return known->second;
            });
        // Forget the counts of deleted entries once they pile up.
        if (size_t(m_wordCounts.size()) > 2 * m_entries.size() + 64) {
            QHash<QUuid, std::pair<QString, qint64>> kept;
            for (const TranscriptEntry& entry : m_entries)
                kept.insert(entry.id, m_wordCounts.value(entry.id));
            m_wordCounts = std::move(kept);
        }
        m_insightsDay = day;
    }
    return *m_cachedInsights;
}

TranscriptHistory::ReadOutcome TranscriptHistory::read(const QString& filePath)
{
    try {
        std::optional<QByteArray> bytes = readStoreFile(filePath);
        if (!bytes)
            return {};
        return {decodeArchive(std::move(*bytes)), std::nullopt};
    } catch (const std::exception& failure) {
        return {std::nullopt, QString::fromUtf8(failure.what())};
    }
}

void TranscriptHistory::load()
{
    // Reading while this store is still writing could read its own old state.
    flush();
    apply(read(m_filePath));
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
        std::vector<TranscriptEntry>& stored = *outcome.stored;
        // File entries first (a later duplicate wins), then the ones in memory
        // over them, so nothing added while the file was unreadable or being
        // read is lost.
        std::vector<TranscriptEntry> merged;
        merged.reserve(stored.size() + m_entries.size());
        QHash<QUuid, size_t> position;
        position.reserve(qsizetype(stored.size() + m_entries.size()));
        const auto put = [&](TranscriptEntry&& entry) {
            const auto it = position.constFind(entry.id);
            if (it == position.constEnd()) {
                position.insert(entry.id, merged.size());
                merged.push_back(std::move(entry));
            } else {
                merged[*it] = std::move(entry);
            }
        };
        for (TranscriptEntry& entry : stored)
            put(std::move(entry));
        for (TranscriptEntry entry : m_entries)
            put(std::move(entry));
        if (merged != m_entries) {
            m_entries = std::move(merged);
            entriesDidChange();
        }
    }

    const bool wasUnreadable = m_unreadableFile;
    setUnreadableFile(false);
    setError(QString());
    sort();
    if (wasUnreadable || std::exchange(m_changedWhileLoading, false))
        save();
}

void TranscriptHistory::save()
{
    if (m_unreadableFile)
        return;
    if (loading()) {
        m_changedWhileLoading = true;
        return;
    }
    m_writer.write(m_entries);
}

void TranscriptHistory::sort()
{
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), comesBefore)) {
        std::stable_sort(m_entries.begin(), m_entries.end(), comesBefore);
        entriesDidChange();
    }
    clearInsights();
}

void TranscriptHistory::entriesDidChange()
{
    emit entriesChanged();
    clearInsights();
}

void TranscriptHistory::written(const HistoryWriter::Outcome& failure)
{
    setError(failure ? saveFailedMessage : QString());
    emit writeFinished();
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
