/*
 * Runs performHttpOnce against a scripted backend and a clock the tests move by hand. The fixture
 * builds one DELETE request with a thirty-second limit; the tests script an answer, run the
 * exchange to its end, then check the outcome, the requests that arrived and the timers left
 * behind. Outcomes are read through test::finish or test::observe, except where a test needs the
 * kind of a TransportError, which it catches in a coroutine of its own. Where something must not
 * happen, the test waits briefly in real time, so that the event loop has a chance to bring it
 * out.
 */
#include "AsyncTesting.h"
#include "FakeBackend.h"
#include "core/HttpExchange.h"
#include "formatting/OneShotHttp.h"
#include "support/FakeClock.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace std::chrono_literals;
using Response = olvarin::test::FakeBackend::Response;

namespace {

const QString path = QStringLiteral("/v1/recordings");

class OneShotHttp : public ::testing::Test {
protected:
    // Has no body and targets the fixture's backend; a test with a server or an address of its own
    // replaces the URL.
    HttpRequest deletion() const
    {
        HttpRequest request;
        request.url = backend.url(path);
        request.method = "DELETE";
        request.headers = {{"Authorization", "Bearer olv1_token"}, {"User-Agent", "Olvarin/0.1.0 (macOS)"}};
        request.timeout = 30s;
        return request;
    }

    test::FakeBackend backend;
    test::FakeClock clock;
};

// With status 0 the exchange must fail, so body and tooLarge are not compared. An answer marked
// tooLarge still reports its status, with an empty body.
struct AnswerCase {
    const char* name;
    QByteArray answer;
    int status; // 0: no answer
    QByteArray body;
    bool tooLarge = false;
};

} // namespace

TEST_F(OneShotHttp, ReadsEachAnswerAndSendsTheRequestOnceWhateverComesBack)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // The chunked answer joins three bytes and four into the seven of {"a":1}, leaving out the
    // extension and the trailer. Without a length or chunks the close marks the end of the body,
    // but with a length of 10 and four bytes sent the same close is a failure. The announced
    // 2000000 bytes never come, so that answer has to be judged by its header. The oversized chunk
    // is 200000 in hexadecimal, 2097152 bytes, and no closing chunk follows it.
    const AnswerCase cases[] = {
        {"sized", head + "Content-Length: 7\r\n\r\n{\"a\":1}", 200, "{\"a\":1}"},
        {"chunked with an extension and a trailer",
         head + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\n{\"a\r\n4\r\n\":1}\r\n0\r\nX-Trailer: 1\r\n\r\n",
         200, "{\"a\":1}"},
        {"ended by the close", head + "\r\n{\"a\":1}", 200, "{\"a\":1}"},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n" + head + "Content-Length: 2\r\n\r\n{}",
         200, "{}"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
        {"error status", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\n{}", 401, "{}"},
        {"announced too large", head + "Content-Length: 2000000\r\n\r\n{}", 200, "", true},
        {"chunks too large",
         head + "Transfer-Encoding: chunked\r\n\r\n200000\r\n" + QByteArray(0x200000, 'x'), 200, "", true},
        {"closed without an answer", "", 0, ""},
        {"closed within the head", "HTTP/1.1 200 OK\r\nContent-", 0, ""},
        {"closed within the body", head + "Content-Length: 10\r\n\r\n{\"a\"", 0, ""},
        {"closed within the chunks", head + "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a", 0, ""},
        {"not an answer", "hello\r\n\r\n", 0, ""},
        {"conflicting lengths", head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 0, ""},
    };
    for (const AnswerCase& answerCase : cases) {
        SCOPED_TRACE(answerCase.name);
        // A server for each case keeps its requests apart, so the expected count is 1 every time.
        test::FakeBackend server;
        server.enqueue(path, Response::rawBytes(answerCase.answer));
        HttpRequest request = deletion();
        request.url = server.url(path);
        const auto outcome = test::finish(performHttpOnce(request, clock));
        // A failed assertion leaves the whole test, so later cases do not run; the trace names the
        // case it stopped at.
        ASSERT_TRUE(outcome.done);
        if (answerCase.status == 0) {
            EXPECT_FALSE(outcome.value.has_value());
            EXPECT_TRUE(outcome.error.has_value());
        } else {
            ASSERT_TRUE(outcome.value.has_value()) << outcome.error.value_or(QString()).toStdString();
            EXPECT_EQ(outcome.value->status, answerCase.status);
            EXPECT_EQ(outcome.value->body, answerCase.body);
            EXPECT_EQ(outcome.value->bodyTooLarge, answerCase.tooLarge);
        }
        // Never sent again, whatever the answer: a wait shows only that no
        // second request came within it.
        QTest::qWait(20);
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}

TEST_F(OneShotHttp, ClosedConnectionIsAFailureToConnectAfterOneRequest)
{
    backend.enqueue(path, Response::closed());
    // A second attempt would be answered with 200 and leave failure empty, so a hidden resend
    // cannot pass for the expected error.
    backend.setFallback(path, Response::json(200, "{}"));
    std::optional<TransportError> failure;
    bool done = false;
    // An Outcome gives the error as text, so the exception is caught here to reach its kind. The
    // lambda has to outlive the coroutine, which reads its captures through it.
    const auto attempt = [&]() -> QCoro::Task<void> {
        try {
            auto exchange = performHttpOnce(deletion(), clock);
            co_await exchange;
        } catch (const TransportError& error) {
            failure = error;
        }
        done = true;
    };
    auto run = attempt();
    ASSERT_TRUE(test::runUntil([&] { return done; }));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), TransportErrorKind::cannotConnect);
    EXPECT_EQ(failure->detail(), QStringLiteral("The connection closed before the whole answer arrived."));
    // Time for a second attempt, which must not come.
    QTest::qWait(50);
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(OneShotHttp, ArrivesAsTheSessionSendsIt)
{
    HttpRequest request = deletion();
    request.url.setQuery(QStringLiteral("a=b%20c"));
    backend.setFallback(path, Response::json(200, "{}"));
    auto session = makeBackendSession();
    ASSERT_TRUE(test::finish(performHttp(*session, request, clock)).value.has_value());
    ASSERT_TRUE(test::finish(performHttpOnce(request, clock)).value.has_value());

    ASSERT_EQ(backend.requests().size(), 2u);
    // The two calls ran one after the other, so the first request is the session's.
    const auto& viaSession = backend.requests()[0];
    const auto& once = backend.requests()[1];
    EXPECT_EQ(once.method, viaSession.method);
    EXPECT_EQ(once.path, viaSession.path);
    EXPECT_EQ(once.body, viaSession.body);
    // The answer is read as sent and the connection ends with it.
    EXPECT_FALSE(once.headers.contains("accept-encoding"));
    EXPECT_EQ(once.header("Connection"), "close");
    for (const QByteArray& name : viaSession.headers.keys()) {
        if (name != "accept-encoding" && name != "connection") {
            EXPECT_EQ(once.header(name), viaSession.header(name)) << name.toStdString();
        }
    }
    // The one missing is accept-encoding. Together with the loop, the count rules out a header
    // that only the single exchange sends.
    EXPECT_EQ(once.headers.size(), viaSession.headers.size() - 1);
}

TEST_F(OneShotHttp, TheLimitBoundsTheWholeExchange)
{
    // A dripping answer, a silent server, then one that cannot be reached.
    backend.enqueue(path, Response::dripping(200, "{}" + QByteArray(400, ' ')));
    // The body is 402 bytes long, so the six drips of this test cannot complete it and the limit
    // has to end the exchange.
    test::Outcome<HttpResponse> dripping;
    auto drip = test::observe(performHttpOnce(deletion(), clock), dripping);
    ASSERT_TRUE(test::runUntil([&] { return backend.drippingCount() == 1; }));
    // A byte every five seconds; the exchange ends thirty seconds after it began all the same.
    for (auto moved = 5s; moved < 30s; moved += 5s) {
        backend.drip();
        clock.advance(5s);
        // Time for the byte and the timers to reach the exchange: that it did
        // not end before its limit shows only by its absence.
        QTest::qWait(10);
        ASSERT_FALSE(dripping.done) << "ended after " << moved.count() << " s";
    }
    // The loop stopped at 25 seconds. This step reaches 30 with a byte just sent, so a limit that
    // each byte restarted would not end the exchange here.
    backend.drip();
    clock.advance(5s);
    ASSERT_TRUE(test::runUntil([&] { return dripping.done; }));
    EXPECT_EQ(dripping.error, QStringLiteral("The request timed out."));

    backend.enqueue(path, Response::held());
    test::Outcome<HttpResponse> silent;
    auto hold = test::observe(performHttpOnce(deletion(), clock), silent);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    clock.advance(29s);
    // Time for the exchange to end, which it must not before its limit.
    QTest::qWait(10);
    EXPECT_FALSE(silent.done);
    clock.advance(1s);
    ASSERT_TRUE(test::runUntil([&] { return silent.done; }));
    EXPECT_EQ(silent.error, QStringLiteral("The request timed out."));

    HttpRequest unreachable = deletion();
    // The clock does not move for this exchange, so its failure has to come from the connection
    // and not from the limit.
    unreachable.url = QUrl(QStringLiteral("http://127.0.0.1:9/v1/recordings"));
    std::optional<TransportErrorKind> kind;
    bool done = false;
    const auto attempt = [&]() -> QCoro::Task<void> {
        try {
            auto exchange = performHttpOnce(unreachable, clock);
            co_await exchange;
        } catch (const TransportError& error) {
            kind = error.kind();
        }
        done = true;
    };
    auto refused = attempt();
    ASSERT_TRUE(test::runUntil([&] { return done; }));
    EXPECT_EQ(kind, TransportErrorKind::cannotConnect);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    // These are the dripping and the held exchange; the unreachable one went to another port.
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(OneShotHttp, CancellationEndsItAtOnce)
{
    backend.enqueue(path, Response::held());
    CancellationSource cancel;
    test::Outcome<HttpResponse> outcome;
    auto run = test::observe(performHttpOnce(deletion(), clock, cancel.token()), outcome);
    // Once the server holds the request, the cancellation is sure to meet an exchange in progress.
    ASSERT_TRUE(test::runUntil([&] { return backend.heldCount() == 1; }));
    cancel.cancel();
    ASSERT_TRUE(test::runUntil([&] { return outcome.done; }));
    // The clock has not moved, so the limit cannot have ended it. A cancellation is reported apart
    // from an error.
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}
