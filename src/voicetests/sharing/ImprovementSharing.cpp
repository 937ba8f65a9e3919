/*
 * Shares voice takes with the polish backend once the user agrees, sends later corrections of
 * their texts, and deletes on request what was shared. A take goes from capture(), which copies
 * its audio, to send(), which uploads it and notes the returned recording id in a ledger; practice
 * takes stop in between until answer() is called. correct() finds the recording through that
 * ledger, or queues its text while the upload still runs. Sending and deletion exclude each other:
 * a deletion lets counted exchanges finish while new ones wait for its end. Coroutines waiting on
 * a Waiters list are resumed by wake(), and m_shutdown ends them with the object.
 */
#include "ImprovementSharing.h"

#include "SharingLedger.h"

#include "core/AppPaths.h"
#include "core/BlockingWork.h"
#include "core/EngineError.h"
#include "core/Settings.h"
#include "formatting/OneShotHttp.h"
#include "formatting/PolishBackend.h"
#include "formatting/PolishService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <qcoro/qcorofuture.h>

namespace olvarin {

namespace {
// Both settings default to false, so only the second one tells a user who declined from one who
// has not answered yet.
const QString sharingKey = QStringLiteral("improveSharing");
const QString askedKey = QStringLiteral("improveAsked");

// Gives a request that is already complete the coroutine type withDeviceToken() expects from its
// builder.
QCoro::Task<HttpRequest> readyRequest(HttpRequest request)
{
    co_return request;
}
} // namespace

// Resumes the waiting coroutines one after another, before wake() returns. The list is emptied
// first, so a coroutine that waits again while it is resumed joins the next round and does not
// disturb this loop.
void ImprovementSharing::Waiters::wake()
{
    for (const std::coroutine_handle<> handle : std::exchange(m_handles, {}))
        handle.resume();
}

// Counts a running exchange for as long as it lives, so that a deletion can
// wait until none runs.
class ImprovementSharing::Busy {
public:
    // Instances may nest: while send() passes on a queued correction, sendFix() counts a second
    // time, and only the outer end brings the counter to zero.
    explicit Busy(ImprovementSharing& sharing) : m_sharing(sharing) { ++m_sharing.m_sending; }
    ~Busy()
    {
        if (--m_sharing.m_sending == 0)
            m_sharing.m_sendsSettled.wake();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ImprovementSharing& m_sharing;
};

// A session passed in is used but not owned; without one the object makes its own and m_session
// points to that.
ImprovementSharing::ImprovementSharing(Settings& settings, Clock& clock, const PolishService& service,
                                       DeviceTokenFile tokenFile, Places places,
                                       QNetworkAccessManager* session, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock),
      m_ownSession(session ? nullptr : makeBackendSession()),
      m_session(session ? session : m_ownSession.get()), m_tokenFile(std::move(tokenFile)),
      m_copies(std::move(places.copies)), m_ledgerPath(places.ledger.value_or(standardLedgerPath())),
      m_ledgerWriter(m_ledgerPath)
{
    // For any other kind of service m_base stays empty, and capture(), correct(), sendFix() and
    // deleteShared() then return at once.
    if (service.kind() == PolishService::Kind::backend)
        m_base = service.baseUrl();
    // Without a backend nothing was ever shared: no file is read or removed.
    if (m_base)
        m_ledger = sharingLedger::read(m_ledgerPath);
    m_enabled = m_settings.boolOr(sharingKey, false);
    m_asked = m_settings.boolOr(askedKey, false);
    // Held takes are known only in memory, so audio copies left by an earlier run have no take
    // that could still send them.
    if (m_base)
        m_copies.clear();
    connect(&m_ledgerWriter, &LedgerWriter::finished, this, [this] { m_ledgerWritten.wake(); });
}

ImprovementSharing::~ImprovementSharing()
{
    // Every exchange and every waiting task ends without touching the service.
    m_shutdown.cancel();
    // The token is cancelled before these wakes because each waiting loop checks it right after
    // resuming. Woken without it, a loop would find its condition unchanged and wait again.
    m_deletionEnded.wake();
    m_sendsSettled.wake();
    m_ledgerWritten.wake();
}

QString ImprovementSharing::standardLedgerPath()
{
    return appPaths::applicationFolder() + QStringLiteral("/shared-recordings.json");
}

void ImprovementSharing::setPracticePrompt(std::optional<QString> prompt)
{
    if (prompt == m_practicePrompt)
        return;
    m_practicePrompt = std::move(prompt);
    emit practicePromptChanged();
}

void ImprovementSharing::setPracticePromptText(const QString& prompt)
{
    setPracticePrompt(prompt.isEmpty() ? std::nullopt : std::optional<QString>(prompt));
}

void ImprovementSharing::setEnabled(bool enabled)
{
    // Written even when the value stays the same, so that a first answer of no is stored although
    // false is also the default.
    m_settings.setValue(sharingKey, enabled);
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void ImprovementSharing::setDeleting(bool deleting)
{
    if (deleting == m_deleting)
        return;
    m_deleting = deleting;
    emit deletingChanged();
}

void ImprovementSharing::capture(const QString& audio, const std::optional<QUuid>& entry,
                                 const std::optional<QString>& prompt, const QString& recognized,
                                 const std::optional<QString>& finalText)
{
    if (!m_base || recognized.isEmpty())
        return;
    if (prompt) {
        // Practice takes wait for the answer to the sharing question, whatever the switch says.
        const auto copy = m_copies.keep(audio);
        if (!copy)
            return;
        m_held.push_back({entry, *copy, Kind::practice, prompt, recognized, finalText});
        emit heldChanged();
        return;
    }
    if (!m_enabled)
        return;
    const auto copy = m_copies.keep(audio);
    if (!copy)
        return;
    // Entered before the upload starts, so that a correction arriving before the recording id is
    // known gets queued instead of dropped.
    if (entry)
        m_uploading.insert(*entry);
    // The task runs on after the returned object is dropped; its takes are a by-value parameter
    // and live in the coroutine itself.
    send({{entry, *copy, Kind::dictation, std::nullopt, recognized, finalText}});
}

void ImprovementSharing::correct(const QUuid& entry, const QString& text)
{
    if (!m_base || !m_enabled || text.isEmpty())
        return;
    if (m_deleting) {
        // Decided again once the deletion has settled what is still shared.
        [](ImprovementSharing* self, QUuid entry, QString text) -> QCoro::Task<void> {
            // The lambda captures nothing and takes its values as parameters, since captures would
            // vanish with the lambda object at the end of the statement while the coroutine still
            // waits.
            try {
                auto waiting = self->afterDeletion();
                co_await waiting;
            } catch (const CancellationError&) {
                co_return;
            }
            self->correct(entry, text);
        }(this, entry, text);
        return;
    }
    // Searched from the back: when an entry has several links, the last one in the ledger gets the
    // correction.
    for (auto link = m_ledger.rbegin(); link != m_ledger.rend(); ++link) {
        if (link->entry == entry) {
            sendFix(text, link->recording);
            return;
        }
    }
    // Only the newest text per entry is kept: corrections A and then B during one upload send B
    // alone. An entry that is neither in the ledger nor uploading was not shared, and its
    // correction is dropped.
    if (m_uploading.contains(entry))
        m_pendingFixes[entry] = text;
}

void ImprovementSharing::answer(bool share)
{
    m_settings.setValue(askedKey, true);
    if (!m_asked) {
        m_asked = true;
        emit askedChanged();
    }
    // Must come before send(), which looks at m_enabled before it passes on a queued correction.
    setEnabled(share);
    std::vector<Take> takes = std::exchange(m_held, {});
    if (!takes.empty())
        emit heldChanged();
    if (!share) {
        discard(takes);
        return;
    }
    // Corrections made while they upload wait for their recording ids.
    for (const Take& take : takes) {
        if (take.entry)
            m_uploading.insert(*take.entry);
    }
    send(std::move(takes));
}

QCoro::Task<void> ImprovementSharing::afterDeletion()
{
    // Tested again after each wake, because another deletion may have begun before this task is
    // resumed.
    while (m_deleting) {
        const CancellationToken shutdown = m_shutdown.token();
        co_await m_deletionEnded.wait();
        shutdown.throwIfCancelled();
    }
}

QCoro::Task<void> ImprovementSharing::send(std::vector<Take> takes)
{
    try {
        auto waiting = afterDeletion();
        co_await waiting;
    } catch (const CancellationError&) {
        co_return;
    }
    if (!m_base || takes.empty()) {
        discard(takes);
        co_return;
    }
    // Counted only after the wait for a deletion. Counted earlier, this task would wait for the
    // deletion while the deletion waits for the counter to reach zero.
    Busy busy(*this);
    for (const Take& take : takes) {
        // A take gets one attempt: after a failed upload the loop goes on with the next one, and
        // the copies of all takes are discarded at the end either way.
        UploadOutcome outcome;
        try {
            auto uploading = upload(take);
            outcome = co_await uploading;
        } catch (const CancellationError&) {
            co_return;
        }
        if (outcome.result == Upload::accepted && take.entry && outcome.recording) {
            remember({*take.entry, *outcome.recording});
            const auto fix = m_pendingFixes.find(*take.entry);
            // A correction queued before sharing was switched off stays unsent.
            if (fix != m_pendingFixes.end() && m_enabled) {
                // Copied and erased before the wait, since the map may change while the correction
                // is on its way and the iterator could then be invalid.
                const QString text = fix->second;
                m_pendingFixes.erase(fix);
                auto fixing = sendFix(text, *outcome.recording);
                co_await fixing;
                // sendFix() does not report how it ended, so a shutdown during it has to be asked
                // for here.
                if (m_shutdown.isCancelled())
                    co_return;
            }
        }
        // Reached after failed uploads too. One occurrence of the entry is removed, and its queued
        // correction goes only with the last: if an entry uploads twice and the first fails, the
        // text still waits for the second.
        if (take.entry) {
            if (const auto found = m_uploading.find(*take.entry); found != m_uploading.end())
                m_uploading.erase(found);
            if (!m_uploading.contains(*take.entry))
                m_pendingFixes.erase(*take.entry);
        }
    }
    // The copies go once the ledger holds their links.
    try {
        auto saving = ledgerSaved();
        co_await saving;
    } catch (const CancellationError&) {
        co_return;
    }
    discard(takes);
}

QCoro::Task<ImprovementSharing::UploadOutcome> ImprovementSharing::upload(const Take& take)
{
    // Taken before the first wait, so that the check after it needs no member of the object.
    const CancellationToken shutdown = m_shutdown.token();
    QFuture<bool> copying = m_copies.whole(take.audio);
    const bool whole = co_await copying;
    shutdown.throwIfCancelled();
    // A copy that could not be made drops the take.
    if (!whole)
        co_return UploadOutcome{};
    HttpResponse response;
    try {
        // Sent once even when the connection closes before the answer: the
        // backend would store the recording twice.
        auto exchange = withDeviceToken(
            [&take, base = *m_base, language = currentUiLanguage()](QString token) {
                // Called once per token: after a refusal the upload is built anew with the next
                // token.
                return buildUpload(take, base, std::move(token), language);
            },
            Sending::once);
        response = co_await exchange;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // No token, no readable copy, or no answer: the take is skipped.
        co_return UploadOutcome{};
    }
    if (response.status != 201)
        co_return UploadOutcome{};
    // Without an entry no correction can refer to the recording, so its id is not needed.
    if (!take.entry)
        co_return UploadOutcome{Upload::accepted, std::nullopt};
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonValue id = document.object().value(QStringLiteral("id"));
    // The id goes into the ledger and later into correction requests, so an answer without a
    // well-formed one counts as a failed upload and leaves no link.
    if (!document.isObject() || !id.isString() || !isRecordingId(id.toString()))
        co_return UploadOutcome{};
    co_return UploadOutcome{Upload::accepted, id.toString()};
}

QCoro::Task<HttpRequest> ImprovementSharing::buildUpload(Take take, QUrl base, QString token,
                                                         QString uiLanguage)
{
    // The worker refers to this coroutine's own parameters, which stay alive because the coroutine
    // is suspended until the work is done.
    auto building = runInBackground([&] { return uploadRequest(take, base, token, uiLanguage); });
    co_return co_await std::move(building);
}

// Sends the request with the device token and, if that is refused, once more with another. A first
// 401 stores the token in refused, which is handed to deviceToken() in the second round; whatever
// the second answer is, even 401, goes to the caller. Failures to get a token, build or send are
// thrown.
QCoro::Task<HttpResponse>
ImprovementSharing::withDeviceToken(std::function<QCoro::Task<HttpRequest>(QString)> request, Sending sending)
{
    const CancellationToken cancel = m_shutdown.token();
    std::optional<QString> refused;
    for (;;) {
        auto obtaining =
            PolishBackend::deviceToken(*m_base, *m_session, m_tokenFile, refused, m_clock, cancel);
        const QString token = co_await obtaining;
        auto building = request(token);
        HttpRequest built = co_await std::move(building);
        cancel.throwIfCancelled();
        auto exchange = sending == Sending::once ? performHttpOnce(std::move(built), m_clock, cancel)
                                                 : performHttp(*m_session, std::move(built), m_clock, cancel);
        HttpResponse response = co_await exchange;
        if (response.status != 401 || refused)
            co_return response;
        refused = token;
    }
}

QCoro::Task<void> ImprovementSharing::sendFix(QString text, QString recording)
{
    if (!m_base)
        co_return;
    // Corrections never register the device: without a stored token they are lost.
    const auto token = m_tokenFile.load();
    if (!token)
        co_return;
    // Nothing suspends before this point, so no deletion can start between the check in correct()
    // and the counting.
    Busy busy(*this);
    try {
        auto exchange = performHttp(*m_session, correctionRequest(*m_base, *token, recording, text), m_clock,
                                    m_shutdown.token());
        co_await exchange;
    } catch (const std::exception&) {
        // The outcome of a correction is not looked at.
    }
}

QCoro::Task<bool> ImprovementSharing::deleteShared()
{
    if (!m_base || m_deleting)
        co_return false;
    // Set before waiting for the running exchanges, so that no new one starts meanwhile and the
    // counter can only run down.
    setDeleting(true);
    const CancellationToken shutdown = m_shutdown.token();
    bool confirmed = false;
    try {
        // Nothing shared before the request may outlive a confirmed deletion.
        while (m_sending > 0) {
            co_await m_sendsSettled.wait();
            shutdown.throwIfCancelled();
        }
        // One request reaches the backend once, even when the connection
        // closes before the answer.
        auto exchange = withDeviceToken(
            [base = *m_base](QString token) { return readyRequest(deletionRequest(base, token)); },
            Sending::once);
        const HttpResponse response = co_await exchange;
        confirmed = response.status == 200;
    } catch (const CancellationError&) {
        co_return false;
    } catch (const std::exception&) {
        confirmed = false;
    }
    // Without a confirmation the ledger stays, so that corrections still find recordings the
    // backend may hold.
    if (confirmed) {
        m_ledger.clear();
        m_pendingFixes.clear();
        saveLedger();
        try {
            auto saving = ledgerSaved();
            co_await saving;
        } catch (const CancellationError&) {
            co_return false;
        }
    }
    setDeleting(false);
    // The flag is cleared first, or the loop in afterDeletion() would wait again. The waiting
    // sends and corrections resume inside this call, before the result is returned.
    m_deletionEnded.wake();
    co_return confirmed;
}

void ImprovementSharing::requestDeletion()
{
    [](ImprovementSharing* self) -> QCoro::Task<void> {
        const CancellationToken shutdown = self->m_shutdown.token();
        auto deleting = self->deleteShared();
        const bool confirmed = co_await deleting;
        // At shutdown deleteShared() also returns false, which must not be announced as a failed
        // deletion.
        if (!shutdown.isCancelled())
            emit self->deletionFinished(confirmed);
    }(this);
}

void ImprovementSharing::discard(const std::vector<Take>& takes)
{
    for (const Take& take : takes)
        m_copies.discard(take.audio);
}

void ImprovementSharing::remember(Link link)
{
    // The link is usable in memory at once; the file follows later.
    sharingLedger::remember(m_ledger, std::move(link));
    saveLedger();
}

void ImprovementSharing::saveLedger()
{
    // Written on a worker: a write waits for the disk, which may take long.
    m_ledgerState = m_ledgerWriter.write(m_ledger);
}

QCoro::Task<void> ImprovementSharing::ledgerSaved()
{
    const CancellationToken shutdown = m_shutdown.token();
    // m_ledgerState is read anew each time, so a save started during the wait is waited for as
    // well.
    while (!m_ledgerWriter.hasWritten(m_ledgerState)) {
        co_await m_ledgerWritten.wait();
        shutdown.throwIfCancelled();
    }
}

} // namespace olvarin
