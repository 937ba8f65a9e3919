#include "HistoryWriter.h"

#include "HistoryFileWriter.h"
#include "StoresLog.h"

#include "core/AtomicFile.h"
#include "core/Json.h"

namespace olvarin {

namespace {

HistoryWriter::Outcome writeHistory(const QString& path, const std::vector<TranscriptEntry>& entries)
{
    try {
        return writeFileAtomically(path, encodeHistoryFile(entries));
    } catch (const JsonFormatError& encoding) {
        return QString::fromUtf8(encoding.what());
    }
}

} // namespace

HistoryWriter::HistoryWriter(QString filePath, std::function<void(Outcome)> written, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_written(std::move(written))
{
    m_worker.setMaxThreadCount(1);
}

HistoryWriter::~HistoryWriter()
{
    waitUntilIdle();
}

void HistoryWriter::write(std::vector<TranscriptEntry> entries)
{
    std::lock_guard lock(m_mutex);
    m_waiting = std::move(entries);
    if (m_writing)
        return;
    m_writing = true;
    m_worker.start([this] { drain(); });
}

void HistoryWriter::flush()
{
    waitUntilIdle();
    reportOutcome();
}

void HistoryWriter::drain()
{
    for (;;) {
        std::vector<TranscriptEntry> entries;
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting) {
                m_writing = false;
                m_idle.notify_all();
                return;
            }
            entries = std::move(*m_waiting);
            m_waiting.reset();
        }
        Outcome outcome = writeHistory(m_filePath, entries);
        if (outcome)
            qCWarning(lcStores) << "history not saved:" << *outcome;
        {
            std::lock_guard lock(m_mutex);
            m_unreported = std::move(outcome);
        }
        QMetaObject::invokeMethod(this, &HistoryWriter::reportOutcome, Qt::QueuedConnection);
    }
}

void HistoryWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_writing; });
}

void HistoryWriter::reportOutcome()
{
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(m_mutex);
        outcome = std::exchange(m_unreported, std::nullopt);
    }
    if (outcome)
        m_written(std::move(*outcome));
}

} // namespace olvarin
