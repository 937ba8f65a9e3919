/*
 * Drives SmartFormatter through its start-up, its polish requests and its shutdown, against a
 * scripted backend and a clock moved by hand. Start-up takes the token from the token file or
 * registers for one at the devices path; formatting then posts the text to the polish path with
 * that token, and a first 401 leads to one renewal and one resend. Whatever goes wrong with a
 * request, the caller gets the original text back with a note, while failures to obtain a token
 * also make the formatter unavailable. Settings, token file, backend and clock are shared between
 * the fixture and the formatters it makes, so tests check effects on them directly.
 */
#include "AsyncTesting.h"
#include "FakeBackend.h"
#include "core/Settings.h"
#include "formatting/PolishBackend.h"
#include "formatting/SmartFormatter.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace std::chrono_literals;
using Response = test::FakeBackend::Response;
using Status = SmartFormatter::Status;

namespace {

const QString storedToken = QStringLiteral("olv1_stored");
const QString newToken = QStringLiteral("olv1_renewed");
const QString devicesPath = QStringLiteral("/api/v1/devices");
const QString polishPath = QStringLiteral("/api/v1/polish");

// The body of a successful registration, which the tests send with status 201.
QByteArray tokenBody(const QString& token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact);
}

// The body of a successful polish answer; the formatter accepts it with status 200 but not with
// 201.
QByteArray polished(const QString& text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact);
}

// Builds the whole note a result carries when a polish attempt fails, so the cases spell out only
// the reason.
QString kept(const QString& reason)
{
    return QStringLiteral("Original kept · ") + reason;
}

} // namespace

// The backend and clock are new for each test, but the settings and the token live in files under
// the process root. Tests that begin without a token or a stored setting need those files to be
// absent when they start.
class Formatter : public testing::Test {
protected:
    test::FakeBackend backend;
    test::FakeClock clock;
    Settings settings{test::processRoot() + QStringLiteral("/config/settings.json")};
    DeviceTokenFile tokenFile{test::processRoot() + QStringLiteral("/data/Olvarin/polish-device-token")};

    // Sends requests to the test backend under /api unless a test passes another service. It does
    // not call prepare, so a new formatter has no token in use yet.
    std::unique_ptr<SmartFormatter> make(std::optional<PolishService> service = std::nullopt)
    {
        return std::make_unique<SmartFormatter>(
            settings, clock, service.value_or(PolishService::backend(backend.url(QStringLiteral("/api")))),
            tokenFile);
    }

    // Starts up from a stored token, so no registration is sent and request counts in the tests
    // begin at zero. It saves the token on every call, which lets a loop start afresh after a case
    // that removed the file. The status is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<SmartFormatter> ready()
    {
        tokenFile.save(storedToken);
        auto formatter = make();
        (void)test::finish(formatter->prepare());
        EXPECT_EQ(formatter->status(), Status::ready);
        return formatter;
    }

    // Runs one ordinary call to its end, not marked as a comparison. A test that has to act while
    // the request is open uses test::observe instead.
    static test::Outcome<SmartFormatter::Result> format(SmartFormatter& formatter, const QString& text,
                                                        const QStringList& vocabulary = {})
    {
        return test::finish(formatter.format(text, vocabulary));
    }
};

// A missing key means on, and looking at it must not store that default. The text "no" is not a
// boolean and also counts as on; the boolean false turns the formatter off.
TEST_F(Formatter, EnabledFollowsTheSettingWithoutWritingIt)
{
    EXPECT_TRUE(make()->enabled());
    EXPECT_FALSE(settings.contains(SmartFormatter::enabledKey));
    settings.setValue(SmartFormatter::enabledKey, QStringLiteral("no"));
    EXPECT_TRUE(make()->enabled());
    settings.setValue(SmartFormatter::enabledKey, false);
    auto formatter = make();
    EXPECT_FALSE(formatter->enabled());
    EXPECT_EQ(formatter->status(), Status::off);
}

TEST_F(Formatter, SwitchingOnStartsNothingAndSwitchingOffShutsDown)
{
    auto formatter = ready();
    QSignalSpy enabledChanges(formatter.get(), &SmartFormatter::enabledChanged);
    formatter->setEnabled(true);
    // The key was absent and already counted as on, so the choice is now stored explicitly, but no
    // change is announced and the status stays as it was.
    EXPECT_EQ(settings.boolean(SmartFormatter::enabledKey), true);
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(enabledChanges.count(), 0);

    formatter->setEnabled(false);
    EXPECT_EQ(settings.boolean(SmartFormatter::enabledKey), false);
    EXPECT_EQ(formatter->status(), Status::off);
    EXPECT_EQ(enabledChanges.count(), 1);
    // The token file survives; the next start-up uses it without a request.
    EXPECT_EQ(tokenFile.load(), storedToken);

    // Without the key the formatter counts as on again although its status is off, so switching
    // off has to store false once more.
    settings.remove(SmartFormatter::enabledKey);
    formatter->setEnabled(false);
    EXPECT_EQ(settings.boolean(SmartFormatter::enabledKey), false);
    EXPECT_EQ(formatter->status(), Status::off);
    formatter->setEnabled(true);
    // Switching on only stores the setting. The status stays off until prepare is called.
    EXPECT_EQ(formatter->status(), Status::off);
    (void)test::finish(formatter->prepare());
    EXPECT_EQ(formatter->status(), Status::ready);
    // Covers the whole test: both start-ups used the stored token.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(Formatter, StoredTokenGivesReadyWithoutARequest)
{
    auto formatter = ready();
    EXPECT_TRUE(backend.requests().empty());
    (void)test::finish(formatter->prepare());
    // A formatter that is already ready has nothing to do in a second prepare.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(Formatter, InvalidStoredTokenLeadsToARegistration)
{
    // The first has another prefix, the second is 101 characters long and the third contains a
    // space. Each must be treated as if no token were stored.
    const QByteArray invalid[] = {"abc1_token", "olv1_" + QByteArray(96, 'x'), "olv1_two words"};
    for (const QByteArray& content : invalid) {
        // The content is written straight to the file, not through save, to plant a token the
        // formatter must reject. The folder may not exist in the first pass; in later passes the
        // file holds the renewed token and is truncated.
        QDir().mkpath(QFileInfo(tokenFile.path()).absolutePath());
        QFile file(tokenFile.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
        auto formatter = make();
        (void)test::finish(formatter->prepare());
        EXPECT_EQ(formatter->status(), Status::ready) << content.constData();
        EXPECT_EQ(tokenFile.load(), newToken);
    }
    // One registration for each of the three contents; a token accepted by mistake would lower the
    // count.
    EXPECT_EQ(backend.requests(devicesPath).size(), 3u);
}

// The second argument of prepare and the third of format mark a comparison, which may use the
// service while the setting is off. The same formatter, ready after such a start-up, still returns
// the text of an ordinary call without a note and without a request, so the count of polish
// requests stays at 1.
TEST_F(Formatter, PrepareNeedsTheSettingOrAComparison)
{
    settings.setValue(SmartFormatter::enabledKey, false);
    tokenFile.save(storedToken);
    auto formatter = make();
    (void)test::finish(formatter->prepare());
    EXPECT_EQ(formatter->status(), Status::off);
    (void)test::finish(formatter->prepare({}, true));
    EXPECT_EQ(formatter->status(), Status::ready);

    backend.enqueue(polishPath, Response::json(200, polished(QStringLiteral("Call mom."))));
    EXPECT_EQ(test::finish(formatter->format(QStringLiteral("call mom"), {}, true)).value,
              (SmartFormatter::Result{QStringLiteral("Call mom."), std::nullopt}));
    EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value,
              (SmartFormatter::Result{QStringLiteral("call mom"), std::nullopt}));
    EXPECT_EQ(backend.requests(polishPath).size(), 1u);
}

TEST_F(Formatter, StartUpFailuresBecomeUnavailable)
{
    // The message is the one expected in the formatter's state, not the note of a later format
    // call, which is the same for every case.
    struct Case {
        const char* name;
        std::optional<Response> registration; // nullopt: unconfigured service
        QString message;
    };
    const Case cases[] = {
        {"unconfigured", std::nullopt, QStringLiteral("Polish isn’t set up in this build.")},
        {"refused", Response::json(429, R"({"error":{"code":"registration_limit"}})"),
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
        {"bad token", Response::json(201, tokenBody(QStringLiteral("zzz1_token"))),
         QStringLiteral("Polish isn’t available right now. Try again later.")},
        {"redirect", Response::redirect("http://127.0.0.1:9/v1/devices"),
         QStringLiteral("Polish isn’t available right now. Try again later.")},
        {"no answer", Response::held(),
         QStringLiteral("Can’t reach Polish. Check your connection, then retry.")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SmartFormatter> formatter;
        if (c.registration) {
            backend.enqueue(devicesPath, *c.registration);
            formatter = make();
        } else {
            formatter = make(PolishService::unconfigured());
        }
        // The outcome is filled in while the test goes on, so that the held case can move the
        // clock before the start-up has ended.
        test::Outcome<void> outcome;
        auto run = test::observe(formatter->prepare(), outcome);
        // A held registration ends only when its fifteen seconds have passed. Waiting for the
        // request first makes sure that the limit is already running when the clock moves.
        if (c.registration && c.registration->hold) {
            ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
            EXPECT_EQ(formatter->status(), Status::starting);
            clock.advance(15s);
        }
        ASSERT_TRUE(test::runUntil([&] { return outcome.done; })) << c.name;
        // A failed start-up does not throw; the caller learns of it from the state.
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(c.message)) << c.name;
        // This matters most for the bad token: it came with a 201, yet must not reach the file.
        EXPECT_EQ(tokenFile.load(), std::nullopt);
        // An unavailable formatter gives back the text with a general note that points to
        // Settings, whatever the cause was.
        EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value,
                  (SmartFormatter::Result{QStringLiteral("call mom"),
                                          kept(QStringLiteral("Polish isn’t ready. Check Settings."))}));
    }
}

// The first prepare sends the registration and the second waits for the same one. Only the first
// caller's token can end the start-up, as CancellingTheFirstCallerEndsTheStartUpUnavailable shows.
TEST_F(Formatter, ConcurrentPreparesRegisterOnce)
{
    backend.enqueue(devicesPath, Response::held());
    auto formatter = make();
    test::Outcome<void> first;
    test::Outcome<void> second;
    CancellationSource joiner;
    auto a = test::observe(formatter->prepare(), first);
    auto b = test::observe(formatter->prepare({}, false, joiner.token()), second);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    // A joining caller's cancellation neither ends its wait nor the start-up.
    joiner.cancel();
    EXPECT_FALSE(second.done);
    // A format call during the start-up does not wait for it, but returns at once with the note
    // for a formatter that is not ready.
    EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value->note,
              kept(QStringLiteral("Polish isn’t ready. Check Settings.")));

    backend.releaseHeld(Response::json(201, tokenBody(newToken)));
    ASSERT_TRUE(test::runUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(backend.requests(devicesPath).size(), 1u);
    EXPECT_EQ(tokenFile.load(), newToken);
}

// A registration belongs to everyone waiting for its token. Here deviceToken, called for the same
// service and token file, joins the one the formatter began, so a single request serves both and
// outlives the formatter's shutdown.
TEST_F(Formatter, SharesOneRegistrationWithOtherClients)
{
    backend.enqueue(devicesPath, Response::held());
    auto formatter = make();
    const auto session = makeBackendSession();
    test::Outcome<void> prepared;
    test::Outcome<QString> shared;
    auto a = test::observe(formatter->prepare(), prepared);
    // The formatter's request has to be open before the other client asks, so that there is a
    // registration to join.
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    auto b = test::observe(PolishBackend::deviceToken(backend.url(QStringLiteral("/api")), *session,
                                                      tokenFile, std::nullopt, clock),
                           shared);

    // The formatter stops waiting; the registration goes on for the other client.
    formatter->shutdown();
    // Checked without running the event loop: shutdown itself ends the waiting prepare.
    EXPECT_TRUE(prepared.done);
    EXPECT_FALSE(shared.done);
    backend.releaseHeld(Response::json(201, tokenBody(newToken)));
    ASSERT_TRUE(test::runUntil([&] { return shared.done; }));
    EXPECT_EQ(shared.value, newToken);
    EXPECT_EQ(backend.requests(devicesPath).size(), 1u);
    EXPECT_EQ(formatter->status(), Status::off);

    // The next start-up finds the token the shared registration stored.
    (void)test::finish(formatter->prepare());
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(backend.requests(devicesPath).size(), 1u);
}

// The cancelled prepare ends normally, not as cancelled, and leaves the same message as a service
// that cannot be reached. The formatter is not stuck there, since the next prepare registers
// again.
TEST_F(Formatter, CancellingTheFirstCallerEndsTheStartUpUnavailable)
{
    backend.enqueue(devicesPath, Response::held());
    auto formatter = make();
    CancellationSource cancel;
    test::Outcome<void> outcome;
    auto run = test::observe(formatter->prepare({}, false, cancel.token()), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    cancel.cancel();
    // No event loop runs between cancel and this line, so the start-up has to end within the call.
    ASSERT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(QStringLiteral(
                                      "Can’t reach Polish. Check your connection, then retry.")));

    backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
    (void)test::finish(formatter->prepare());
    EXPECT_EQ(formatter->status(), Status::ready);
}

// Unlike the shared registration above, nobody else waits for this one. It ends with the shutdown,
// and an answer that comes afterwards must neither store a token nor bring the formatter back.
TEST_F(Formatter, ShutdownDuringStartUpDropsItsOutcome)
{
    backend.enqueue(devicesPath, Response::held());
    auto formatter = make();
    test::Outcome<void> outcome;
    auto run = test::observe(formatter->prepare(), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    formatter->shutdown();
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(formatter->status(), Status::off);
    EXPECT_EQ(formatter->requestsInFlight(), 0);
    backend.releaseHeld(Response::json(201, tokenBody(newToken)));
    // Gives the late answer a chance to arrive, so that the checks below would notice one that was
    // still handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(formatter->status(), Status::off);
    EXPECT_EQ(tokenFile.load(), std::nullopt);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(Formatter, FormattingOffReturnsTheTextUntouched)
{
    settings.setValue(SmartFormatter::enabledKey, false);
    auto formatter = make();
    // The spaces at both ends show that the text is not even trimmed.
    EXPECT_EQ(format(*formatter, QStringLiteral(" call mom ")).value,
              (SmartFormatter::Result{QStringLiteral(" call mom "), std::nullopt}));

    // A cancellation made before the call is reported as such, even though formatting is off and
    // nothing would have been sent.
    CancellationSource cancel;
    cancel.cancel();
    EXPECT_TRUE(
        test::finish(formatter->format(QStringLiteral("call mom"), {}, false, cancel.token())).cancelled);
    EXPECT_TRUE(backend.requests().empty());
}

// Both directions are tidied. The vocabulary " John ", "" and "John" is trimmed, loses its blank
// entry and its duplicate, and is sent as ["John"]; the answer loses its leading spaces and its
// line break. The body is compared as a whole, so added fields or another layout would fail too.
TEST_F(Formatter, PolishRequestCarriesTokenTextAndCleanedVocabulary)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::json(200, polished(QStringLiteral("  Call John at 5/6.\n"))));
    const auto outcome = format(*formatter, QStringLiteral("call jon at 5/6"),
                                {QStringLiteral(" John "), QStringLiteral(""), QStringLiteral("John")});
    EXPECT_EQ(outcome.value, (SmartFormatter::Result{QStringLiteral("Call John at 5/6."), std::nullopt}));

    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, polishPath);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + storedToken.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    EXPECT_EQ(request.body, R"({"text":"call jon at 5/6","vocabulary":["John"]})");
}

TEST_F(Formatter, EmptyVocabularyIsSentAsAnEmptyList)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::json(200, polished(QStringLiteral("Call mom."))));
    (void)format(*formatter, QStringLiteral("call mom"));
    ASSERT_EQ(backend.requests().size(), 1u);
    // Without words the field is still sent, as an empty list.
    EXPECT_EQ(backend.requests().front().body, R"({"text":"call mom","vocabulary":[]})");
}

// One answer of the service and the complete note, prefix included, that it must lead to.
struct NoteCase {
    const char* name;
    Response response;
    QString note;
};

// GoogleTest finds this through the type of its argument and prints the name in place of the raw
// bytes of the structure. For that it has to stay in the same namespace as NoteCase.
void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the Formatter fixture, so that each case gets its own backend, clock and
// formatter.
class FormatterNotes : public Formatter, public testing::WithParamInterface<NoteCase> {};

TEST_P(FormatterNotes, KeepTheOriginalWithTheReason)
{
    auto formatter = ready();
    // A redirect that was followed would find a usable text here and succeed. The expected note
    // and the single request together rule that out.
    backend.setFallback(QStringLiteral("/elsewhere"),
                        Response::json(200, polished(QStringLiteral("Call mom."))));
    backend.enqueue(polishPath, GetParam().response);
    const auto outcome = format(*formatter, QStringLiteral("call mom"));
    EXPECT_EQ(outcome.value, (SmartFormatter::Result{QStringLiteral("call mom"), GetParam().note}));
    // A failed polish request does not cost the formatter its token; the next text can be sent
    // without a new start-up.
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(formatter->requestsInFlight(), 0);
}

// The error code chooses the note, not the status alone: 429 gives one note for device_limit and
// another for upstream_rate_limited. Unknown codes, empty errors, redirects and even a 201 with a
// usable text share the general note. The guard case adds words to "call mom", and the far too
// long answer holds 8388608 letters. The names become test names, so they may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BackendAnswers, FormatterNotes,
    testing::Values(
        NoteCase{"guard_rejected", Response::json(200, polished(QStringLiteral("I will call mom."))),
                 kept(QStringLiteral("Polish changed protected details or was incomplete."))},
        NoteCase{"text_missing", Response::json(200, R"({"polished":"Call mom."})"),
                 kept(QStringLiteral("Polish returned an unreadable response."))},
        NoteCase{"text_not_string", Response::json(200, R"({"text":["Call mom."]})"),
                 kept(QStringLiteral("Polish returned an unreadable response."))},
        NoteCase{"malformed_json", Response::json(200, R"({"text":"Call)"),
                 kept(QStringLiteral("Polish returned an unreadable response."))},
        NoteCase{"far_too_long", Response::json(200, polished(QString(8 << 20, QLatin1Char('m')))),
                 kept(QStringLiteral("Polish returned an unreadable response."))},
        NoteCase{"device_limit", Response::json(429, R"({"error":{"code":"device_limit"}})"),
                 kept(QStringLiteral("You’ve reached today’s Polish limit."))},
        NoteCase{"busy", Response::json(503, R"({"error":{"code":"busy"}})"),
                 kept(QStringLiteral("Polish is at capacity today. Try again tomorrow."))},
        NoteCase{"upstream_rate_limited",
                 Response::json(429, R"({"error":{"code":"upstream_rate_limited"}})"),
                 kept(QStringLiteral("Polish is busy. Try again shortly."))},
        NoteCase{"upstream_timeout", Response::json(504, R"({"error":{"code":"upstream_timeout"}})"),
                 kept(QStringLiteral("Polish took too long. Try again."))},
        NoteCase{"incomplete", Response::json(422, R"({"error":{"code":"incomplete"}})"),
                 kept(QStringLiteral("Polish changed protected details or was incomplete."))},
        NoteCase{"text_too_long", Response::json(413, R"({"error":{"code":"text_too_long"}})"),
                 kept(QStringLiteral("This transcript is too long for smart formatting."))},
        NoteCase{"unknown_code", Response::json(500, R"({"error":{"code":"exploded"}})"),
                 kept(QStringLiteral("Polish isn’t available right now. Try again later."))},
        NoteCase{"empty_error", Response::json(502, ""),
                 kept(QStringLiteral("Polish isn’t available right now. Try again later."))},
        NoteCase{"other_success", Response::json(201, polished(QStringLiteral("Call mom."))),
                 kept(QStringLiteral("Polish isn’t available right now. Try again later."))},
        NoteCase{"redirect", Response::redirect("/elsewhere"),
                 kept(QStringLiteral("Polish isn’t available right now. Try again later."))}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST_F(Formatter, NoAnswerWithinFifteenSecondsIsANote)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::held());
    test::Outcome<SmartFormatter::Result> outcome;
    auto run = test::observe(formatter->format(QStringLiteral("call mom"), {}), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    EXPECT_EQ(formatter->requestsInFlight(), 1);
    // 14999 ms is one short of the limit; the next step makes it exactly fifteen seconds.
    clock.advance(14999ms);
    EXPECT_FALSE(outcome.done);
    clock.advance(1ms);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.value->note,
              kept(QStringLiteral("Polish didn’t respond. Check your internet connection or try again.")));
    // A polish request that times out leaves the formatter ready, whereas a registration that
    // times out makes it unavailable.
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(formatter->requestsInFlight(), 0);
}

// The limit counts UTF-8 bytes, not characters: 2000 letters of three bytes make exactly 6000 and
// are sent. One more "a" makes 6001 bytes but only 2001 characters, which a limit on characters
// would let through.
TEST_F(Formatter, TranscriptsOverSixThousandBytesAreNotSent)
{
    auto formatter = ready();
    // Myanmar letters take three bytes each in UTF-8.
    const QString limit = QStringLiteral("က").repeated(2000);
    ASSERT_EQ(limit.toUtf8().size(), 6000);
    // The answer repeats the text unchanged, so the check on altered details has nothing to
    // reject.
    backend.enqueue(polishPath, Response::json(200, polished(limit)));
    EXPECT_EQ(format(*formatter, limit).value, (SmartFormatter::Result{limit, std::nullopt}));
    EXPECT_EQ(backend.requests(polishPath).size(), 1u);

    const QString over = limit + QLatin1Char('a');
    EXPECT_EQ(format(*formatter, over).value,
              (SmartFormatter::Result{
                  over, kept(QStringLiteral("This transcript is too long for smart formatting."))}));
    // Still the one request from before: the longer text was turned away before anything was sent.
    EXPECT_EQ(backend.requests(polishPath).size(), 1u);
}

// Answers are queued for each path, so the two polish answers wait for their turns while the
// registration falls between them. The caller sees only the final text, without a note about the
// renewal.
TEST_F(Formatter, FirstUnauthorisedAnswerRenewsTheTokenOnce)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::json(401, "{}"));
    backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
    backend.enqueue(polishPath, Response::json(200, polished(QStringLiteral("Call mom."))));
    EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value,
              (SmartFormatter::Result{QStringLiteral("Call mom."), std::nullopt}));

    const auto& requests = backend.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + storedToken.toUtf8());
    EXPECT_EQ(requests[1].path, devicesPath);
    // The registration must not carry the token that was just refused.
    EXPECT_FALSE(requests[1].headers.contains("authorization"));
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer " + newToken.toUtf8());
    EXPECT_EQ(requests[2].body, requests[0].body);
    EXPECT_EQ(tokenFile.load(), newToken);
    EXPECT_EQ(formatter->status(), Status::ready);
}

// The renewal is allowed once for each call. When the resend is refused too, the error code of
// that second answer chooses the note, and the formatter stays ready with the new token.
TEST_F(Formatter, SecondUnauthorisedAnswerIsARefusal)
{
    auto formatter = ready();
    const std::pair<QByteArray, QString> cases[] = {
        {"{}", QStringLiteral("Polish isn’t available right now. Try again later.")},
        {R"({"error":{"code":"device_limit"}})", QStringLiteral("You’ve reached today’s Polish limit.")},
    };
    for (const auto& [body, message] : cases) {
        backend.enqueue(polishPath, Response::json(401, "{}"));
        backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
        backend.enqueue(polishPath, Response::json(401, body));
        EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value->note, kept(message));
        EXPECT_EQ(formatter->status(), Status::ready);
    }
    // One for each call; a renewal after the second 401 would raise the count.
    EXPECT_EQ(backend.requests(devicesPath).size(), 2u);
}

TEST_F(Formatter, FailedRenewalMakesTheFormatterUnavailable)
{
    // Each case holds the answer to the registration, the note of the format call and the message
    // of the state. They differ for the held one: the call reports that Polish did not respond,
    // the state that it cannot be reached.
    const std::tuple<Response, QString, QString> cases[] = {
        {Response::json(429, R"({"error":{"code":"registration_limit"}})"),
         kept(QStringLiteral("Too many new installs from this network today. Try again tomorrow.")),
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
        {Response::held(),
         kept(QStringLiteral("Polish didn’t respond. Check your internet connection or try again.")),
         QStringLiteral("Can’t reach Polish. Check your connection, then retry.")},
    };
    for (const auto& [registration, note, message] : cases) {
        // The case before left no token in the file, so a new formatter is started from a saved
        // one.
        auto formatter = ready();
        backend.enqueue(polishPath, Response::json(401, "{}"));
        backend.enqueue(devicesPath, registration);
        test::Outcome<SmartFormatter::Result> outcome;
        auto run = test::observe(formatter->format(QStringLiteral("call mom"), {}), outcome);
        if (registration.hold) {
            ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
            // The polish request has already been answered with 401, so this runs out the limit of
            // the registration.
            clock.advance(15s);
        }
        ASSERT_TRUE(test::runUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value->note, note);
        EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(message));
        // The refused token is removed even though no new one took its place, so the next start-up
        // has to register.
        EXPECT_EQ(tokenFile.load(), std::nullopt);
        EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value->note,
                  kept(QStringLiteral("Polish isn’t ready. Check Settings.")));
    }
}

TEST_F(Formatter, RenewedTokenThatCannotBeSavedIsANote)
{
    auto formatter = ready();
    // The token file's place is taken by a folder before the renewal.
    QFile::remove(tokenFile.path());
    // The path becomes a folder with another folder inside, so a file cannot be written there or
    // moved into its place. The formatter read its token earlier, so the first polish request
    // still goes out.
    QDir().mkpath(tokenFile.path() + QStringLiteral("/taken"));
    backend.enqueue(polishPath, Response::json(401, "{}"));
    backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
    EXPECT_EQ(format(*formatter, QStringLiteral("call mom")).value->note,
              kept(QStringLiteral("Couldn’t save Polish settings. Retry in a moment.")));
    // A valid new token is not enough: when it cannot be stored, the formatter becomes unavailable
    // and the text is not sent again.
    EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(
                                      QStringLiteral("Couldn’t save Polish settings. Retry in a moment.")));
}

// A shutdown ends the open request as cancelled, without a note, and leaves no timer. The outcome
// has to be there when shutdown returns.
TEST_F(Formatter, ShutdownDuringARequestCancelsIt)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::held());
    test::Outcome<SmartFormatter::Result> outcome;
    auto run = test::observe(formatter->format(QStringLiteral("call mom"), {}), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    formatter->shutdown();
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(formatter->status(), Status::off);
    EXPECT_EQ(formatter->requestsInFlight(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    // The token file is kept for the next start-up.
    EXPECT_EQ(tokenFile.load(), storedToken);
}

// The caller's cancellation touches its own request only, so the status stays ready, where a
// shutdown would turn it off.
TEST_F(Formatter, CancellingTheCallerCancelsItsRequest)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::held());
    CancellationSource cancel;
    test::Outcome<SmartFormatter::Result> outcome;
    auto run =
        test::observe(formatter->format(QStringLiteral("call mom"), {}, false, cancel.token()), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    cancel.cancel();
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(formatter->requestsInFlight(), 0);
}

// Switching off has the same effect on an open request as shutdown: it ends as cancelled, within
// the call.
TEST_F(Formatter, SwitchingOffDuringARequestCancelsIt)
{
    auto formatter = ready();
    backend.enqueue(polishPath, Response::held());
    test::Outcome<SmartFormatter::Result> outcome;
    auto run = test::observe(formatter->format(QStringLiteral("call mom"), {}), outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    formatter->setEnabled(false);
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(formatter->status(), Status::off);
}

// Expects one signal for each step: starting, ready, off. The status is read inside the handler,
// so the new state has to be in place before the signal is emitted.
TEST_F(Formatter, PublishesStateChanges)
{
    backend.enqueue(devicesPath, Response::json(201, tokenBody(newToken)));
    auto formatter = make();
    QSignalSpy changes(formatter.get(), &SmartFormatter::stateChanged);
    std::vector<Status> seen;
    QObject::connect(formatter.get(), &SmartFormatter::stateChanged,
                     [&] { seen.push_back(formatter->status()); });
    (void)test::finish(formatter->prepare());
    formatter->shutdown();
    EXPECT_EQ(seen, (std::vector<Status>{Status::starting, Status::ready, Status::off}));
    // Read by name through Qt's property system, as a QML binding would. Once the formatter is
    // off, no message is left.
    EXPECT_EQ(formatter->property("status").value<Status>(), Status::off);
    EXPECT_EQ(formatter->property("message").toString(), QString());
}
