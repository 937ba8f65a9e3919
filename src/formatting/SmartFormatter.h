#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/HttpExchange.h"
#include "formatting/DeviceTokenFile.h"
#include "formatting/PolishService.h"
#include "formatting/SharedOutcome.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace olvarin {

class Settings;

// The optional "Polish" step of a dictation: sends a transcript and the
// user's vocabulary to the backend (or, in the direct mode, to the language
// model provider) and returns the text to use, with a note whenever the
// original is kept. Holds the device token in memory, runs the one start-up,
// tracks every request in flight and publishes its state for the settings.
class SmartFormatter : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The user-readable reason while the status is unavailable, else empty.
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    enum class Status { off, starting, ready, unavailable };
    Q_ENUM(Status)

    struct State {
        Status status = Status::off;
        QString message;
        bool operator==(const State& other) const
        {
            return status == other.status && (status != Status::unavailable || message == other.message);
        }
        static State unavailable(QString message) { return {Status::unavailable, std::move(message)}; }
    };

    struct Result {
        QString text;
        std::optional<QString> note;
        bool operator==(const Result&) const = default;
    };

    static inline const QString enabledKey = QStringLiteral("smartFormattingEnabled");
    static constexpr qsizetype maximumTranscriptBytes = 6000;

    // The direct mode provider's OpenAI-compatible interface.
    static QUrl defaultDirectEndpoint();

    // Without a session the formatter makes its own (no cookies, no cache,
    // redirects refused). The direct endpoint matters only in the direct mode.
    SmartFormatter(Settings& defaults, Clock& clock, PolishService service, DeviceTokenFile tokenFile,
                   QNetworkAccessManager* session = nullptr, QUrl directEndpoint = defaultDirectEndpoint(),
                   QObject* parent = nullptr);
    ~SmartFormatter() override;

    const State& state() const { return m_state; }
    Status status() const { return m_state.status; }
    QString message() const { return m_state.message; }

    bool enabled() const { return m_enabled; }
    // Always writes the setting; switching off shuts the formatter down.
    void setEnabled(bool enabled);

    const PolishService& service() const { return m_service; }
    // "Groq" in the direct mode, "Polish" otherwise.
    QString serviceName() const;

    // Starts up once: loads the stored device token or registers the device
    // (direct mode: checks the API key). Never fails; the outcome is the
    // state. root is the folder that may hold the direct mode's key file.
    QCoro::Task<void> prepare(QString root = {}, bool forComparison = false, CancellationToken cancel = {});

    // The polished text, or the text unchanged with a note saying why. Throws
    // only CancellationError: when cancel is raised or shutdown voids the call.
    QCoro::Task<Result> format(QString text, QStringList vocabulary, bool forComparison = false,
                               CancellationToken cancel = {});

    // Voids every start-up and request in flight, forgets the credentials in
    // memory (the token file stays) and returns to off.
    void shutdown();

    qsizetype requestsInFlight() const { return qsizetype(m_inFlight.size()); }

signals:
    void stateChanged();
    void enabledChanged();

private:
    struct Startup {
        CancellationSource cancel;
        SharedOutcome<bool> finished;
    };

    void setState(State state);
    QCoro::Task<void> connectService(QString root, QUuid generation, CancellationToken cancel);
    // The stored token or a new registration; with refused, a replacement for
    // that token (PolishBackend::deviceToken).
    QCoro::Task<QString> registerDevice(QUrl base, std::optional<QString> refused, CancellationToken cancel);
    template <typename T, typename Work> QCoro::Task<T> tracked(Work work, CancellationToken cancel);
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel);
    QCoro::Task<QString> backendPolish(QString text, QStringList vocabulary, QUrl base,
                                       CancellationToken cancel);
    QCoro::Task<void> runStartup(std::shared_ptr<Startup> startup, QString root, QUuid generation);

    // Direct mode.
    HttpRequest makeRequest(const QString& path, const QString& key) const;
    static void checkStatus(const HttpResponse& response);
    QString lookUpApiKey(const QString& root) const;
    QCoro::Task<void> connectDirect(QString root, QUuid generation, CancellationToken cancel);
    QCoro::Task<QString> directPolish(QString text, QStringList vocabulary, CancellationToken cancel);

    Settings& m_defaults;
    Clock& m_clock;
    std::unique_ptr<QNetworkAccessManager> m_ownSession;
    QNetworkAccessManager& m_session;
    const PolishService m_service;
    const DeviceTokenFile m_tokenFile;
    const QUrl m_endpoint;

    State m_state;
    bool m_enabled = true;
    std::shared_ptr<Startup> m_startup;
    std::map<QUuid, std::shared_ptr<CancellationSource>> m_inFlight;
    Generation m_generation;
    std::optional<QString> m_apiKey;
    std::optional<QString> m_deviceToken;
};

} // namespace olvarin
