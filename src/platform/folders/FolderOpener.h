#pragma once

#include <QString>
#include <QStringList>

namespace olvarin {

// Shows a folder in the desktop's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;
    // False when the desktop refused.
    virtual bool open(const QString& folder) = 0;
};

// Through the desktop's default handler for local folders.
class DesktopFolderOpener final : public FolderOpener {
public:
    bool open(const QString& folder) override;
};

// Remembers the folders it was asked to show.
class FakeFolderOpener final : public FolderOpener {
public:
    bool open(const QString& folder) override
    {
        opened << folder;
        return true;
    }
    QStringList opened;
};

} // namespace olvarin
