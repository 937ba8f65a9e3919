#pragma once

#include "Result.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace olvarin {

// Runs the writes of a state to its file on a worker thread, so that the
// owner never waits for the encoding or the disk. Writes run one at a time in
// the order they were handed over; a write handed over while another runs
// replaces any write still waiting, so a burst of changes ends in one write
// of the newest state. Owned and used by one thread, whose event loop hears
// of the outcomes.
class NewestStateWriter : public QObject {
    Q_OBJECT
public:
    // The state was written, or the reason it was not.
    using Outcome = Result<void>;
    using Write = std::function<Outcome()>;
    enum class Reporting {
        // Only the outcome of the last write finished before the report.
        lastOutcome,
        // A failure stays to be reported even when a later write succeeds.
        failuresUntilReported,
    };

    NewestStateWriter(Reporting reporting, std::function<void(Outcome)> report, QObject* parent = nullptr);
    // Waits for the writes still running or waiting; their outcomes are no
    // longer reported.
    ~NewestStateWriter() override;

    void write(Write write);
    // Returns once every write handed over has finished, after reporting the
    // outcome not yet reported.
    void flush();
    // Every write handed over has finished and its outcome was reported.
    bool idle();

private:
    void drain();
    void waitUntilIdle();
    void reportOutcome();

    const Reporting m_reporting;
    const std::function<void(Outcome)> m_report;
    QThreadPool m_worker;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<Write> m_waiting;
    bool m_writing = false;
    std::optional<Outcome> m_unreported;
};

} // namespace olvarin
