#include "engine/ServerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace olvarin {

namespace {
// Secrets of other parts of the application that the server has no use for,
// and the server's own key variable, which would let a second key in.
const QStringList withheldVariables = {QStringLiteral("GROQ_API_KEY"), QStringLiteral("LLAMA_API_KEY")};

QProcessEnvironment serverEnvironment(const QString& configurationFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : withheldVariables)
        environment.remove(name);
    // The server reads its settings from LLAMA_ARG_ variables and a
    // configuration file of the user's; only its arguments may count.
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("LLAMA_ARG_")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configurationFolder);
    return environment;
}
} // namespace

std::unique_ptr<QProcess> makeServerProcess(const ServerLaunch& launch)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(launch.program);
    process->setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                           QString::number(launch.port), QStringLiteral("--alias"), launch.alias,
                           QStringLiteral("--api-key-file"), launch.keyFile, QStringLiteral("-m"),
                           launch.model, QStringLiteral("--mmproj"), launch.projector, QStringLiteral("-c"),
                           QStringLiteral("4096"), QStringLiteral("--parallel"), QStringLiteral("1")});
    process->setProcessEnvironment(serverEnvironment(launch.configurationFolder));

    // Both output streams go to the log; the child reads nothing from us.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const int log = launch.logFd;
    const pid_t application = ::getpid();
    process->setChildProcessModifier([log, application] {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        // The server must not outlive a crashed application.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != application)
            ::raise(SIGTERM);
        // No descriptor of ours (sockets, files) survives into the server.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    });
    return process;
}

bool listsAlias(const QByteArray& body, const QString& alias)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!document.isObject() || !data.isArray())
        return false;
    bool listed = false;
    for (const QJsonValue& entry : data.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
        listed = listed || (id.isString() && id.toString() == alias);
    }
    return listed;
}

} // namespace olvarin
