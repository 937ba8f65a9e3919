#pragma once

#include "SharedTake.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace olvarin {

// Writes states of the sharing ledger to its file on a worker thread, so
// that the main thread never waits for the disk. Writes run one at a time
// in the order they were asked for; a state handed over while another is
// being written replaces any state still waiting. A ledger that cannot be
// written is written again with the next state. Owned and used by one
// thread, whose event loop hears of each finished write.
class LedgerWriter : public QObject {
    Q_OBJECT
public:
    explicit LedgerWriter(QString filePath, QObject* parent = nullptr);
    // Waits for the writes still running or waiting.
    ~LedgerWriter() override;

    // Hands a state over; its number, counting from 1.
    quint64 write(std::vector<SharedLink> links);
    // Whether the state of that number, or a later one, is written (or failed).
    bool hasWritten(quint64 state) const { return m_finished.load() >= state; }

signals:
    // A write finished.
    void finished();

private:
    void drain();

    const QString m_filePath;
    QThreadPool m_worker;
    std::mutex m_mutex;
    std::optional<std::vector<SharedLink>> m_waiting;
    quint64 m_handedOver = 0;
    bool m_writing = false;
    std::atomic<quint64> m_finished = 0;
};

} // namespace olvarin
