#pragma once

#include <QString>
#include <chrono>

namespace olvarin::test {

// The private folder of the running test (before the first test, of the
// process): every test gets a fresh one as it starts. TMPDIR and the XDG_*
// folders point inside it (children inherit them); all are removed at exit.
QString processRoot();

// Called by the test main before any Qt object exists.
void prepareProcessEnvironment();
void removeProcessEnvironment();

// A real-time wait's limit, stretched in a build that runs several times
// slower (the sanitizer run sets OLVARIN_TEST_TIME_FACTOR).
std::chrono::milliseconds stretched(std::chrono::milliseconds limit);

// Number of QML warnings seen during the current test.
int qmlWarningCount();
void installMessageHandler();

} // namespace olvarin::test
