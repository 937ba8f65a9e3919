#pragma once

#include "core/FileDescriptor.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace olvarin {

// The engine's files in the private temporary folder, and the port it
// reserves for the server.
namespace engineFiles {

QString keyFileName(const QUuid& id);
QString logFileName();
QString markerPrefix();
QString markerSuffix();
QString markerFileName(qint32 pid);

// The private temporary folder, or nullopt when it cannot be made safely.
std::optional<QString> temporaryFolder();

// An empty folder only this user can enter, for a server's configuration
// home (so no configuration of the user's reaches it): made anew inside the
// temporary folder under that name. Throws EngineError when it cannot be made.
QString emptyConfigurationFolder(const QString& temporary,
                                 const QString& name = QStringLiteral("engine-configuration"));

// Creates a new file readable and writable by the owner only, holding
// exactly contents. Never follows a symbolic link or replaces a file.
bool createPrivateFile(const QString& path, const QByteArray& contents);

// Creates an empty marker file (or empties an existing one); failures are
// ignored by design.
void writeEmptyFile(const QString& path);

// Removes a file, ignoring errors.
void removeFile(const QString& path);

// Replaces the log with a new empty file open for writing. Throws EngineError with the
// system's reason when it cannot be opened.
FileDescriptor openEmptyLog(const QString& path);

// The last line the server wrote into its log, as plain text of at most a
// few hundred characters; nullopt when the log is missing, unreadable or
// holds no line.
std::optional<QString> lastLogLine(const QString& path);

// A port on 127.0.0.1 that was free a moment ago; nothing holds it once
// this returns. Throws EngineError when no socket can be bound.
int freeLoopbackPort();

} // namespace engineFiles
} // namespace olvarin
