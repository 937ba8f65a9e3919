#pragma once

#include "FileReveal.h"

#include <QDBusConnection>
#include <QUrl>
#include <functional>

namespace olvarin::platform {

// Asks the file manager of the session (org.freedesktop.FileManager1, which
// nautilus and nemo provide) to select the file; when no file manager
// answers, opens the file's folder the desktop's usual way instead.
class FileManagerReveal final : public FileReveal {
public:
    using OpenFolder = std::function<void(const QUrl& folder)>;

    // openFolder: QDesktopServices::openUrl when none is given.
    explicit FileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus(),
                               OpenFolder openFolder = {});

    void reveal(const QString& filePath) override;

    // The file's URI as the file manager takes it: percent-encoded, so
    // spaces, "#", "%" and non-Latin names survive.
    static QString uriOf(const QString& filePath);

private:
    QDBusConnection m_bus;
    OpenFolder m_openFolder;
};

} // namespace olvarin::platform
