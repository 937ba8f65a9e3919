#pragma once

#include "TranscriptEntry.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace olvarin {

// Writes states of the history to its file on a worker thread, so that the
// main thread never waits for the encoding or the disk. Writes run one at a
// time in the order they were asked for; a state handed over while another
// is being written replaces any state still waiting, so a burst of changes
// ends in one write of the last state. Each write is atomic. Owned and used
// by one thread; the outcome of each write reaches that thread's event loop.
class HistoryWriter : public QObject {
    Q_OBJECT
public:
    // nullopt when the file was written, otherwise the reason it was not.
    using Outcome = std::optional<QString>;

    HistoryWriter(QString filePath, std::function<void(Outcome)> written, QObject* parent = nullptr);
    // Waits for the writes still running or waiting; their outcomes are
    // no longer reported.
    ~HistoryWriter() override;

    void write(std::vector<TranscriptEntry> entries);
    // Returns once every state handed over is on disk (or failed), after
    // reporting the outcome of the last write.
    void flush();

private:
    void drain();
    void waitUntilIdle();
    void reportOutcome();

    const QString m_filePath;
    const std::function<void(Outcome)> m_written;
    QThreadPool m_worker;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<std::vector<TranscriptEntry>> m_waiting;
    bool m_writing = false;
    std::optional<Outcome> m_unreported;
};

} // namespace olvarin
