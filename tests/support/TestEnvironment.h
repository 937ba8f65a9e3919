#pragma once

#include <QString>

namespace olvarin::test {

// The private folder this test process runs in. TMPDIR and the XDG_* folders
// point inside it (children inherit them), and it is removed at exit.
QString processRoot();

// Called by the test main before any Qt object exists.
void prepareProcessEnvironment();
void removeProcessEnvironment();

// Number of QML warnings seen during the current test.
int qmlWarningCount();
void installMessageHandler();

} // namespace olvarin::test
