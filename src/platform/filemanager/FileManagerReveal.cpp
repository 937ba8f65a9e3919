/*
 * Sends an asynchronous D-Bus call to select a file and opens the containing folder if the reply
 * is an error. reveal returns before the answer is known, and the fallback runs later from the
 * watcher's finished signal.
 */
#include "FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace olvarin::platform {

FileManagerReveal::FileManagerReveal(QDBusConnection bus, OpenFolder openFolder)
    : m_bus(std::move(bus)), m_openFolder(std::move(openFolder))
{
    if (!m_openFolder)
        m_openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
}

QString FileManagerReveal::uriOf(const QString& filePath)
{
    return QString::fromUtf8(QUrl::fromLocalFile(filePath).toEncoded());
}

void FileManagerReveal::reveal(const QString& filePath)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uriOf(filePath)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    // The lambda holds copies of the folder and the callback, not this, so the reply may arrive
    // after this object is gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder = m_openFolder] {
                         if (watcher->isError())
                             openFolder(folder);
                         // The watcher has no parent, so it must delete itself.
                         watcher->deleteLater();
                     });
}

} // namespace olvarin::platform
