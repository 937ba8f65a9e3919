#pragma once

#include <QtGlobal>

namespace olvarin::test {

// Whether a process runs; one that has exited but was not reaped yet does
// not.
bool processExists(qint64 pid);

} // namespace olvarin::test
