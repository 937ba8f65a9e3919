/*
 * Hands writes from the owner thread to one pool job, which loops until nothing is waiting. The
 * mutex guards the waiting write, the writing flag and the unreported outcome, which both threads
 * touch. The job queues reportOutcome() on the owner's event loop, while flush() blocks and then
 * reports directly.
 */
#include "NewestStateWriter.h"

namespace olvarin {

NewestStateWriter::NewestStateWriter(Reporting reporting, std::function<void(Outcome)> report,
                                     QObject* parent)
    : QObject(parent), m_reporting(reporting), m_report(std::move(report))
{
    m_worker.setMaxThreadCount(1);
}

NewestStateWriter::~NewestStateWriter()
{
    waitUntilIdle();
}

void NewestStateWriter::write(Write write)
{
    std::lock_guard lock(m_mutex);
    m_waiting = std::move(write);
    // The running job picks up the stored write itself, so no second one is started.
    if (m_writing)
        return;
    m_writing = true;
    m_worker.start([this] { drain(); });
}

void NewestStateWriter::flush()
{
    waitUntilIdle();
    reportOutcome();
}

bool NewestStateWriter::idle()
{
    std::lock_guard lock(m_mutex);
    return !m_writing && !m_unreported;
}

void NewestStateWriter::drain()
{
    for (;;) {
        Write write;
        {
            std::lock_guard lock(m_mutex);
            // The flag clears under the lock that found nothing waiting, so a concurrent write()
            // is either taken here or starts a new job.
            if (!m_waiting) {
                m_writing = false;
                m_idle.notify_all();
                return;
            }
            write = std::move(*m_waiting);
            m_waiting.reset();
        }
        // Runs unlocked, so write() never waits for the disk.
        Outcome outcome = write();
        {
            std::lock_guard lock(m_mutex);
            const bool keepsFailure =
                m_reporting == Reporting::failuresUntilReported && m_unreported && !*m_unreported && outcome;
            if (!keepsFailure)
                m_unreported = std::move(outcome);
        }
        QMetaObject::invokeMethod(this, &NewestStateWriter::reportOutcome, Qt::QueuedConnection);
    }
}

void NewestStateWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_writing; });
}

void NewestStateWriter::reportOutcome()
{
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(m_mutex);
        outcome = std::exchange(m_unreported, std::nullopt);
    }
    // A queued call finds nothing here when flush() has already reported.
    if (outcome)
        m_report(std::move(*outcome));
}

} // namespace olvarin
