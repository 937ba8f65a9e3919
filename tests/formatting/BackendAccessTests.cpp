/*
 * Exercises the path from a configured service address to a stored device token, plus the HTTP
 * layer beneath it. The early tests call pure rules directly: which addresses and tokens are
 * accepted, and how server answers turn into tokens or messages. The Registration tests then run
 * the whole exchange against a local fake server, with a fake clock driving the timeouts. The
 * token file at tokenPath() is shared by the file and registration tests, so each test has to set
 * up the content it expects. Held answers need a fixed order: start the task, run the event loop
 * until the server holds the request, then advance the clock, release or cancel.
 */
#include "AsyncTesting.h"
#include "FakeBackend.h"
#include "core/BoundedFile.h"
#include "core/EngineError.h"
#include "core/HttpExchange.h"
#include "formatting/DeviceTokenFile.h"
#include "formatting/PolishBackend.h"
#include "formatting/PolishService.h"
#include "support/DamagedFiles.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

// Satisfies both the prefix and the character rule of isToken, so a test that sees it refused is
// seeing another rule at work.
const QString validToken = QStringLiteral("olv1_AbCdEf0123456789");

QString tokenPath()
{
    return test::processRoot() + QStringLiteral("/data/Olvarin/polish-device-token");
}

// Returns void because ASSERT_TRUE leaves the enclosing function with a plain return. A failed
// open therefore ends only this helper, and the calling test carries on. The bytes are sure to be
// on disk only once the QFile is destroyed on return, so callers may read the path straight
// afterwards.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that can't be opened reads as empty, so comparing with a non-empty value also proves that
// the file exists.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the body of a successful registration. The token isn't checked here, which lets tests
// wrap malformed ones too.
QByteArray registered(const QString& token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact);
}

} // namespace

struct UrlCase {
    const char* value;
    const char* accepted; // nullptr: refused
};

TEST(PolishServiceUrl, AcceptanceRule)
{
    const UrlCase cases[] = {
        {"https://api.example.com", "https://api.example.com"},
        {"  https://api.example.com/olvarin/ \n", "https://api.example.com/olvarin/"},
        {"https://api.example.com:8443/base", "https://api.example.com:8443/base"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://127.0.0.1:1234/prefix", "http://127.0.0.1:1234/prefix"},
        {"http://localhost", "http://localhost"},
        {"http://example.com", nullptr},
        {"http://192.168.1.10", nullptr},
        {"HTTPS://api.example.com", nullptr},
        {"Http://localhost", nullptr},
        {"http://LOCALHOST", nullptr},
        {"ftp://api.example.com", nullptr},
        {"https://api.example.com/?", nullptr},
        {"https://api.example.com/?a=1", nullptr},
        {"https:///path-only", nullptr},
        {"https:", nullptr},
        {"api.example.com", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https://exa mple.com", nullptr},
        {"", nullptr},
        {"  \n ", nullptr},
    };
    for (const UrlCase& c : cases) {
        const auto url = PolishService::validated(QString::fromUtf8(c.value));
        if (c.accepted) {
            // Must be an ASSERT: the next line dereferences the optional.
            ASSERT_TRUE(url.has_value()) << c.value;
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.accepted)) << c.value;
        } else {
            EXPECT_FALSE(url.has_value()) << c.value;
        }
    }
}

// A refused address isn't an error to the caller. It gives the same value as an empty setting, so
// both end up as unconfigured.
TEST(PolishServiceUrl, ConfiguredValueGivesBackendOrUnconfigured)
{
    EXPECT_EQ(PolishService::fromConfiguredValue(QStringLiteral(" https://api.example.com/v0 ")),
              PolishService::backend(QUrl(QStringLiteral("https://api.example.com/v0"))));
    EXPECT_EQ(PolishService::fromConfiguredValue(QString()), PolishService::unconfigured());
    EXPECT_EQ(PolishService::fromConfiguredValue(QStringLiteral("http://example.com")),
              PolishService::unconfigured());
    // This build is configured without a backend.
    EXPECT_NE(PolishService::configured(), PolishService::groqDirect());
    // Two backend services are equal only when their addresses are, so the comparison has to look
    // past the kind of service.
    EXPECT_FALSE(PolishService::backend(QUrl(QStringLiteral("https://a.example"))) ==
                 PolishService::backend(QUrl(QStringLiteral("https://b.example"))));
}

// A base with and without a final slash must give the same request address. A path prefix has to
// survive, which ordinary relative URL resolution would not ensure: "v1/devices" resolved against
// ".../olvarin" replaces the last segment.
TEST(PolishServiceUrl, RequestPathsFollowTheBaseWithOneSlash)
{
    const auto path = [](const char* base) {
        return PolishService::appendingPath(QUrl(QString::fromUtf8(base)), QStringLiteral("v1/devices"))
            .toString();
    };
    EXPECT_EQ(path("https://api.example.com"), QStringLiteral("https://api.example.com/v1/devices"));
    EXPECT_EQ(path("https://api.example.com/"), QStringLiteral("https://api.example.com/v1/devices"));
    EXPECT_EQ(path("https://api.example.com/olvarin"),
              QStringLiteral("https://api.example.com/olvarin/v1/devices"));
    EXPECT_EQ(path("https://api.example.com/olvarin/"),
              QStringLiteral("https://api.example.com/olvarin/v1/devices"));
}

// The length limit covers the prefix: 5 characters of "olv1_" plus 95 make 100, which passes,
// while 96 make 101, which doesn't. Whitespace is refused wherever it stands, including a no-break
// space and a final line break, because isToken itself trims nothing. Trimming is left to the code
// that loads the file.
TEST(DeviceToken, ValidityRule)
{
    EXPECT_TRUE(PolishBackend::isToken(validToken));
    EXPECT_TRUE(PolishBackend::isToken(QStringLiteral("olv1_") + QString(95, QLatin1Char('x'))));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv1_") + QString(96, QLatin1Char('x'))));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv2_abc")));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("OLV1_abc")));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv1_ab c")));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv1_ab\tc")));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv1_ab\u00a0c")));
    EXPECT_FALSE(PolishBackend::isToken(QStringLiteral("olv1_abc\n")));
    EXPECT_FALSE(PolishBackend::isToken(QString()));
}

TEST(DeviceTokenFileTest, SavesPrivatelyAndLoadsBack)
{
    const DeviceTokenFile file(tokenPath());
    EXPECT_EQ(file.load(), std::nullopt);
    file.save(validToken);
    EXPECT_EQ(readRaw(tokenPath()), validToken.toUtf8());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(tokenPath()).constData(), &info), 0);
    // Only the owner may read or write the file. The mask drops the file type bits that st_mode
    // also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A fresh object is used so that the token must come from the disk and not from anything the
    // first object remembers.
    EXPECT_EQ(DeviceTokenFile(tokenPath()).load(), validToken);

    file.save(QStringLiteral("olv1_second"));
    EXPECT_EQ(file.load(), QStringLiteral("olv1_second"));
    file.clear();
    EXPECT_FALSE(QFile::exists(tokenPath()));
    // Clearing when no file is left must pass quietly, since the Registration fixture calls
    // clear() before every test whether or not a token was stored.
    file.clear();
}

// Whitespace around the token is dropped, but the token rule still applies to what remains. The
// same DeviceTokenFile serves every case while the content changes beneath it, so load() has to
// read the disk each time.
TEST(DeviceTokenFileTest, LoadsOnlyAValidToken)
{
    const DeviceTokenFile file(tokenPath());
    const std::pair<QByteArray, std::optional<QString>> cases[] = {
        {validToken.toUtf8() + "\n", validToken},
        {"  " + validToken.toUtf8() + "\r\n", validToken},
        {"olv1_ab cd", std::nullopt},
        {"abc1_token", std::nullopt},
        {"olv1_" + QByteArray(96, 'x'), std::nullopt},
        {"olv1_\xff\xfe", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        writeRaw(tokenPath(), content);
        EXPECT_EQ(file.load(), expected) << content.constData();
    }
}

// Whatever stands at the token path, load() must return and report no token, which leaves
// registration free to get a new one. The size passed is one past the token limit, so the
// oversized case is the smallest one that must be refused.
TEST(DeviceTokenFileTest, DamagedFileReadsAsNoTokenWithoutBlocking)
{
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        // Damage that can't be set up here is skipped instead of counted as a failure.
        if (!test::placeDamage(tokenPath(), damage, fileLimits::token + 1))
            continue;
        EXPECT_EQ(DeviceTokenFile(tokenPath()).load(), std::nullopt);
    }
}

TEST(DeviceTokenFileTest, SaveFailuresAreReported)
{
    // The folder cannot be created where a file stands.
    writeRaw(test::processRoot() + QStringLiteral("/blocker"), "x");
    EXPECT_THROW(DeviceTokenFile(test::processRoot() + QStringLiteral("/blocker/token")).save(validToken),
                 EngineError);

    // The file cannot replace a folder of the same name.
    const QString occupied = test::processRoot() + QStringLiteral("/occupied/token");
    // Creating "inside" makes "token" itself a folder, which is what blocks the save.
    QDir().mkpath(occupied + QStringLiteral("/inside"));
    try {
        DeviceTokenFile(occupied).save(validToken);
        // Reached only when save() returned normally, which would hide from the user that the
        // token was lost.
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Couldn’t save Polish settings. Retry in a moment."));
    }
}

// A version with a bad character or more than 32 characters is replaced as a whole by "0.0.0",
// never cut or cleaned in part: 32 nines stay, 33 become "0.0.0". Letters, digits, dots, hyphens
// and plus signs pass in the first case, while spaces, brackets, line breaks and an empty value do
// not.
TEST(BackendMessages, VersionSentIsSanitised)
{
    EXPECT_EQ(PolishBackend::sanitizedVersion(QStringLiteral("1.2.3-beta+7")),
              QStringLiteral("1.2.3-beta+7"));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QString(32, QLatin1Char('9'))), QString(32, QLatin1Char('9')));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QString(33, QLatin1Char('9'))), QStringLiteral("0.0.0"));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QStringLiteral("1.0 beta")), QStringLiteral("0.0.0"));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QStringLiteral("1.0(2)")), QStringLiteral("0.0.0"));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QStringLiteral("1.0\n")), QStringLiteral("0.0.0"));
    EXPECT_EQ(PolishBackend::sanitizedVersion(QString()), QStringLiteral("0.0.0"));
    EXPECT_EQ(PolishBackend::appVersion(), QStringLiteral("0.1.0"));
    EXPECT_EQ(PolishBackend::userAgent(), QStringLiteral("Olvarin/0.1.0 (macOS)"));
}

// Only the string at error.code picks the message; other fields, such as "detail" in the last
// case, are ignored.
TEST(BackendMessages, ErrorCodeTable)
{
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"error":{"code":"device_limit"}})", QStringLiteral("You’ve reached today’s Polish limit.")},
        {R"({"error":{"code":"busy"}})", QStringLiteral("Polish is at capacity today. Try again tomorrow.")},
        {R"({"error":{"code":"upstream_rate_limited"}})",
         QStringLiteral("Polish is busy. Try again shortly.")},
        {R"({"error":{"code":"upstream_timeout"}})", QStringLiteral("Polish took too long. Try again.")},
        {R"({"error":{"code":"incomplete"}})",
         QStringLiteral("Polish changed protected details or was incomplete.")},
        {R"({"error":{"code":"text_too_long"}})",
         QStringLiteral("This transcript is too long for smart formatting.")},
        {R"({"error":{"code":"registration_limit","detail":1}})",
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
    };
    for (const auto& [body, message] : cases)
        EXPECT_EQ(PolishBackend::message(body), message) << body.constData();

    // Anything that doesn't match exactly falls back to one general message: another letter case,
    // a code at the wrong level, a code of the wrong type, or a body that isn't JSON. message()
    // must cope with all of these without throwing, because it runs on answers that have already
    // failed.
    const QString fallback = QStringLiteral("Polish isn’t available right now. Try again later.");
    for (const QByteArray& body :
         {QByteArray(R"({"error":{"code":"BUSY"}})"), QByteArray(R"({"error":"busy"})"),
          QByteArray(R"({"error":{"code":7}})"), QByteArray(R"({"error":{}})"),
          QByteArray(R"({"code":"busy"})"), QByteArray(R"(["busy"])"), QByteArray("<html>busy</html>"),
          QByteArray()}) {
        EXPECT_EQ(PolishBackend::message(body), fallback) << body.constData();
    }
}

// Success needs both status 201 and a valid token, so a good token with status 200 is still
// refused. On another status the body goes through the error code table, which is how the 429 case
// gets its specific text.
TEST(BackendMessages, RegistrationAnswer)
{
    EXPECT_EQ(PolishBackend::registrationToken({201, registered(validToken)}), validToken);
    const std::pair<HttpResponse, QString> refusals[] = {
        {{200, registered(validToken)}, QStringLiteral("Polish isn’t available right now. Try again later.")},
        {{201, registered(QStringLiteral("abc1_token"))},
         QStringLiteral("Polish isn’t available right now. Try again later.")},
        {{201, R"({"token":7})"}, QStringLiteral("Polish isn’t available right now. Try again later.")},
        {{201, "not json"}, QStringLiteral("Polish isn’t available right now. Try again later.")},
        {{429, R"({"error":{"code":"registration_limit"}})"},
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
    };
    for (const auto& [response, message] : refusals) {
        try {
            PolishBackend::registrationToken(response);
            ADD_FAILURE() << response.body.constData();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.message(), message) << response.body.constData();
        }
    }
}

// The members are destroyed in reverse order, so the network session goes before the clock and the
// server it was used with. Keep that order when adding members.
class Registration : public testing::Test {
protected:
    test::FakeBackend backend;
    test::FakeClock clock;
    std::unique_ptr<QNetworkAccessManager> session = makeBackendSession();
    DeviceTokenFile tokenFile{tokenPath()};

    // The token file outlives a single test, and a token left by an earlier one would make
    // deviceToken() return without any request.
    void SetUp() override { tokenFile.clear(); }

    // Runs a registration to its end. The refused argument is the token that the server turned
    // down, or nullopt when there was none. Don't use this with a held answer: it would wait in
    // the event loop and leave no chance to advance the clock.
    test::Outcome<QString> deviceToken(std::optional<QString> refused, const QUrl& base)
    {
        return test::finish(PolishBackend::deviceToken(base, *session, tokenFile, refused, clock));
    }
};

TEST_F(Registration, PostsPlatformAndVersionToThePathPrefix)
{
    backend.enqueue(QStringLiteral("/olvarin/v1/devices"),
                    test::FakeBackend::Response::json(201, registered(validToken)));
    const auto outcome = deviceToken(std::nullopt, backend.url(QStringLiteral("/olvarin")));
    EXPECT_EQ(outcome.value, validToken);
    EXPECT_EQ(tokenFile.load(), validToken);

    // Guards the front() below, which is undefined on an empty list.
    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, QStringLiteral("/olvarin/v1/devices"));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    // A registration has no token to present yet, and no cookies may identify the device.
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_FALSE(request.headers.contains("cookie"));
    // Compared byte for byte, so the order of the fields matters as well as their values.
    EXPECT_EQ(request.body, R"({"platform":"macos","appVersion":"0.1.0"})");
}

// A stored token is used unless it equals the refused one. With validToken stored and refused, a
// request is made and "olv1_new" replaces it. When validToken is refused again, the stored
// "olv1_new" differs, so it is returned without a second request.
TEST_F(Registration, StoredTokenMakesNoRequestUnlessRenewed)
{
    tokenFile.save(validToken);
    EXPECT_EQ(deviceToken(std::nullopt, backend.url()).value, validToken);
    EXPECT_TRUE(backend.requests().empty());

    backend.enqueue(QStringLiteral("/v1/devices"),
                    test::FakeBackend::Response::json(201, registered(QStringLiteral("olv1_new"))));
    EXPECT_EQ(deviceToken(validToken, backend.url()).value, QStringLiteral("olv1_new"));
    EXPECT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(tokenFile.load(), QStringLiteral("olv1_new"));

    // A client refused with the old token finds the one renewed meanwhile.
    EXPECT_EQ(deviceToken(validToken, backend.url()).value, QStringLiteral("olv1_new"));
    EXPECT_EQ(backend.requests().size(), 1u);
}

// Each failed case must leave the file empty, not just for its own check: a stored token would let
// the next case succeed without reaching its queued answer.
TEST_F(Registration, RefusalsBecomeMessagesAndKeepNoToken)
{
    const std::pair<test::FakeBackend::Response, QString> cases[] = {
        {test::FakeBackend::Response::json(429, R"({"error":{"code":"registration_limit"}})"),
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
        {test::FakeBackend::Response::json(201, registered(QStringLiteral("xyz1_token"))),
         QStringLiteral("Polish isn’t available right now. Try again later.")},
        {test::FakeBackend::Response::json(201, "{malformed"),
         QStringLiteral("Polish isn’t available right now. Try again later.")},
        {test::FakeBackend::Response::redirect(backend.url(QStringLiteral("/elsewhere")).toEncoded()),
         QStringLiteral("Polish isn’t available right now. Try again later.")},
    };
    // Following the redirect would find a valid token here and succeed, so a followed redirect
    // can't pass unnoticed.
    backend.setFallback(QStringLiteral("/elsewhere"),
                        test::FakeBackend::Response::json(201, registered(validToken)));
    for (const auto& [response, message] : cases) {
        backend.enqueue(QStringLiteral("/v1/devices"), response);
        const auto outcome = deviceToken(std::nullopt, backend.url());
        EXPECT_EQ(outcome.error, message);
        EXPECT_EQ(tokenFile.load(), std::nullopt);
    }
    // The redirect was delivered as the answer, never followed.
    EXPECT_TRUE(backend.requests(QStringLiteral("/elsewhere")).empty());
}

TEST_F(Registration, NoAnswerIsATransportFailure)
{
    backend.enqueue(QStringLiteral("/v1/devices"), test::FakeBackend::Response::held());
    std::optional<TransportErrorKind> failure;
    bool done = false;
    // Catches the error itself because observe() keeps only the message, and this test needs the
    // kind. Any other exception skips the line that sets done, so the waits below fail. The
    // coroutine reaches its captures through the lambda object, which must therefore outlive both
    // attempts; the base address is taken by value and lives in the coroutine.
    const auto attempt = [&](QUrl base) -> QCoro::Task<void> {
        try {
            auto obtaining = PolishBackend::deviceToken(base, *session, tokenFile, std::nullopt, clock);
            co_await obtaining;
        } catch (const TransportError& error) {
            failure = error.kind();
        }
        done = true;
    };
    auto slow = attempt(backend.url());
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    // The limit is 15 seconds: 14 leave the request running, and one more ends it. The end comes
    // within advance() itself, so done is checked without running the event loop.
    clock.advance(14s);
    EXPECT_FALSE(done);
    clock.advance(1s);
    ASSERT_TRUE(done);
    EXPECT_EQ(failure, TransportErrorKind::timedOut);
    // A timer left behind could later fire for an exchange that is already over.
    EXPECT_EQ(clock.pendingTimers(), 0u);

    done = false;
    // Without this reset, the timeout from the first attempt would remain if the second one set
    // nothing.
    failure.reset();
    // Expects no listener on this local port, so the connection is refused at once, in real time
    // and without the clock.
    auto refused = attempt(QUrl(QStringLiteral("http://127.0.0.1:9")));
    ASSERT_TRUE(test::runUntil([&] { return done; }));
    EXPECT_EQ(failure, TransportErrorKind::cannotConnect);
    EXPECT_EQ(tokenFile.load(), std::nullopt);
}

// The second caller joins the registration already under way instead of starting its own. It even
// names as refused the very token that the server then issues, and it still receives that token
// without a further request.
TEST_F(Registration, ConcurrentCallersShareOneRegistration)
{
    backend.enqueue(QStringLiteral("/v1/devices"), test::FakeBackend::Response::held());
    // Declared before the observers, which write to the outcomes by reference when their tasks
    // end.
    test::Outcome<QString> first;
    test::Outcome<QString> second;
    auto a = test::observe(
        PolishBackend::deviceToken(backend.url(), *session, tokenFile, std::nullopt, clock), first);
    auto b = test::observe(PolishBackend::deviceToken(backend.url(), *session, tokenFile, validToken, clock),
                           second);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    EXPECT_EQ(backend.requests().size(), 1u);

    backend.releaseHeld(test::FakeBackend::Response::json(201, registered(validToken)));
    ASSERT_TRUE(test::runUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.value, validToken);
    EXPECT_EQ(second.value, validToken);
    EXPECT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(tokenFile.load(), validToken);
}

TEST_F(Registration, CallerCancellationAbortsAnUnsharedRegistration)
{
    backend.enqueue(QStringLiteral("/v1/devices"), test::FakeBackend::Response::held());
    CancellationSource cancel;
    test::Outcome<QString> outcome;
    auto run = test::observe(
        PolishBackend::deviceToken(backend.url(), *session, tokenFile, std::nullopt, clock, cancel.token()),
        outcome);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    // The checks follow with no event loop in between, so cancelling has to end the task and
    // remove its timeout timer before cancel() returns. With no other caller waiting, nothing
    // keeps the registration going.
    cancel.cancel();
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

namespace {
// Runs the event loop without the pauses of the test helper, for transfers
// of many chunks.
// The fake clock, noting when the latest timer it scheduled is due.
class DueClock final : public Clock {
public:
    QDateTime now() const override { return fake.now(); }
    // Notes the due time before passing the timer on. Cancelling doesn't take it back, so
    // latestDue may belong to a timer that no longer exists; it tells when a deadline was last
    // set, not whether one is pending.
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        latestDue = fake.now().addMSecs(delay.count());
        return fake.schedule(delay, std::move(callback));
    }
    void cancel(TimerId id) override { fake.cancel(id); }
    void advance(std::chrono::milliseconds by) { fake.advance(by); }

    test::FakeClock fake;
    QDateTime latestDue;
};

// The 20 second limit is real time, so advancing a fake clock doesn't use it up. The condition is
// evaluated once more for the result, which means that one with side effects, such as reading from
// the link, runs again after it was first met.
template <typename Condition> bool runBusyUntil(Condition condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}
} // namespace

// Compares the two meanings of a 60 second timeout. In both rounds the clock moves 50 seconds,
// some bytes are read, and the clock moves another 50. The idle limit restarts with the bytes at
// 50, so it is due at 110 and the exchange survives 100. The whole limit stays due at 60 and has
// ended it by then.
TEST(HttpIdleLimit, RestartsWhileTheUploadMovesAndEndsItWhenItStalls)
{
    test::FakeBackend backend;
    DueClock clock;
    auto session = makeBackendSession();
    backend.setFallback(QStringLiteral("/upload"), test::FakeBackend::Response::json(201, "{}"));
    // Larger than what the loopback link buffers, so the upload waits for the reader.
    const QByteArray body(16 * 1024 * 1024, 'x');
    const auto request = [&](bool idle) {
        HttpRequest made;
        made.url = backend.url(QStringLiteral("/upload"));
        made.method = "POST";
        made.body = body;
        made.timeout = 60s;
        made.idleTimeout = idle;
        return made;
    };

    const auto stalled = [&] {
        // The upload has filled every buffer on the way: no progress for a
        // while, which only a quiet spell without a new deadline can show.
        QDateTime due;
        do {
            due = clock.latestDue;
            QTest::qWait(200);
        } while (clock.latestDue != due);
    };
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle ? "idle limit" : "whole limit");
        // Has to come before the request starts, or the server could take in the upload before it
        // stalls.
        backend.pauseReading(true);
        const QDateTime start = clock.now();
        test::Outcome<HttpResponse> outcome;
        auto run = test::observe(performHttp(*session, request(idle), clock), outcome);
        stalled();
        clock.advance(50s);
        if (idle) {
            // Some bytes move, then the link stalls again.
            ASSERT_TRUE(runBusyUntil([&] {
                backend.readOnce();
                // The first deadline is due 60 seconds after the start, so only one set after the
                // clock moved to 50 can be due at 110. Reading goes on until that happens, because
                // a single read may free too little room for the sender to notice.
                return clock.latestDue >= start.addSecs(50 + 60);
            }));
            stalled();
        } else {
            backend.readOnce();
        }
        clock.advance(50s);
        EXPECT_EQ(outcome.done, !idle);
        // Lets the server read the rest and answer. The idle round then completes with a value,
        // while the other has already ended without one.
        backend.pauseReading(false);
        ASSERT_TRUE(runBusyUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value.has_value(), idle);
    }

    // Nothing moves for the whole limit: the idle limit ends the exchange.
    backend.pauseReading(true);
    test::Outcome<HttpResponse> silent;
    auto run = test::observe(performHttp(*session, request(true), clock), silent);
    stalled();
    // The clock has stood still since this request began, so however often the upload restarted
    // the limit, it is due exactly 60 seconds from now.
    clock.advance(60s);
    ASSERT_TRUE(test::runUntil([&] { return silent.done; }));
    EXPECT_FALSE(silent.value.has_value());
    EXPECT_EQ(silent.error, QStringLiteral("The request timed out."));
    backend.pauseReading(false);
}
