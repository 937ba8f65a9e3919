#pragma once

#include "system/fnaction/FnActionClient.h"
#include "system/fnaction/FnActionError.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace olvarin::test {

// A reservation helper that lives in memory and behaves like the real
// client: a dead helper makes the next release fail with the no-response
// message and is forgotten.
class FakeFnActionClient final : public FnActionClient {
public:
    void launch(bool recoverOnly) override
    {
        if (whileStarting)
            whileStarting();
        calls << (recoverOnly ? QStringLiteral("recover") : QStringLiteral("launch"));
        if (!launchFailure.isEmpty())
            throw FnActionError(launchFailure);
        if (!recoverOnly) {
            m_process = true;
            m_running = true;
            m_active = true;
        }
    }

    void release() override
    {
        if (!m_process) {
            m_active = false;
            return;
        }
        calls << QStringLiteral("release");
        m_active = false;
        m_process = false;
        if (!m_running)
            throw FnActionError(fnActionMessages::noResponse());
        if (!releaseFailure.isEmpty())
            throw FnActionError(releaseFailure);
    }

    bool isActive() const override { return m_active; }
    bool isProcessRunning() override { return m_process && m_running; }
    bool restorePending() const override { return journalLeft; }

    // The helper was killed from outside.
    void killHelper() { m_running = false; }
    bool holding() const { return m_process && m_running && m_active; }

    // Runs at the start of every launch, on the launching thread.
    std::function<void()> whileStarting;
    QStringList calls;
    QString launchFailure;
    QString releaseFailure;
    bool journalLeft = false;

private:
    bool m_process = false;
    bool m_running = false;
    bool m_active = false;
};

} // namespace olvarin::test
