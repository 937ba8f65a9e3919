#pragma once

#include "LedgerWriter.h"
#include "SharedTake.h"
#include "TakeCopies.h"

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/HttpExchange.h"
#include "formatting/DeviceTokenFile.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QNetworkAccessManager;

namespace olvarin {

class PolishService;
class Settings;

// The opt-in channel that gives recordings, what was recognised and
// delivered, and later corrections to the maker's backend to improve
// recognition of Burmese speech, and asks the backend to delete everything
// this computer shared. Practice takes of the onboarding wait for the answer
// to the sharing question. Without a backend it is unavailable and touches
// neither the network nor any file. Confined to the main thread; every
// failure is silent except the answer of deleteShared().
class ImprovementSharing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session owns the one sharing service.")
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool asked READ asked NOTIFY askedChanged)
    // Practice takes waiting for the answer.
    Q_PROPERTY(int heldCount READ heldCount NOTIFY heldChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    // The sentence of the practice being dictated; empty outside practice.
    Q_PROPERTY(QString practicePrompt READ practicePromptText WRITE setPracticePromptText NOTIFY
                   practicePromptChanged)
public:
    using Kind = SharedTakeKind;
    using Take = SharedTake;
    using Link = SharedLink;

    static constexpr std::chrono::seconds uploadTimeout{60};
    static constexpr std::chrono::seconds requestTimeout{30};
    static inline const QString consentVersion = QStringLiteral("improve-v4-2026-11-19");

    struct Places {
        // The folder of copies; "improve" in the private temporary folder.
        std::optional<QString> copies;
        // The ledger; "shared-recordings.json" in the application folder.
        std::optional<QString> ledger;
    };

    // session: the network session of every exchange; a backend session is
    // made when none is given.
    ImprovementSharing(Settings& settings, Clock& clock, const PolishService& service,
                       DeviceTokenFile tokenFile, Places places = {},
                       QNetworkAccessManager* session = nullptr, QObject* parent = nullptr);
    ~ImprovementSharing() override;

    static QString standardLedgerPath();

    // The multipart upload of one take, with the interface language as the
    // backend receives it ("my" or "en"). Throws EngineError when the copy
    // cannot be read. Safe on any thread.
    static HttpRequest uploadRequest(const Take& take, const QUrl& base, const QString& token,
                                     const QString& uiLanguage = currentUiLanguage());
    // "my" while the interface is in Burmese, otherwise "en". Main thread only.
    static QString currentUiLanguage();
    static HttpRequest correctionRequest(const QUrl& base, const QString& token, const QString& recording,
                                         const QString& text);
    static HttpRequest deletionRequest(const QUrl& base, const QString& token);

    bool available() const { return m_base.has_value(); }
    bool enabled() const { return m_enabled; }
    bool asked() const { return m_asked; }
    const std::vector<Take>& held() const { return m_held; }
    int heldCount() const { return int(m_held.size()); }
    bool deleting() const { return m_deleting; }
    const std::vector<Link>& ledger() const { return m_ledger; }
    const std::optional<QString>& practicePrompt() const { return m_practicePrompt; }
    void setPracticePrompt(std::optional<QString> prompt);
    QString practicePromptText() const { return m_practicePrompt.value_or(QString()); }
    void setPracticePromptText(const QString& prompt);

    // A finished take. The recording is kept before this returns, so the
    // caller may delete or move it at once, but must not change it; the
    // upload runs afterwards.
    void capture(const QString& audio, const std::optional<QUuid>& entry,
                 const std::optional<QString>& prompt, const QString& recognized,
                 const std::optional<QString>& finalText);
    // The user's new text of a history entry.
    void correct(const QUuid& entry, const QString& text);
    // The answer to the sharing question, and the sharing switch.
    Q_INVOKABLE void answer(bool share);
    // Asks the backend to delete everything this computer shared, after the
    // uploads running now; true when it confirmed. Uploads of takes captured
    // meanwhile start after it.
    QCoro::Task<bool> deleteShared();
    // deleteShared() for views: the outcome arrives as deletionFinished.
    Q_INVOKABLE void requestDeletion();

signals:
    void enabledChanged();
    void askedChanged();
    void heldChanged();
    void deletingChanged();
    void practicePromptChanged();
    void deletionFinished(bool confirmed);

private:
    // Coroutines waiting until the service wakes them.
    class Waiters {
    public:
        auto wait()
        {
            struct Awaiter {
                Waiters& waiters;
                bool await_ready() const { return false; }
                void await_suspend(std::coroutine_handle<> handle) { waiters.m_handles.push_back(handle); }
                void await_resume() const {}
            };
            return Awaiter{*this};
        }
        void wake();

    private:
        std::vector<std::coroutine_handle<>> m_handles;
    };

    class Busy;
    enum class Upload { failed, accepted };
    struct UploadOutcome {
        Upload result = Upload::failed;
        std::optional<QString> recording;
    };

    void setEnabled(bool enabled);
    void setDeleting(bool deleting);
    QCoro::Task<void> send(std::vector<Take> takes);
    QCoro::Task<void> sendFix(QString text, QString recording);
    QCoro::Task<bool> runDeletion();
    QCoro::Task<UploadOutcome> upload(const Take& take);
    // How a request travels: through the session, which sends it again when
    // its connection closes before an answer, or exactly once on its own.
    enum class Sending { session, once };
    // The response to a request made with a device token, with one renewal
    // of a refused token.
    QCoro::Task<HttpResponse> withDeviceToken(std::function<QCoro::Task<HttpRequest>(QString)> request,
                                              Sending sending = Sending::session);
    // The upload of a take, read and built on a worker thread: a long take
    // would hold up the main thread.
    static QCoro::Task<HttpRequest> buildUpload(Take take, QUrl base, QString token, QString uiLanguage);
    void discard(const std::vector<Take>& takes);
    void remember(Link link);
    void saveLedger();
    // Resumes once the ledger's file holds what saveLedger() handed over;
    // throws CancellationError when the service goes away meanwhile.
    QCoro::Task<void> ledgerSaved();
    // Resumes after the running deletion, if any; throws CancellationError
    // when the service goes away meanwhile.
    QCoro::Task<void> afterDeletion();

    Settings& m_settings;
    Clock& m_clock;
    std::optional<QUrl> m_base;
    std::unique_ptr<QNetworkAccessManager> m_ownSession;
    QNetworkAccessManager* m_session;
    DeviceTokenFile m_tokenFile;
    TakeCopies m_copies;
    QString m_ledgerPath;
    std::vector<Link> m_ledger;
    LedgerWriter m_ledgerWriter;
    // The last state of the ledger handed to the writer.
    quint64 m_ledgerState = 0;
    std::map<QUuid, QString> m_pendingFixes;
    std::multiset<QUuid> m_uploading;
    std::vector<Take> m_held;
    std::optional<QString> m_practicePrompt;
    bool m_enabled = false;
    bool m_asked = false;
    bool m_deleting = false;
    int m_sending = 0;
    Waiters m_sendsSettled;
    Waiters m_deletionEnded;
    Waiters m_ledgerWritten;
    CancellationSource m_shutdown;
};

} // namespace olvarin
