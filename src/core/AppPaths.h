#pragma once

#include "core/Result.h"

#include <QString>

namespace olvarin {

// Where the application keeps its files.
namespace appPaths {

// XDG data home + "/Olvarin" (created on demand by the writers).
QString applicationFolder();

// Creates path and every missing folder above it with mode 0700 (folders that
// already exist are left as they are).
Result<void> makePrivateFolders(const QString& path);

// A folder only this user can enter (mode 0700): $XDG_RUNTIME_DIR/olvarin
// when the runtime folder exists, otherwise $TMPDIR (or /tmp)/olvarin-<uid>.
// It is created without following symbolic links and refused when it is not
// a real folder owned by this user with mode 0700. The path, or the reason
// it cannot be used.
Result<QString> privateTemporaryFolder();

// privateTemporaryFolder() or throws EngineError with the reason.
QString requirePrivateTemporaryFolder();

} // namespace appPaths
} // namespace olvarin
