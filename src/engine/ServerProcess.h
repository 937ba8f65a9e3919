#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>

namespace olvarin {

// What one speech server is started with.
struct ServerLaunch {
    QString program;
    int port = 0;
    QString alias;
    QString keyFile;
    QString model;
    QString projector;
    // An empty private folder made the server's configuration home, so that
    // no configuration file of the user's reaches it.
    QString configurationFolder;
    // Where both of its output streams go.
    int logFd = -1;
};

// The server process, not yet started: on loopback only, its settings from
// its arguments alone (no LLAMA_ARG_ variable, no secret of ours in its
// environment), no descriptor of ours inherited, and ended with the
// application.
std::unique_ptr<QProcess> makeServerProcess(const ServerLaunch& launch);

// Whether a /v1/models answer lists the alias among well-formed entries.
bool listsAlias(const QByteArray& body, const QString& alias);

} // namespace olvarin
