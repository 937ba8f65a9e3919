/*
 * Turns a local path into a file URL for Qt's desktop services.
 */
#include "FolderOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace olvarin {

bool DesktopFolderOpener::open(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace olvarin
