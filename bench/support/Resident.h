#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>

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

// Memory of one kind of mapping, in KiB: resident, and its share of pages
// other processes map too.
struct MappedMemory {
    qint64 rss = 0;
    qint64 pss = 0;
};

// A process's memory by what it maps, from /proc smaps: each file by its
// name without the folder, "[heap]" and the like by theirs, and mappings of
// nothing as "[anonymous]".
inline std::map<QString, MappedMemory> memoryByMapping(const QString& process = QStringLiteral("self"))
{
    std::map<QString, MappedMemory> found;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(process));
    if (!smaps.open(QIODevice::ReadOnly))
        return found;
    MappedMemory* current = nullptr;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            QString name = fields.size() >= 6 ? QString::fromUtf8(fields[5]) : QStringLiteral("[anonymous]");
            name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
            current = &found[name];
        } else if (current && fields.size() >= 2 && fields[0] == "Rss:") {
            current->rss += fields[1].toLongLong();
        } else if (current && fields.size() >= 2 && fields[0] == "Pss:") {
            current->pss += fields[1].toLongLong();
        }
    }
    return found;
}

} // namespace olvarin::bench
