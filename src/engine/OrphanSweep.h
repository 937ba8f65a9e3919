#pragma once

#include "platform/processes/ProcessProbe.h"

#include <QString>

namespace olvarin {

// Stops speech servers left behind by an earlier run of the application.
// Each server has an empty marker file named by its process id in the
// temporary folder. A server whose parent is gone (adopted by process 1) is
// asked to stop; a server still owned by a live parent is left alone; a
// marker whose process is gone or now runs another program is removed.
// Never fails and never waits.
void stopOrphanedServer(const QString& runtimeRoot, const QString& temporaryFolder,
                        platform::ProcessProbe& processes);

} // namespace olvarin
