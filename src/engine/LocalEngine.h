#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/FileDescriptor.h"
#include "engine/EngineFiles.h"
#include "engine/RuntimeFolder.h"
#include "platform/processes/ProcessProbe.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

struct LocalEngineOptions {
    // A runtime folder to try before all others.
    std::optional<QString> root;
    // A port to use instead of a free one.
    std::optional<int> port;
    Installation installation = Installation::current();
};

// Owns the local speech server: finds its runtime folder, stops servers an
// earlier run left behind, launches it on a free loopback port with a
// one-time key, waits until its model is loaded, watches it, stops it, and
// sends it recordings to transcribe. Lives on the main thread.
class LocalEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
public:
    // starting also covers an engine not started yet, or shut down.
    enum class Status { starting, ready, failed };
    Q_ENUM(Status)

    struct State {
        Status status = Status::starting;
        QString message; // for failed only
        bool operator==(const State&) const = default;

        static State starting() { return {}; }
        static State ready() { return {Status::ready, {}}; }
        static State failed(QString message) { return {Status::failed, std::move(message)}; }
    };

    using Options = LocalEngineOptions;

    static constexpr int readinessAttempts = 240;
    static constexpr std::chrono::milliseconds readinessInterval{500};
    static constexpr std::chrono::milliseconds probeTime{1000};
    static constexpr qint64 probeAnswerBytes = 64 << 10;
    static QString modelName() { return QStringLiteral("olvarin-qir-0.6b-q8"); }

    LocalEngine(Clock& clock, platform::ProcessProbe& processes, Options options = {},
                QObject* parent = nullptr);
    ~LocalEngine() override;

    State state() const { return m_state; }
    Status status() const { return m_state.status; }
    QString failureMessage() const { return m_state.message; }

    // Launches the server (or re-attaches to a running one) and waits until
    // it is ready. Never throws: every outcome ends up in state(). A start
    // while another is under way returns at once.
    QCoro::Task<void> start(CancellationToken cancel = {});

    // The first folder that holds the server and its model files.
    std::optional<QString> runtimeRoot() const;

    // Stops the server without waiting for it and makes every pending step
    // of an earlier start or transcription drop its result.
    void shutdown();

    // The transcript of a WAV recording. Fails at once with EngineError while
    // the engine is not ready; an answer that arrives after a shutdown or
    // restart ends as CancellationError.
    QCoro::Task<QString> transcribe(QString recording, std::optional<QString> context = {},
                                    CancellationToken cancel = {});

    // Where the current server listens, while one is meant to run.
    std::optional<QUrl> baseUrl() const { return m_baseUrl; }
    // The process id of the current server, while one runs.
    std::optional<qint64> serverProcessId() const;

signals:
    void stateChanged();

private:
    void setState(State state);
    bool isRunning() const;
    // Steps that run without suspending: from the folder search to the
    // launched child. keyFile is set as soon as the key file exists.
    void launch(const QUuid& generation, std::optional<QString>& keyFile);
    void watchForExit(QProcess* process, const QUuid& generation);
    void retire(QProcess* process);
    // The message followed by the last line of the server's log.
    QString withLogEnding(const QString& message) const;
    QCoro::Task<void> waitUntilReady(QUuid generation, CancellationToken cancel);
    QCoro::Task<bool> isReady();

    Clock& m_clock;
    platform::ProcessProbe& m_processes;
    State m_state;
    QProcess* m_process = nullptr;
    std::optional<FileDescriptor> m_log;
    // The log of the server launched last.
    std::optional<QString> m_logPath;
    bool m_starting = false;
    Generation m_generation;
    QString m_token;
    std::optional<QUrl> m_baseUrl;
    std::optional<QString> m_pidPath;
    const Options m_options;
    const std::unique_ptr<QNetworkAccessManager> m_session;
};

} // namespace olvarin
