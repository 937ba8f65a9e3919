/*
 * Answers process queries from a map that tests fill with add(), and records terminate() calls in
 * a list instead of sending signals.
 */
#pragma once

#include "platform/processes/ProcessProbe.h"

#include <QList>
#include <map>

namespace olvarin::platform {

// An in-memory process table for tests.
class FakeProcessProbe final : public ProcessProbe {
    Q_OBJECT
public:
    using ProcessProbe::ProcessProbe;

    struct Process {
        QString executable;
        std::optional<qint32> parent;
        std::optional<quint16> listeningPort = std::nullopt;
    };

    // Replaces the whole entry when the id is already present.
    void add(qint32 pid, Process process) { m_processes[pid] = std::move(process); }
    void remove(qint32 pid) { m_processes.erase(pid); }
    const QList<qint32>& terminated() const { return m_terminated; }

    std::optional<QString> executablePath(qint32 pid) const override
    {
        const auto found = m_processes.find(pid);
        return found == m_processes.end() ? std::nullopt : std::optional(found->second.executable);
    }
    std::optional<qint32> parentProcessId(qint32 pid) const override
    {
        const auto found = m_processes.find(pid);
        // An unknown process and one added without a parent give the same empty answer.
        return found == m_processes.end() ? std::nullopt : found->second.parent;
    }
    bool solelyListensOn(qint32 pid, quint16 port) const override
    {
        const auto found = m_processes.find(pid);
        // An empty listeningPort equals no port, not even 0, so such a process is reported as not
        // listening.
        return found != m_processes.end() && found->second.listeningPort == port;
    }
    bool terminate(qint32 pid) override
    {
        if (!m_processes.count(pid))
            return false;
        // The process stays in the table until remove() is called, and repeated calls add its id
        // again.
        m_terminated.append(pid);
        return true;
    }

private:
    std::map<qint32, Process> m_processes;
    QList<qint32> m_terminated;
};

} // namespace olvarin::platform
