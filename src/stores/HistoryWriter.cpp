/*
 * Hands each state of the history to m_writes as a job that encodes the entries and replaces the
 * file atomically. An encoding error becomes a Failure, so the owner hears of it the same way as
 * of a failed file write.
 */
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
        return Failure{QString::fromUtf8(encoding.what())};
    }
}

} // namespace

HistoryWriter::HistoryWriter(QString filePath, std::function<void(Outcome)> written, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)),
      m_writes(NewestStateWriter::Reporting::lastOutcome, std::move(written))
{
}

HistoryWriter::~HistoryWriter() = default;

void HistoryWriter::write(std::shared_ptr<const std::vector<TranscriptEntry>> entries)
{
    // The job copies the path and shares the list, so it needs nothing of this object while it
    // runs.
    m_writes.write([path = m_filePath, entries = std::move(entries)] {
        Outcome outcome = writeHistory(path, *entries);
        if (!outcome)
            qCWarning(lcStores) << "history not saved:" << outcome.error();
        return outcome;
    });
}

void HistoryWriter::flush()
{
    m_writes.flush();
}

} // namespace olvarin
