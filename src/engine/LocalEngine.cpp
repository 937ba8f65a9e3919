/*
 * Runs the speech server as a child process and talks to it over loopback HTTP. start launches a
 * child if none runs, then waitUntilReady polls isReady until the model answers; transcribe works
 * only in the ready state. Coroutines can outlast a shutdown or the engine itself, so after a
 * suspension they test a QPointer before touching members, and compare the generation they began
 * with against the current one. shutdown renews that generation, which makes older work drop its
 * result.
 */
#include "engine/LocalEngine.h"

#include "core/HttpExchange.h"
#include "core/UserMessage.h"
#include "core/Uuid.h"
#include "engine/EngineLogging.h"
#include "engine/EngineMessages.h"
#include "engine/OrphanSweep.h"
#include "engine/ServerProcess.h"
#include "engine/SpeechClient.h"

#include <QDeadlineTimer>
#include <sys/wait.h>

namespace olvarin {

namespace {

// How long a stopping server may take to exit when the engine goes away.
constexpr int exitGraceMs = 1000;

} // namespace

// Keeps references to clock and processes, so both must outlive the engine.
LocalEngine::LocalEngine(Clock& clock, platform::ProcessProbe& processes, Options options, QObject* parent)
    : QObject(parent), m_clock(clock), m_processes(processes), m_options(std::move(options)),
      m_session(SpeechClient::localSession())
{
}

// The application shuts the engine down before it goes away, which asks every
// server to stop without waiting. Here the servers get a moment to exit on
// their own and are killed after it, so that no running child is left behind
// or torn from its process handle.
LocalEngine::~LocalEngine()
{
    // Retired servers are still children until they exit, so this finds them as well as the
    // current one.
    const QList<QProcess*> servers = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    for (QProcess* server : servers) {
        // Without this, an exit during the waits below would call the handler of an engine being
        // destroyed.
        server->disconnect(this);
        if (server->state() != QProcess::NotRunning)
            server->terminate();
    }
    // One deadline covers all servers: if the first takes 700 ms, 300 ms remain for the others.
    // They were all asked to stop beforehand, so they exit side by side.
    QDeadlineTimer deadline(exitGraceMs);
    for (QProcess* server : servers) {
        if (server->state() == QProcess::NotRunning || server->waitForFinished(int(deadline.remainingTime())))
            continue;
        server->kill();
        server->waitForFinished(exitGraceMs);
    }
}

void LocalEngine::setState(State state)
{
    // The message is compared too, so a failure with a new text still signals.
    if (m_state == state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

bool LocalEngine::isRunning() const
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    // QProcess learns of an exit only when its notifier runs; a child that
    // has just exited is seen here at once, without reaping it.
    siginfo_t info{};
    // If waitid itself fails, the state QProcess reports is believed.
    if (::waitid(P_PID, id_t(m_process->processId()), &info, WEXITED | WNOHANG | WNOWAIT | __WALL) != 0)
        return true;
    return info.si_pid == 0;
}

std::optional<qint64> LocalEngine::serverProcessId() const
{
    if (!isRunning())
        return std::nullopt;
    return m_process->processId();
}

std::optional<QString> LocalEngine::runtimeRoot() const
{
    return runtimeFolder::find(m_options.root, m_options.installation);
}

// Collects any failure in an exception_ptr, because the key file must be removed and the
// generation checked before the outcome is decided.
QCoro::Task<void> LocalEngine::start(CancellationToken cancel)
{
    if (m_starting)
        co_return;
    m_starting = true;
    setState(State::starting());
    const QUuid generation = m_generation.current();
    const QPointer<LocalEngine> self(this);
    std::optional<QString> keyFile;
    std::exception_ptr failure;
    try {
        cancel.throwIfCancelled();
        // A server that still runs is kept, along with its port and key; only the wait is
        // repeated.
        if (!isRunning())
            launch(generation, keyFile);
        auto waiting = waitUntilReady(generation, cancel);
        co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The key is needed on disk only until the server has loaded. The path lives in this
    // coroutine, so the file goes even if the engine is gone by now.
    if (keyFile)
        engineFiles::removeFile(*keyFile);
    if (!self)
        co_return;
    // When a shutdown has overtaken this start, its failure is old news and must not touch the
    // newer state.
    if (failure && m_generation.isCurrent(generation)) {
        // Has to come before the failed state, since shutdown sets the state back to starting. A
        // cancelled start stays there.
        shutdown();
        if (!isCancellation(failure)) {
            const QString message = userMessage(failure);
            qCWarning(lcEngine) << "The speech engine failed to start:" << message;
            setState(State::failed(message));
        }
    }
    // shutdown leaves this flag alone, so a new start returns at once until the overtaken one gets
    // here.
    m_starting = false;
}

void LocalEngine::launch(const QUuid& generation, std::optional<QString>& keyFile)
{
    const auto root = runtimeRoot();
    if (!root) {
        // Tells a folder with wrong permissions from a missing one, so that the user gets the
        // advice that helps.
        if (const auto unsafe = runtimeFolder::findUnsafe(m_options.root, m_options.installation))
            throw EngineError(engineMessages::filesUnsafe(*unsafe));
        throw EngineError(engineMessages::filesMissing());
    }
    const auto temporary = engineFiles::temporaryFolder();
    if (temporary)
        stopOrphanedServer(*root, *temporary, m_processes);

    m_token = uuidText(newUuid()) + uuidText(newUuid());
    // The port is free but not held, so another program could take it before the server does;
    // isReady checks who listens before it sends the key.
    const int port = m_options.port ? *m_options.port : engineFiles::freeLoopbackPort();
    m_baseUrl = QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port));

    if (!temporary)
        throw EngineError(engineMessages::cannotPrepare());
    const QString keyPath = *temporary + QLatin1Char('/') + engineFiles::keyFileName(newUuid());
    if (!engineFiles::createPrivateFile(keyPath, m_token.toUtf8()))
        throw EngineError(engineMessages::cannotPrepare());
    // Set before the next steps that can throw, so that start removes the file in those cases too.
    keyFile = keyPath;

    m_logPath = *temporary + QLatin1Char('/') + engineFiles::logFileName();
    m_log = engineFiles::openEmptyLog(*m_logPath);
    std::unique_ptr<QProcess> process =
        makeServerProcess({.program = runtimeFolder::serverPath(*root),
                           .port = port,
                           .alias = modelName(),
                           .keyFile = keyPath,
                           .model = runtimeFolder::modelPath(*root),
                           .projector = runtimeFolder::projectorPath(*root),
                           .configurationFolder = engineFiles::emptyConfigurationFolder(*temporary),
                           .logFd = m_log->fd()});
    // Connected before the start so that no exit goes unnoticed.
    watchForExit(process.get(), generation);
    process->start();
    if (!process->waitForStarted())
        throw EngineError(process->errorString());

    // launch runs only when no server is running, so this is the handle of one that has exited.
    if (m_process)
        m_process->deleteLater();
    m_process = process.release();
    // Ownership passes from the unique_ptr to the engine as parent, which is also how the
    // destructor finds the process.
    m_process->setParent(this);
    qCDebug(lcEngine) << "Speech server" << m_process->processId() << "launched on port" << port;
    m_pidPath = *temporary + QLatin1Char('/') + engineFiles::markerFileName(qint32(m_process->processId()));
    engineFiles::writeEmptyFile(*m_pidPath);
}

void LocalEngine::watchForExit(QProcess* process, const QUuid& generation)
{
    connect(process, &QProcess::finished, this, [this, generation] {
        // An exit after shutdown belongs to an old generation and is expected. An older handle
        // that finishes while a newer server runs is ignored as well.
        if (m_generation.isCurrent(generation) && m_process && !isRunning()) {
            qCWarning(lcEngine) << "The speech server exited";
            setState(State::failed(withLogEnding(engineMessages::stopped())));
        }
    });
}

QString LocalEngine::withLogEnding(const QString& message) const
{
    return engineMessages::withLogEnding(message,
                                         m_logPath ? engineFiles::lastLogLine(*m_logPath) : std::nullopt);
}

// Destroying a running QProcess kills it and blocks until it ends, so a live one is deleted only
// once it has finished by itself.
void LocalEngine::retire(QProcess* process)
{
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->terminate();
}

void LocalEngine::shutdown()
{
    // Comes first, so that anything triggered by the steps below already counts as outdated.
    m_generation.renew();
    if (m_process)
        retire(std::exchange(m_process, nullptr));
    if (m_pidPath)
        engineFiles::removeFile(*std::exchange(m_pidPath, std::nullopt));
    m_log.reset();
    m_baseUrl.reset();
    setState(State::starting());
}

// Sleeps at most 240 times 500 ms, which is two minutes, plus the time the probes take.
QCoro::Task<void> LocalEngine::waitUntilReady(QUuid generation, CancellationToken cancel)
{
    const QPointer<LocalEngine> self(this);
    for (int attempt = 1;; ++attempt) {
        cancel.throwIfCancelled();
        m_generation.check(generation);
        auto probing = isReady();
        const bool ready = co_await std::move(probing);
        if (!self)
            throw CancellationError();
        if (ready) {
            // Checked again because a cancel or shutdown may have come during the probe, and must
            // not end in the ready state.
            cancel.throwIfCancelled();
            m_generation.check(generation);
            qCInfo(lcEngine) << "The speech engine is ready";
            setState(State::ready());
            co_return;
        }
        // A dead server ends the wait now instead of using up the remaining attempts.
        if (!isRunning())
            throw EngineError(withLogEnding(engineMessages::stoppedWhileLoading()));
        auto sleeping = m_clock.sleep(readinessInterval, cancel);
        co_await std::move(sleeping);
        if (!self)
            throw CancellationError();
        if (attempt == readinessAttempts)
            throw EngineError(withLogEnding(engineMessages::slowLoad()));
    }
}

// Answers false for whatever may pass while the model loads, such as a refused connection; the
// caller decides when to give up.
QCoro::Task<bool> LocalEngine::isReady()
{
    if (!isRunning() || !m_baseUrl)
        co_return false;
    // Another program that took the port first would receive the key, then
    // every recording, and answer in the server's name: nothing is sent
    // until the server itself is the only one listening there.
    if (!m_processes.solelyListensOn(qint32(m_process->processId()), quint16(m_baseUrl->port())))
        co_return false;
    HttpRequest request;
    request.url = QUrl(m_baseUrl->toString() + QStringLiteral("/v1/models"));
    request.headers = {{"Authorization", "Bearer " + m_token.toUtf8()}};
    request.timeout = probeTime;
    request.maxBodyBytes = probeAnswerBytes;
    const QPointer<LocalEngine> self(this);
    auto probing = performHttp(*m_session, request, m_clock);
    HttpResponse reply;
    try {
        reply = co_await std::move(probing);
    } catch (const TransportError&) {
        co_return false;
    }
    if (!self || reply.status != 200 || reply.bodyTooLarge)
        co_return false;
    // The server may have exited after answering, so it is checked once more.
    co_return listsAlias(reply.body, modelName()) && isRunning();
}

QCoro::Task<QString> LocalEngine::transcribe(QString recording, std::optional<QString> context,
                                             CancellationToken cancel)
{
    if (m_state != State::ready() || !isRunning() || !m_baseUrl)
        throw EngineError(engineMessages::notReady());
    const QUuid generation = m_generation.current();
    const QPointer<LocalEngine> self(this);
    QString text;
    std::exception_ptr failure;
    try {
        const QUrl endpoint(m_baseUrl->toString() + QStringLiteral("/v1/chat/completions"));
        auto request = SpeechClient::transcribe(recording, endpoint, modelName(), m_token, context,
                                                *m_session, m_clock, cancel);
        text = co_await std::move(request);
    } catch (...) {
        // Kept instead of thrown on, since a broken connection caused by a shutdown has to surface
        // as a cancellation.
        failure = std::current_exception();
    }
    // A server that was stopped or replaced meanwhile takes its answer, or
    // its broken connection, with it: the request was superseded, not failed.
    if (!self || !m_generation.isCurrent(generation))
        throw CancellationError();
    if (failure)
        std::rethrow_exception(failure);
    // A cancel that arrives together with the answer wins over the text.
    cancel.throwIfCancelled();
    co_return text;
}

} // namespace olvarin
