/*
 * Runs jobs either inline or on one worker thread, and passes what each job threw to its
 * completion. In the threaded queue a job moves from m_jobs to the worker and then to m_completed,
 * from which handBack calls its completion on the queue's own thread. m_lock guards these
 * containers, the flags and the count, and is never held while work or completions run, so both
 * may call back into the queue.
 */
#include "FnHelperQueue.h"

namespace olvarin {

void InlineFnHelperQueue::run(Work work, Done done)
{
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    // Outside the try block, so an exception from the completion is not mistaken for a failure of
    // the work.
    done(failure);
}

ThreadedFnHelperQueue::ThreadedFnHelperQueue() : m_thread([this] { serve(); }) {}

// A job already running is waited for by the join, but its completion is no longer called.
ThreadedFnHelperQueue::~ThreadedFnHelperQueue()
{
    {
        std::lock_guard lock(m_lock);
        m_quitting = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ThreadedFnHelperQueue::run(Work work, Done done)
{
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back({std::move(work), std::move(done)});
        ++m_unfinished;
    }
    m_wake.notify_all();
}

bool ThreadedFnHelperQueue::busy() const
{
    std::lock_guard lock(m_lock);
    return m_unfinished > 0;
}

void ThreadedFnHelperQueue::finish()
{
    // Completions handed back here may queue more work; it is waited for too.
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_idle.wait(lock, [this] { return m_jobs.empty() && !m_running; });
            if (m_completed.empty())
                return;
        }
        handBack();
    }
}

void ThreadedFnHelperQueue::serve()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quitting || !m_jobs.empty(); });
        // Work still queued at the end is dropped: its owner finished
        // whatever had to be done before letting the queue go.
        if (m_quitting)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job.work();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Cleared under the same lock that stores the completion, so finish cannot see an idle
        // queue and miss the result.
        m_running = false;
        m_completed.push_back({std::move(job.done), failure});
        m_idle.notify_all();
        // If finish has already handed the completion back, this later call finds an empty list
        // and does nothing.
        QMetaObject::invokeMethod(
            this, [this] { handBack(); }, Qt::QueuedConnection);
    }
}

void ThreadedFnHelperQueue::handBack()
{
    std::deque<Completion> completed;
    {
        std::lock_guard lock(m_lock);
        completed.swap(m_completed);
    }
    for (Completion& completion : completed) {
        {
            std::lock_guard lock(m_lock);
            // Counted down before the call, so the completion of the last job already sees busy()
            // return false.
            --m_unfinished;
        }
        completion.done(completion.failure);
    }
}

} // namespace olvarin
