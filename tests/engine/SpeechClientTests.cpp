#include "StandIn.h"

#include "core/Clock.h"
#include "core/EngineError.h"
#include "engine/EngineFiles.h"
#include "engine/EngineMessages.h"
#include "engine/SpeechClient.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

struct ParseCase {
    // It also becomes the suffix of the test's name, so it must be unique and limited to letters,
    // digits and underscores.
    const char* name;
    QByteArray body;
    // Empty means that parsing must throw, and then the error member holds the expected message.
    std::optional<QString> transcript;
    QString error;
};

// Wraps the content in the smallest answer the parser accepts: one choice whose message carries
// the text.
QByteArray answerWith(const QString& content)
{
    const QJsonObject choice{{"message", QJsonObject{{"role", "assistant"}, {"content", content}}}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

// GoogleTest finds this overload by argument lookup and prints the case's name instead of dumping
// the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, CutsTheTranscriptOutOfTheFirstChoice)
{
    const ParseCase& c = GetParam();
    try {
        const QString text = SpeechClient::parse(c.body);
        // Reaching this line means nothing was thrown, so a case that expects a failure stops
        // here, before the empty optional is dereferenced.
        ASSERT_TRUE(c.transcript) << "expected the failure " << c.error.toStdString();
        EXPECT_EQ(text, *c.transcript);
    } catch (const EngineError& error) {
        EXPECT_FALSE(c.transcript) << "failed with " << error.message().toStdString();
        EXPECT_EQ(error.message(), c.error);
    }
}

// Text is cut after the last marker, then end markers are removed, then the ends are trimmed:
// "a<asr_text>first<asr_text> second " leaves "second". If nothing remains, the result is the
// no-speech error and not an empty transcript. A malformed answer gives the unexpected-response
// error, even where only the second choice lacks its message and the first is usable.
INSTANTIATE_TEST_SUITE_P(
    Answers, ParseTest,
    ::testing::Values(
        ParseCase{
            "PlainContentIsTrimmed", answerWith(" \n Hello there\t\n"), QStringLiteral("Hello there"), {}},
        ParseCase{"TextAfterTheMarker", answerWith("language English<asr_text>Hi"), QStringLiteral("Hi"), {}},
        ParseCase{"TextAfterTheLastOfTwoMarkers",
                  answerWith("a<asr_text>first<asr_text> second "),
                  QStringLiteral("second"),
                  {}},
        ParseCase{"EndMarkersRemovedEverywhere",
                  answerWith("<asr_text>mingala<|im_end|>ba<|im_end|>"),
                  QStringLiteral("mingalaba"),
                  {}},
        ParseCase{"BurmeseAndUnicodeSpaces",
                  answerWith(QStringLiteral("<asr_text>\u3000မင်္ဂလာပါ\u00a0")),
                  QStringLiteral("မင်္ဂလာပါ"),
                  {}},
        ParseCase{"ContentEndingWithTheMarker", answerWith("language English<asr_text>"), std::nullopt,
                  engineMessages::noSpeech()},
        ParseCase{"OnlyEndMarkersAndSpace", answerWith(" <|im_end|>\n<|im_end|> "), std::nullopt,
                  engineMessages::noSpeech()},
        ParseCase{"EmptyChoices", R"({"choices":[]})", std::nullopt, engineMessages::unexpectedResponse()},
        ParseCase{"NullContent", R"({"choices":[{"message":{"content":null}}]})", std::nullopt,
                  engineMessages::unexpectedResponse()},
        ParseCase{"SecondChoiceWithoutMessage", R"({"choices":[{"message":{"content":"ok"}},{"index":1}]})",
                  std::nullopt, engineMessages::unexpectedResponse()},
        ParseCase{"NoChoicesMember", R"({"id":"x"})", std::nullopt, engineMessages::unexpectedResponse()},
        ParseCase{"NotJson", "<html>oops</html>", std::nullopt, engineMessages::unexpectedResponse()},
        ParseCase{"TopLevelArray", R"([{"choices":[]}])", std::nullopt,
                  engineMessages::unexpectedResponse()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechClientBody, HoldsTheAudioAsBase64AndTheFixedDecodingMembers)
{
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 4 letters, 3 raw bytes and 10 characters make 17.
    const QByteArray audio("RIFF\x00\x01\xff wav bytes", 17);
    const QByteArray body =
        SpeechClient::requestBody(audio, QStringLiteral("olvarin-qir-0.6b-q8"), std::nullopt);
    EXPECT_FALSE(body.contains('\n'));
    // Checked in the raw text, since after parsing 0 and 0.0 would look the same.
    EXPECT_TRUE(body.contains("\"temperature\":0,")) << body.constData();
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(object.value("model").toString(), "olvarin-qir-0.6b-q8");
    EXPECT_EQ(object.value("seed").toInt(), 42);
    EXPECT_EQ(object.value("max_tokens").toInt(), 1024);
    EXPECT_EQ(object.value("cache_prompt"), QJsonValue(false));
    // The model, seed, token limit, cache flag, temperature and messages make six; the count
    // catches a member added unnoticed.
    EXPECT_EQ(object.keys().size(), 6);
    const QJsonArray messages = object.value("messages").toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["role"].toString(), "user");
    const QJsonArray parts = messages[0]["content"].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0]["type"].toString(), "input_audio");
    EXPECT_EQ(parts[0]["input_audio"]["format"].toString(), "wav");
    // Comparing the encoded form shows that the zero and 0xff bytes got through unchanged.
    EXPECT_EQ(parts[0]["input_audio"]["data"].toString().toLatin1(), audio.toBase64());
    EXPECT_EQ(parts[0]["input_audio"].toObject().size(), 2);
}

TEST(SpeechClientBody, SystemMessageComesFirstOnlyForANonEmptyContext)
{
    const auto messagesFor = [](std::optional<QString> context) {
        return QJsonDocument::fromJson(SpeechClient::requestBody("x", "m", context))
            .object()["messages"]
            .toArray();
    };
    // A present but empty context counts as none, so just the user message remains in both cases.
    EXPECT_EQ(messagesFor(QString()).size(), 1);
    EXPECT_EQ(messagesFor(std::nullopt).size(), 1);
    // The quotes and the slash check that the context is escaped as JSON and comes back intact.
    const QJsonArray withContext = messagesFor(QStringLiteral("Names: \"Ko Aung\" / Yangon"));
    ASSERT_EQ(withContext.size(), 2);
    EXPECT_EQ(withContext[0]["role"].toString(), "system");
    EXPECT_EQ(withContext[0]["content"].toString(), "Names: \"Ko Aung\" / Yangon");
    EXPECT_EQ(withContext[1]["role"].toString(), "user");
}

// A stand-in started directly, the way a second server would be.
class SpeechClientExchange : public ::testing::Test {
protected:
    // With a key, the server reads it from a file and demands it; without one, it is started with
    // no key option at all. The port is the one that endpoint() builds its address from, so both
    // sides agree without passing it around.
    void startServer(const std::optional<QByteArray>& key)
    {
        QStringList arguments{"--host", "127.0.0.1", "--port", QString::number(port), "--alias", "model-x"};
        if (key) {
            const QString keyFile = processRoot() + "/client.key";
            QFile file(keyFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*key);
            // Closing flushes the key to disk before the server is started and can read it.
            file.close();
            arguments << "--api-key-file" << keyFile;
        }
        server.setProgram(runtime.server());
        server.setArguments(arguments);
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        // A started process is not yet accepting connections. Waiting for its own message keeps
        // the first request from being refused.
        ASSERT_TRUE(waitUntil([&] { return server.readAllStandardOutput().contains("listening"); }));
    }

    void TearDown() override
    {
        // This also runs after tests that started no server, where both calls have no effect.
        // Otherwise the wait makes sure the process is gone before the QProcess is destroyed.
        server.kill();
        server.waitForFinished();
    }

    // Runs one request to its end and returns how it ended. It blocks the test but keeps the event
    // loop turning, so timers set beforehand, such as the one that cancels, still fire meanwhile.
    Outcome send(const std::optional<QString>& key, std::optional<QString> context = {},
                 CancellationToken token = {}, QString recording = {},
                 std::chrono::milliseconds timeLimit = SpeechClient::requestTime)
    {
        if (recording.isEmpty())
            recording = writeRecording("take.wav", 0.5);
        Outcome outcome;
        // The task is held in a variable until the outcome is finished. The outcome is declared
        // first because it is filled in by reference and has to outlive the task.
        auto task = track(SpeechClient::transcribe(recording, endpoint(), "model-x", key, context, *session,
                                                   clock, token, timeLimit),
                          outcome);
        EXPECT_TRUE(waitUntil([&] { return outcome.finished; }));
        return outcome;
    }

    QUrl endpoint() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port));
    }

    StandInRuntime runtime{"client-runtime"};
    // Picked anew for each test, whether or not a server is then started on it.
    int port = engineFiles::freeLoopbackPort();
    QProcess server;
    std::unique_ptr<QNetworkAccessManager> session = SpeechClient::localSession();
    SystemClock clock;
};

TEST_F(SpeechClientExchange, SendsTheBearerKeyAndTheRecordingAndReturnsTheTranscript)
{
    runtime.script({{"transcript", "Mingalaba, Ko Aung"}});
    startServer("secret-key");
    const QString recording = writeRecording("take.wav", 1.0);
    const Outcome outcome = send(QStringLiteral("secret-key"), {}, {}, recording);
    ASSERT_EQ(outcome.value, QStringLiteral("Mingalaba, Ko Aung"))
        << outcome.engineError.value_or("").toStdString();

    const auto requests = runtime.requests("/v1/chat/completions");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["authorization"].toString(), "Bearer secret-key");
    EXPECT_EQ(requests[0]["contentType"].toString(), "application/json");
    // The body is rebuilt from the same file and compared byte for byte, so the tests of
    // requestBody also hold for what is really sent.
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(runtime.body(requests[0]), SpeechClient::requestBody(file.readAll(), "model-x", std::nullopt));
}

TEST_F(SpeechClientExchange, WithoutAKeyNoAuthorizationHeaderIsSent)
{
    startServer(std::nullopt);
    const Outcome outcome = send(std::nullopt);
    EXPECT_TRUE(outcome.value);
    const auto requests = runtime.requests("/v1/chat/completions");
    ASSERT_EQ(requests.size(), 1);
    // A separate flag is read because an empty header value would look the same as a missing
    // header.
    EXPECT_FALSE(requests[0]["hasAuthorization"].toBool());
}

TEST_F(SpeechClientExchange, AnswersAreJudgedByStatusBeforeTheirBody)
{
    struct Case {
        const char* name;
        QJsonObject script;
        std::optional<QString> text;
        std::optional<QString> error;
    };
    // A 500 fails although its body is valid, and a 302 fails too, while 201 is accepted like 200.
    // Only after a good status does the body decide, between a transcript, no speech and an
    // unexpected response. An answer eight times the size limit is reported like a malformed one.
    const QList<Case> cases{
        {"server error with a valid body",
         {{"chatStatus", 500}},
         std::nullopt,
         engineMessages::couldNotTranscribe()},
        {"redirect", {{"chatStatus", 302}}, std::nullopt, engineMessages::couldNotTranscribe()},
        {"created",
         {{"chatStatus", 201}, {"transcript", "accepted"}},
         QStringLiteral("accepted"),
         std::nullopt},
        {"invalid JSON", {{"chatBody", "{\"choices\":"}}, std::nullopt, engineMessages::unexpectedResponse()},
        {"empty choices",
         {{"chatBody", "{\"choices\":[]}"}},
         std::nullopt,
         engineMessages::unexpectedResponse()},
        {"empty text", {{"content", "<asr_text>  "}}, std::nullopt, engineMessages::noSpeech()},
        {"a transcript far beyond any recording's",
         {{"transcriptBytes", 8 * SpeechClient::answerBytes}},
         std::nullopt,
         engineMessages::unexpectedResponse()},
    };
    startServer(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script changes while the server keeps running, so one process serves all the cases
        // in turn.
        runtime.script(c.script);
        const Outcome outcome = send(std::nullopt);
        EXPECT_EQ(outcome.value, c.text);
        EXPECT_EQ(outcome.engineError, c.error);
    }
    // The redirect was handed back, not followed.
    EXPECT_TRUE(runtime.requests("/elsewhere").isEmpty());
}

TEST_F(SpeechClientExchange, AWrongKeyIsRefused)
{
    startServer("right-key");
    const Outcome outcome = send(QStringLiteral("wrong-key"));
    // The refusal reaches the user as the general failure message, the same one as for a server
    // error.
    EXPECT_EQ(outcome.engineError, engineMessages::couldNotTranscribe());
}

TEST_F(SpeechClientExchange, AMissingRecordingFailsBeforeAnyRequest)
{
    startServer(std::nullopt);
    const Outcome outcome = send(std::nullopt, {}, {}, processRoot() + "/absent.wav");
    ASSERT_TRUE(outcome.engineError);
    // The message has to name the file, which tells this failure apart from those of the server.
    EXPECT_TRUE(outcome.engineError->contains("absent.wav"));
    EXPECT_TRUE(runtime.requests("/v1/chat/completions").isEmpty());
}

TEST_F(SpeechClientExchange, CancellingWhileTheServerWorksEndsAsCancellation)
{
    runtime.script({{"chatDelayMs", 5000}});
    startServer(std::nullopt);
    CancellationSource source;
    // The timer fires while send() is waiting. At 100 ms it falls well inside the 5000 ms delay,
    // so the request is still unanswered when it is cancelled.
    QTimer::singleShot(100, [&] { source.cancel(); });
    const Outcome outcome = send(std::nullopt, {}, source.token());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.value);
}

TEST_F(SpeechClientExchange, TheTimeLimitCoversTheWholeAnswerEvenWhenItNeverFallsSilent)
{
    runtime.script({{"chatDripMs", 20}});
    startServer(std::nullopt);
    // A limit on silence alone would start again with each piece that arrives and might never run
    // out. The 500 ms count from the request as a whole.
    const Outcome outcome = send(std::nullopt, {}, {}, {}, std::chrono::milliseconds(500));
    EXPECT_TRUE(outcome.transportError);
    EXPECT_FALSE(outcome.value);
}

// A server that takes the request and never answers: the request ends when
// the service's clock says its time is up, not when a timer of its own does.
TEST(SpeechClientTimeLimit, RunsOnTheGivenClock)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QByteArray received;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        // The server object owns the connection, so it stays open and unanswered until the end of
        // the test.
        QTcpSocket* connection = silent.nextPendingConnection();
        QObject::connect(connection, &QTcpSocket::readyRead,
                         [&, connection] { received += connection->readAll(); });
    });
    const QString recording = writeRecording("unanswered.wav", 0.5);
    FakeClock clock;
    const auto session = SpeechClient::localSession();
    Outcome outcome;
    auto task =
        track(SpeechClient::transcribe(
                  recording,
                  QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(silent.serverPort())),
                  "model-x", std::nullopt, std::nullopt, *session, clock),
              outcome);
    // The blank line ends the request's headers. Moving the clock only after it has arrived makes
    // sure the request is under way and its limit is already counting.
    ASSERT_TRUE(waitUntil([&] { return received.contains("\r\n\r\n"); }));
    clock.advance(SpeechClient::requestTime - std::chrono::milliseconds(1));
    // Gives a timeout that came too early the chance to be delivered; without this the next check
    // could pass merely because nothing had run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome.finished);
    // This completes exactly requestTime on the fake clock, so the limit is reached at that moment
    // and not one step later.
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
    EXPECT_EQ(outcome.transportError, QStringLiteral("The request timed out."));
    EXPECT_FALSE(outcome.value);
}

TEST_F(SpeechClientExchange, NoServerIsATransportFailure)
{
    // Nothing was started on the port, so the connection itself fails. That must stay separate
    // from an engine error, which is kept for a server that answered badly or a recording that
    // could not be read.
    const Outcome outcome = send(std::nullopt);
    EXPECT_TRUE(outcome.transportError);
    EXPECT_FALSE(outcome.engineError);
}

TEST_F(SpeechClientExchange, AServerThatDiesMidRequestIsATransportFailure)
{
    // The connection is made and then lost without a full answer, which counts as the same kind of
    // failure as having no server.
    runtime.script({{"dieDuringRequest", true}});
    startServer(std::nullopt);
    const Outcome outcome = send(std::nullopt);
    EXPECT_TRUE(outcome.transportError);
}

} // namespace
