#pragma once

#include "TranscriptEntry.h"

#include "core/NewestStateWriter.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace olvarin {

// Writes states of the history to its file on a worker thread, the newest
// state winning (see NewestStateWriter). Each write is atomic. Owned and used
// by one thread; the outcome of the last write reaches that thread's event
// loop.
class HistoryWriter : public QObject {
    Q_OBJECT
public:
    // nullopt when the file was written, otherwise the reason it was not.
    using Outcome = NewestStateWriter::Outcome;

    HistoryWriter(QString filePath, std::function<void(Outcome)> written, QObject* parent = nullptr);
    // Waits for the writes still running or waiting; their outcomes are
    // no longer reported.
    ~HistoryWriter() override;

    // The entries are shared, not copied: the owner copies before it
    // changes a list a write still holds.
    void write(std::shared_ptr<const std::vector<TranscriptEntry>> entries);
    // Returns once every state handed over is on disk (or failed), after
    // reporting the outcome of the last write.
    void flush();
    // Every state handed over is on disk (or failed) and its outcome reported.
    bool idle() { return m_writes.idle(); }

private:
    const QString m_filePath;
    NewestStateWriter m_writes;
};

} // namespace olvarin
