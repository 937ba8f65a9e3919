#pragma once

#include "FnActionClient.h"

#include <QString>
#include <chrono>
#include <sys/types.h>

namespace olvarin {

// Runs the Fn helper (this application's own executable started with the
// helper flag) with its standard input and output on pipes. Closing the
// input ends the lease. Every wait for a line blocks for at most
// replyTimeout (3 seconds).
class SystemFnAction final : public FnActionClient {
public:
    static constexpr std::chrono::milliseconds defaultReplyTimeout{3000};

    // executable: the program to start; empty means this application.
    explicit SystemFnAction(QString executable = {},
                            std::chrono::milliseconds replyTimeout = defaultReplyTimeout);
    ~SystemFnAction() override;
    SystemFnAction(const SystemFnAction&) = delete;
    SystemFnAction& operator=(const SystemFnAction&) = delete;

    void launch(bool recoverOnly) override;
    void release() override;
    bool isActive() const override { return m_active; }
    bool isProcessRunning() override;
    // Looks for the journal in the folder the helper works in.
    bool restorePending() const override;

    // Reads one line from the helper (without its line feed).
    QString readReply();
    // Forgets the helper without signalling or waiting for it.
    void closeHandles();

    pid_t processId() const { return m_pid; }

private:
    QString m_executable;
    std::chrono::milliseconds m_replyTimeout;
    pid_t m_pid = 0;
    bool m_exited = false;
    int m_input = -1;
    int m_output = -1;
    bool m_active = false;
};

} // namespace olvarin
