/*
 * Runs a local speech server for one model after the other and sends it each take. run checks and
 * hashes the files, then has launch start a server and wait until isReady accepts it, transcribes
 * the takes in order and awaits the result step after each. The process, key file and log are
 * members that belong to the current server: launch fills them and reap clears them, also after a
 * failure, before the next model starts. Cancellation is noticed where the token is checked
 * between waits, and terminateServer cuts short a request that would otherwise hold the run up.
 */
#include "voicetests/ModelComparison.h"

#include "core/AppPaths.h"
#include "core/BlockingWork.h"
#include "core/HttpExchange.h"
#include "core/UserMessage.h"
#include "core/Uuid.h"
#include "engine/ServerProcess.h"
#include "engine/SpeechClient.h"
#include "voicetests/FileHash.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <qcoro/qcoroprocess.h>
#include <sys/wait.h>

namespace olvarin {

namespace {

QCoro::Task<QString> hash(QString path)
{
    // The path is captured by copy, because the work runs apart from this coroutine.
    auto hashing = runInBackground([path] { return fileSHA256(path); });
    co_return co_await std::move(hashing);
}

double secondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

const std::vector<ModelComparison::Model>& ModelComparison::models()
{
    static const std::vector<Model> list = {
        {QStringLiteral("Qir 0.6B Q8"), QStringLiteral("qir"), QStringLiteral("Qir-0.6B-Q8_0.gguf"),
         QStringLiteral("mmproj-Qir-0.6B-Q8_0.gguf")},
        {QStringLiteral("Qir 1.7B Q8"), QStringLiteral("qir-1.7b"), QStringLiteral("Qir-1.7B-Q8_0.gguf"),
         QStringLiteral("mmproj-Qir-1.7B-Q8_0.gguf")},
    };
    return list;
}

QString ModelComparison::missingFileMessage(const QString& missing) const
{
    QStringList needed;
    for (const Model& model : models()) {
        needed << model.folder + QLatin1Char('/') + model.modelFile
               << model.folder + QLatin1Char('/') + model.projectorFile;
    }
    // Two models with two files each make four names: three are joined by commas and the last one
    // follows “and”.
    const QString last = needed.takeLast();
    // One arg call fills all four places in a single pass, so a percent sign in a folder name is
    // not taken for a place marker.
    return QStringLiteral("%1 is missing. The comparison uses the speech engine’s runtime folder, %2, and "
                          "needs %3 and %4 there. Add them, then compare again.")
        .arg(missing, m_root, needed.join(QStringLiteral(", ")), last);
}

// run copies this text into each result as a record and takes no setting from it.
QString ModelComparison::decoding()
{
    return QStringLiteral("temperature=0; seed=42; max_tokens=1024; context=4096; no prompt/cleanup");
}

QUrl ModelComparison::endpoint()
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port));
}

ModelComparison::ModelComparison(QString root, Clock& clock)
    : m_root(std::move(root)), m_clock(clock), m_session(SpeechClient::localSession())
{
}

// A destructor cannot await reap, so a server still alive is killed outright and waited for by
// blocking, for at most one second. A key file is left here only when a launch did not get as far
// as removing it.
ModelComparison::~ModelComparison()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    if (m_keyFile)
        engineFiles::removeFile(*m_keyFile);
}

QString ModelComparison::logPath() const
{
    return m_temporary + QLatin1Char('/') + logFileName();
}

bool ModelComparison::isRunning() const
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    // QProcess learns of an exit only when its notifier runs; a child that
    // has just exited is seen here at once, without reaping it.
    siginfo_t info{};
    // A failed call, for instance because the child has already been reaped, says nothing new, so
    // the state QProcess reported stands.
    if (::waitid(P_PID, id_t(m_process->processId()), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    // With WNOHANG the call also succeeds when no exit is pending; si_pid then stays zero, which
    // means the server still runs.
    return info.si_pid == 0;
}

std::optional<qint64> ModelComparison::serverProcessId() const
{
    if (!isRunning())
        return std::nullopt;
    return m_process->processId();
}

// Only sends the request to stop. The process object stays in place, and reap waits for the exit
// and releases it.
void ModelComparison::terminateServer()
{
    if (isRunning())
        m_process->terminate();
}

QCoro::Task<void> ModelComparison::run(std::vector<TestRecording> samples, AudioPath audio, Progress progress,
                                       ResultStep result, CancellationToken cancel)
{
    const QString binary = m_root + QStringLiteral("/llama/llama-server");
    const auto path = [&](const Model& model, const QString& file) {
        return m_root + QLatin1Char('/') + model.folder + QLatin1Char('/') + file;
    };
    // The files of both models are checked before any hashing, so that a gap in the second model
    // does not show up only after the first has run through all takes.
    for (const Model& model : models()) {
        for (const QString& file : {model.modelFile, model.projectorFile}) {
            if (!QFileInfo::exists(path(model, file)))
                throw EngineError(missingFileMessage(model.folder + QLatin1Char('/') + file));
        }
    }

    progress(QStringLiteral("Verifying local model files…"));
    // Both models run on the same server program, so one hash serves every result.
    auto hashingRuntime = hash(binary);
    const QString runtimeSHA256 = co_await std::move(hashingRuntime);

    for (const Model& model : models()) {
        cancel.throwIfCancelled();
        auto hashingModel = hash(path(model, model.modelFile));
        const QString modelSHA256 = co_await std::move(hashingModel);
        auto hashingProjector = hash(path(model, model.projectorFile));
        const QString projectorSHA256 = co_await std::move(hashingProjector);
        cancel.throwIfCancelled();

        progress(QStringLiteral("Loading ") + model.label + QStringLiteral("…"));
        // A new name for each launch lets isReady tell this server from another one that may be
        // answering on the same port.
        const QString alias = QStringLiteral("olvarin-test-") + uuidText(newUuid());
        // co_await is not allowed in a catch block, so the failure is stored, the server is reaped
        // below and the exception is thrown again after that.
        std::exception_ptr failure;
        try {
            auto launching =
                launch(binary, path(model, model.modelFile), path(model, model.projectorFile), alias, cancel);
            co_await std::move(launching);
            const qsizetype count = qsizetype(samples.size());
            for (qsizetype k = 0; k < count; ++k) {
                const TestRecording& take = samples[size_t(k)];
                cancel.throwIfCancelled();
                const QString file = audio(take.id);
                // The audio is hashed before and after the request and compared with the hash
                // saved with the take, so a result is stored only when both match. Both hashes lie
                // outside the timed span.
                auto before = hash(file);
                if (co_await std::move(before) != take.audioSHA256)
                    throw EngineError(QStringLiteral("A test audio file changed. Comparison stopped to avoid "
                                                     "comparing different recordings."));
                progress(model.label + QStringLiteral(" · Recording ") + QString::number(k + 1) +
                         QStringLiteral(" of ") + QString::number(count));

                QElapsedTimer timer;
                timer.start();
                std::optional<QString> text;
                std::optional<QString> error;
                // Set when the request broke in transport. An EngineError also becomes the
                // result's error text but does not trigger the short wait for the server's exit.
                bool unanswered = false;
                try {
                    auto transcribing = SpeechClient::transcribe(file, endpoint(), alias, m_key, std::nullopt,
                                                                 *m_session, m_clock, cancel);
                    text = co_await std::move(transcribing);
                } catch (const CancellationError&) {
                    throw;
                } catch (const EngineError& engineError) {
                    error = userMessage(engineError);
                } catch (const TransportError& transportError) {
                    error = userMessage(transportError);
                    unanswered = true;
                }
                // This comes before the error is looked at: cancelling also stops the server, and
                // the request that fails through it must not be stored as the model's result.
                cancel.throwIfCancelled();
                if (error) {
                    // A server that died takes its requests with it: a
                    // failed result would replace an earlier good result of
                    // this model, so the run ends here instead. A request
                    // left without an answer gives the exit a moment to
                    // show.
                    if (unanswered && isRunning()) {
                        auto settling =
                            qCoro(m_process.get()).waitForFinished(std::chrono::milliseconds(300));
                        co_await std::move(settling);
                    }
                    cancel.throwIfCancelled();
                    if (!isRunning())
                        throw EngineError(QStringLiteral("The comparison engine stopped. Check ") +
                                          logPath() + QStringLiteral(", and make sure port 18081 is free."));
                }
                const double seconds = secondsSince(timer);

                auto after = hash(file);
                if (co_await std::move(after) != take.audioSHA256)
                    throw EngineError(QStringLiteral("Test audio changed during comparison."));
                TestResult made{.model = model.label,
                                .text = text,
                                .error = error,
                                .seconds = seconds,
                                .createdAt = ReferenceDate::fromDateTime(m_clock.now()),
                                .audioSHA256 = take.audioSHA256,
                                .modelSHA256 = modelSHA256,
                                .projectorSHA256 = projectorSHA256,
                                .runtimeSHA256 = runtimeSHA256,
                                .decoding = decoding()};
                // The next take waits until this result has been handled, so results arrive in the
                // order of the takes; an exception from the step ends the run.
                auto storing = result(take.id, std::move(made));
                co_await std::move(storing);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Reaping follows success as well, because the next model's server needs the same port.
        auto reaping = reap();
        co_await std::move(reaping);
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Starts the server and returns once it answers under the alias. On a throw it leaves its members
// as they are, and run calls reap to clear them.
QCoro::Task<void> ModelComparison::launch(QString binary, QString model, QString projector, QString alias,
                                          CancellationToken cancel)
{
    m_temporary = appPaths::requirePrivateTemporaryFolder();
    m_key = uuidText(newUuid()) + uuidText(newUuid());
    const QString keyFile =
        m_temporary + QStringLiteral("/olvarin-comparison-") + uuidText(newUuid()) + QStringLiteral(".key");
    if (!engineFiles::createPrivateFile(keyFile, m_key.toUtf8()))
        throw EngineError(QStringLiteral("Couldn’t prepare the comparison engine: ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
    // Noted as soon as the file exists, so that reap or the destructor removes it whatever fails
    // from here on.
    m_keyFile = keyFile;

    m_log = engineFiles::openEmptyLog(logPath());

    std::unique_ptr<QProcess> process =
        makeServerProcess({.program = binary,
                           .port = port,
                           .alias = alias,
                           .keyFile = keyFile,
                           .model = model,
                           .projector = projector,
                           .configurationFolder = engineFiles::emptyConfigurationFolder(
                               m_temporary, QStringLiteral("comparison-configuration")),
                           .logFd = m_log->fd()});
    QProcess* starting = process.get();
    auto started = qCoro(starting).start();
    const bool ok = co_await std::move(started);
    if (!ok)
        throw EngineError(process->errorString());
    // The process becomes a member only after it has started, so a program that cannot start
    // leaves reap no process to stop. The cancel check comes after the move, since a server
    // already started must be within reap's reach.
    m_process = std::move(process);
    cancel.throwIfCancelled();

    // Each round checks that the server lives, probes it and then pauses. The pauses alone add up
    // to 240 × 500 ms, or two minutes; probes that use their full second can stretch this to about
    // six. An exit ends the wait at once.
    for (int probe = 0;; ++probe) {
        if (!isRunning())
            throw EngineError(QStringLiteral("The comparison engine stopped. Check ") + logPath() +
                              QStringLiteral(", and make sure port 18081 is free."));
        auto probing = isReady(alias);
        if (co_await std::move(probing))
            break;
        auto pausing = m_clock.sleep(readinessInterval, cancel);
        co_await std::move(pausing);
        if (probe == readinessAttempts - 1)
            throw EngineError(QStringLiteral("The comparison engine took too long to start. Check ") +
                              logPath() + QLatin1Char('.'));
        cancel.throwIfCancelled();
    }
    // The server has read its key; nothing else needs the file.
    engineFiles::removeFile(*std::exchange(m_keyFile, std::nullopt));
}

QCoro::Task<bool> ModelComparison::isReady(QString alias)
{
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/models").arg(port));
    request.headers = {{"Authorization", "Bearer " + m_key.toUtf8()}};
    request.timeout = probeTime;
    request.maxBodyBytes = probeAnswerBytes;
    auto probing = performHttp(*m_session, request, m_clock);
    HttpResponse reply;
    try {
        reply = co_await std::move(probing);
    } catch (const TransportError&) {
        // A probe that outlasts its time is one more "not yet".
        co_return false;
    }
    // An error status or an answer over 64 KiB counts as not ready, and launch probes again.
    if (reply.status != 200 || reply.bodyTooLarge)
        co_return false;
    // The alias shows that the answer names this launch's model; the process is checked again
    // because it may have exited during the probe.
    co_return listsAlias(reply.body, alias) && isRunning();
}

// Stops the server in steps: a polite request, up to 60 × 50 ms or three seconds to exit, then a
// kill with up to ten seconds more. Without a process it only clears the key file and the log, so
// it also suits a launch that failed early.
QCoro::Task<void> ModelComparison::reap()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            // The finished signal or the end of the polls, whichever comes
            // first; the main thread never blocks on the child.
            auto waiting = qCoro(m_process.get()).waitForFinished(exitPollInterval * exitPolls);
            const bool exited = co_await std::move(waiting);
            // The state is read again because the process may have ended even though the wait
            // reported no exit.
            if (!exited && m_process->state() != QProcess::NotRunning) {
                m_process->kill();
                auto killed = qCoro(m_process.get()).waitForFinished(std::chrono::seconds(10));
                co_await std::move(killed);
            }
        }
        m_process.reset();
    }
    // Still set only when launch ended before the server was ready. The exchange empties the
    // member, so the destructor does not remove the file a second time.
    if (m_keyFile)
        engineFiles::removeFile(*std::exchange(m_keyFile, std::nullopt));
    // The log descriptor was handed to the server and is closed last, after the process object is
    // gone.
    m_log.reset();
}

} // namespace olvarin
