#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace olvarin::bench {

// The resident memory of a process ("self" for this one) in KiB, from
// /proc; -1 when it cannot be read.
inline qint64 residentKilobytes(const QString& process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace olvarin::bench
