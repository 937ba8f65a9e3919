#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace olvarin {

// Runs the Fn helper's launches and releases one after another, so that the
// helper's state is only ever touched by one of them at a time. Each
// completion is handed back to the main thread in order.
class FnHelperQueue {
public:
    using Work = std::function<void()>;
    // Called on the main thread with what the work threw, or null.
    using Done = std::function<void(std::exception_ptr)>;

    virtual ~FnHelperQueue() = default;
    // Runs work after everything queued before it.
    virtual void run(Work work, Done done) = 0;
    // Some work is queued or running, or its completion not handed back yet.
    virtual bool busy() const = 0;
    // Waits for all queued work and hands back its completions now; for the
    // paths that must act on the helper at once (giving Fn back).
    virtual void finish() = 0;
};

// Runs the work right away on the caller's thread.
class InlineFnHelperQueue final : public FnHelperQueue {
public:
    void run(Work work, Done done) override;
    bool busy() const override { return false; }
    void finish() override {}
};

// Runs the work on a thread of its own, so that the main thread never waits
// for the helper to start or answer. Made and used on the main thread.
class ThreadedFnHelperQueue final : public QObject, public FnHelperQueue {
public:
    ThreadedFnHelperQueue();
    ~ThreadedFnHelperQueue() override;

    void run(Work work, Done done) override;
    bool busy() const override;
    void finish() override;

private:
    struct Job {
        Work work;
        Done done;
    };
    struct Completion {
        Done done;
        std::exception_ptr failure;
    };

    void serve();
    void handBack();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::deque<Completion> m_completed;
    bool m_running = false;
    bool m_quitting = false;
    int m_unfinished = 0;
    std::thread m_thread;
};

} // namespace olvarin
