#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/FileDescriptor.h"
#include "engine/EngineFiles.h"
#include "voicetests/TestRecording.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

// Transcribes saved takes with both comparison models, one model after the
// other, each on a short-lived speech server of its own on 127.0.0.1:18081
// (never the dictation engine's server). Every result carries the
// fingerprints of the audio, the model, its projector and the server
// program. Confined to the main thread; hashing and the wait for a server to
// exit happen elsewhere.
class ModelComparison {
public:
    struct Model {
        QString label;
        QString folder;
        QString modelFile;
        QString projectorFile;
    };

    static constexpr int port = 18081;
    static constexpr int readinessAttempts = 240;
    static constexpr std::chrono::milliseconds readinessInterval{500};
    static constexpr std::chrono::milliseconds probeTime{1000};
    static constexpr qint64 probeAnswerBytes = 64 << 10;
    static constexpr int exitPolls = 60;
    static constexpr std::chrono::milliseconds exitPollInterval{50};

    static const std::vector<Model>& models();
    static QString decoding();
    static QUrl endpoint();
    static QString logFileName() { return QStringLiteral("olvarin-comparison.log"); }

    using AudioPath = std::function<QString(const QUuid&)>;
    using Progress = std::function<void(const QString&)>;
    using ResultStep = std::function<QCoro::Task<void>(QUuid, TestResult)>;

    ModelComparison(QString root, Clock& clock);
    ~ModelComparison();

    const QString& root() const { return m_root; }

    // Both models through all takes, in the given order. Throws EngineError
    // (missing file, server stopped or slow, changed audio, file errors),
    // CancellationError, or what the result step threw; the server is
    // stopped before it returns or throws.
    QCoro::Task<void> run(std::vector<TestRecording> samples, AudioPath audio, Progress progress,
                          ResultStep result, CancellationToken cancel);

    // Asks a running server to stop, so that a request in flight fails at
    // once.
    void terminateServer();
    // The running server's process id.
    std::optional<qint64> serverProcessId() const;

private:
    QCoro::Task<void> launch(QString binary, QString model, QString projector, QString alias,
                             CancellationToken cancel);
    QCoro::Task<bool> isReady(QString alias);
    QCoro::Task<void> reap();
    QCoro::Task<void> cleanUp(std::exception_ptr failure);
    bool isRunning() const;
    QString logPath() const;
    // Says which file is missing, where the runtime folder is and what the
    // comparison needs there.
    QString missingFileMessage(const QString& missing) const;

    const QString m_root;
    Clock& m_clock;
    const std::unique_ptr<QNetworkAccessManager> m_session;
    std::unique_ptr<QProcess> m_process;
    std::optional<FileDescriptor> m_log;
    std::optional<QString> m_keyFile;
    QString m_key;
    QString m_temporary;
};

} // namespace olvarin
