#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace olvarin::platform {

// What the system knows about other processes of this user: where their
// program lives, who their parent is, and a way to ask one to stop.
class ProcessProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The path of the program a process runs, or nullopt when there is no
    // such process or it cannot be inspected. A program whose file has been
    // deleted since it started keeps the system's " (deleted)" suffix, so the
    // path never names a live file.
    virtual std::optional<QString> executablePath(qint32 pid) const = 0;

    // The parent process id, or nullopt when it cannot be read.
    virtual std::optional<qint32> parentProcessId(qint32 pid) const = 0;

    // Sends SIGTERM and does not wait. False when the signal was not sent.
    virtual bool terminate(qint32 pid) = 0;

    // True when the process holds every socket that listens for connections
    // to 127.0.0.1 at the port, and there is at least one: no other process
    // can receive what is sent there.
    virtual bool solelyListensOn(qint32 pid, quint16 port) const = 0;
};

} // namespace olvarin::platform
