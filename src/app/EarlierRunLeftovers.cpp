/*
 * The application folder and the folder of the default settings file are swept even when there is
 * no temporary folder; recordings are swept last, and only when one was given.
 */
#include "EarlierRunLeftovers.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "session/RecordingFiles.h"

#include <QFileInfo>

namespace olvarin {

void removeEarlierRunLeftovers(const std::optional<QString>& temporaryFolder)
{
    removeWriteLeftovers(appPaths::applicationFolder());
    removeWriteLeftovers(QFileInfo(Settings::defaultFilePath()).absolutePath());
    if (temporaryFolder)
        recordingFiles::sweepLeftovers(*temporaryFolder);
}

} // namespace olvarin
