#pragma once

#include <QString>
#include <vector>

namespace olvarin::test {

// Things found where the application expects one of its own small files.
enum class Damage {
    Fifo,       // a named pipe nobody writes to: a blocking read never ends
    LinkToZero, // a symbolic link to /dev/zero: endless bytes
    Huge,       // a sparse regular file of the given size
    Unreadable, // mode 000 (root reads it anyway: skipped then)
    Folder,     // a folder
};

struct DamagedFile {
    const char* name;
    Damage damage;
};

// Every kind of damage, for tables.
std::vector<DamagedFile> damagedFiles();

// Replaces whatever is at path with the damage; huge files get hugeSize
// bytes. Returns false when this damage cannot be shown here (mode 000 when
// running as root).
bool placeDamage(const QString& path, Damage damage, qint64 hugeSize);

// What is at path now, without following a final symbolic link: the file
// type, mode and size, so a test can tell it was left alone.
QString describeEntry(const QString& path);

} // namespace olvarin::test
