/*
 * Drives a SmartFormatter that talks to Groq with the user's own key, using a local fake server in
 * its place. Control runs in two stages: prepare() finds a key, checks it against the model list
 * and makes the formatter ready or unavailable; format() then sends the text and returns either
 * the polished version or the original with a note. Answers must be queued before the call that
 * uses them, and format() reaches the server only after a successful prepare(). The key may come
 * from an environment variable, which belongs to the whole process, so the fixture removes it
 * before each test.
 */
#include "AsyncTesting.h"
#include "FakeBackend.h"
#include "core/Settings.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/SmartFormatter.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace std::chrono_literals;
using Response = test::FakeBackend::Response;
using Status = SmartFormatter::Status;

namespace {

// Both paths have to agree with the "/openai/v1/" base that the fixture gives the formatter. If
// they drift apart, the queued answers are never used.
const QString modelsPath = QStringLiteral("/openai/v1/models");
const QString chatPath = QStringLiteral("/openai/v1/chat/completions");
const QString key = QStringLiteral("gsk_testkey");

// An id is placed in the list as given, so tests can offer near misses of the wanted model.
QByteArray modelList(const QStringList& ids)
{
    QJsonArray data;
    for (const QString& id : ids)
        data.append(
            QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("object"), QStringLiteral("model")}});
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

// The defaults describe an answer that is accepted. A test overrides one argument at a time, so a
// refusal can be traced to that single difference.
QByteArray chatReply(const QString& content, const QString& model = QStringLiteral("qwen/qwen3.8-27b"),
                     const QString& finishReason = QStringLiteral("stop"))
{
    const QJsonObject choice{
        {QStringLiteral("index"), 0},
        {QStringLiteral("finish_reason"), finishReason},
        {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                {QStringLiteral("content"), content}}},
    };
    return QJsonDocument(
               QJsonObject{{QStringLiteral("model"), model}, {QStringLiteral("choices"), QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact);
}

// Every note on unpolished text starts with this prefix; only the reason after it varies.
QString kept(const QString& reason)
{
    return QStringLiteral("Original kept · ") + reason;
}

// One message covers every key problem, whether the key is missing, empty, malformed or
// unreadable.
const QString keyMessage =
    QStringLiteral("Set up a Groq API key with Tools/compare_groq_cleanup.py --configure-key, then retry.");

} // namespace

class DirectMode : public testing::Test {
protected:
    test::FakeBackend provider;
    test::FakeClock clock;
    Settings settings{test::processRoot() + QStringLiteral("/config/settings.json")};
    QString root = test::processRoot() + QStringLiteral("/runtime");
    // Declared last because it is built from the settings, the clock and the server's address, and
    // so that it is destroyed before them.
    std::unique_ptr<SmartFormatter> formatter = std::make_unique<SmartFormatter>(
        settings, clock, PolishService::groqDirect(),
        DeviceTokenFile(test::processRoot() + QStringLiteral("/data/Olvarin/polish-device-token")), nullptr,
        provider.url(QStringLiteral("/openai/v1/")));

    // A key in the developer's own environment, or one set by an earlier test, would otherwise
    // take the place of the key file.
    void SetUp() override { qunsetenv("GROQ_API_KEY"); }

    // The file is closed when the helper returns, so a prepare() right after it sees the whole
    // content.
    void writeKeyFile(const QByteArray& content)
    {
        QDir().mkpath(root);
        QFile file(root + QStringLiteral("/groq-api-key.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Queues just the model list, so the next request needs its own answer. It can be called again
    // on a formatter that has become unavailable. A failed ASSERT leaves only this helper, not the
    // test.
    void startReady()
    {
        qputenv("GROQ_API_KEY", key.toUtf8());
        provider.enqueue(modelsPath, Response::json(200, modelList({QStringLiteral("qwen/qwen3.8-27b")})));
        (void)test::finish(formatter->prepare(root));
        ASSERT_EQ(formatter->status(), Status::ready);
    }

    // Waits for the end of the task, so it suits answers that come at once. A test with a held
    // answer has to use observe() and move the clock itself.
    test::Outcome<SmartFormatter::Result> format(const QString& text, const QStringList& vocabulary = {})
    {
        return test::finish(formatter->format(text, vocabulary));
    }
};

// The spaces and the line break around the key in the file must not reach the Authorization
// header. The wanted model comes second in the list, so looking at the first entry alone would not
// find it.
TEST_F(DirectMode, KeyFromTheFileIsCheckedAgainstTheModelList)
{
    writeKeyFile("  " + key.toUtf8() + "\n");
    provider.enqueue(modelsPath, Response::json(200, modelList({QStringLiteral("other"),
                                                                QStringLiteral("qwen/qwen3.8-27b")})));
    (void)test::finish(formatter->prepare(root));
    EXPECT_EQ(formatter->status(), Status::ready);
    EXPECT_EQ(formatter->serviceName(), QStringLiteral("Groq"));

    ASSERT_EQ(provider.requests().size(), 1u);
    const auto& request = provider.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, modelsPath);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
    EXPECT_EQ(request.header("User-Agent"), "Olvarin/1.0");
    EXPECT_EQ(request.header("Accept"), "application/json");
}

// The steps build on each other. A good key file is written first and stays in place while the
// variable is tried with bad values, so each failure shows that the variable is used whenever it
// is set, even when empty, with no fallback to the file.
TEST_F(DirectMode, KeyProblemsFailTheStartUpWithoutARequest)
{
    const auto expectKeyMessage = [&](const char* name) {
        (void)test::finish(formatter->prepare(root));
        EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(keyMessage)) << name;
    };
    expectKeyMessage("no key anywhere");
    writeKeyFile(key.toUtf8());
    qputenv("GROQ_API_KEY", "");
    expectKeyMessage("empty variable wins over the file");
    qputenv("GROQ_API_KEY", "gsk_two parts");
    expectKeyMessage("space inside");
    qputenv("GROQ_API_KEY", "gsk_two\nlines");
    expectKeyMessage("line break inside");
    // Needed for the file to be read at all, since the variable takes precedence.
    qunsetenv("GROQ_API_KEY");
    writeKeyFile("\xff\xfe");
    expectKeyMessage("file not UTF-8");
    // No answer was queued either: a bad key has to be caught before anything is sent.
    EXPECT_TRUE(provider.requests().empty());
}

// The same formatter is prepared again for each case, so a failed start must not prevent a later
// attempt. The model must match exactly as a string "id" inside an object: another size, a number,
// a "name" field and a bare string all count as missing.
TEST_F(DirectMode, ModelListProblemsFailTheStartUp)
{
    qputenv("GROQ_API_KEY", key.toUtf8());
    const QString missing = QStringLiteral("Qwen3.8-27B isn’t available on this Groq account.");
    const std::pair<Response, QString> cases[] = {
        {Response::json(200, modelList({QStringLiteral("qwen/qwen3.8-8b")})), missing},
        {Response::json(200, R"({"data":[{"id":7},{"name":"qwen/qwen3.8-27b"}]})"), missing},
        {Response::json(200, R"({"data":["qwen/qwen3.8-27b"]})"), missing},
        {Response::json(200, R"({"models":[]})"), missing},
        {Response::json(401, "{}"),
         QStringLiteral("Groq access was denied. Check your API key and account.")},
        {Response::json(429, "{}"), QStringLiteral("Groq is rate-limited. Try again shortly.")},
        {Response::json(503, "{}"), QStringLiteral("Groq couldn’t finish (HTTP 503). Try again shortly.")},
    };
    for (const auto& [response, message] : cases) {
        provider.enqueue(modelsPath, response);
        (void)test::finish(formatter->prepare(root));
        EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(message))
            << response.body.constData();
    }

    provider.enqueue(modelsPath, Response::json(200, "not json"));
    (void)test::finish(formatter->prepare(root));
    EXPECT_EQ(formatter->status(), Status::unavailable);
    // Only the presence of a message is required here, not its wording.
    EXPECT_FALSE(formatter->message().isEmpty());

    provider.enqueue(modelsPath, Response::held());
    test::Outcome<void> outcome;
    auto run = test::observe(formatter->prepare(root), outcome);
    ASSERT_TRUE(test::runUntil([&] { return provider.heldCount() == 1; }));
    // The start-up request has a 15 second limit, and reaching it ends prepare() within advance(),
    // before the event loop runs again.
    clock.advance(15s);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(QStringLiteral(
                                      "Can’t reach Groq. Check your connection, then retry.")));
}

TEST_F(DirectMode, ChatRequestCarriesThePromptAndParameters)
{
    startReady();
    provider.enqueue(chatPath, Response::json(200, chatReply(QStringLiteral("Call John at 5/6."))));
    const QString transcript = QStringLiteral("call jon at 5/6");
    const QStringList vocabulary{QStringLiteral("John")};
    EXPECT_EQ(format(transcript, vocabulary).value,
              (SmartFormatter::Result{QStringLiteral("Call John at 5/6."), std::nullopt}));

    // Filtered by path because the server has also recorded the model list request from
    // startReady().
    const auto requests = provider.requests(chatPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Olvarin/1.0");
    // The default writer escapes slashes.
    EXPECT_TRUE(request.body.startsWith(R"({"model":"qwen\/qwen3.8-27b","temperature":0,"seed":42,)"
                                        R"("max_completion_tokens":2048,"reasoning_effort":"none",)"
                                        R"("include_reasoning":false,"stream":false,"messages":[)"));

    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // The prefix above fixes seven fields before "messages", the eighth; the count makes sure that
    // nothing follows it.
    EXPECT_EQ(body.keys().size(), 8);
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    // The expected messages come from the same policy that the formatter uses, so this checks that
    // they arrive unchanged and in order, not how the prompt is worded.
    const auto expected = FormattingPolicy::messages(transcript, vocabulary);
    ASSERT_EQ(messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i].toObject().value(QStringLiteral("role")).toString(), expected[i].role);
        EXPECT_EQ(messages[i].toObject().value(QStringLiteral("content")).toString(), expected[i].content);
    }
}

// One answer from the server and what it must lead to. The name becomes part of the test's name,
// so it must be unique and limited to letters, digits and underscores.
struct DirectNoteCase {
    const char* name;
    Response response;
    QString note;
    Status status;
};

// GoogleTest finds this by argument type and prints the name in its reports instead of the raw
// bytes of the struct.
void PrintTo(const DirectNoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DirectModeNotes : public DirectMode, public testing::WithParamInterface<DirectNoteCase> {};

TEST_P(DirectModeNotes, KeepTheOriginalWithTheReason)
{
    startReady();
    provider.enqueue(chatPath, GetParam().response);
    EXPECT_EQ(format(QStringLiteral("call mom")).value,
              (SmartFormatter::Result{QStringLiteral("call mom"), GetParam().note}));
    EXPECT_EQ(formatter->status(), GetParam().status);
}

// None of these answers makes the formatter unavailable, so the next text can be tried at once.
// Several carry usable text and are still refused: status 201 instead of 200, another model's
// name, or a finish reason of "length", which marks a reply that was cut off. The fenced reply
// passes those checks and fails on its content.
INSTANTIATE_TEST_SUITE_P(
    ProviderAnswers, DirectModeNotes,
    testing::Values(
        DirectNoteCase{"created", Response::json(201, chatReply(QStringLiteral("Call mom."))),
                       kept(QStringLiteral("Groq couldn’t finish (HTTP 201). Try again shortly.")),
                       Status::ready},
        DirectNoteCase{"rate_limited", Response::json(429, "{}"),
                       kept(QStringLiteral("Groq is rate-limited. Try again shortly.")), Status::ready},
        DirectNoteCase{"server_error", Response::json(500, "{}"),
                       kept(QStringLiteral("Groq couldn’t finish (HTTP 500). Try again shortly.")),
                       Status::ready},
        DirectNoteCase{"other_model",
                       Response::json(200, chatReply(QStringLiteral("Call mom."), QStringLiteral("llama"))),
                       kept(QStringLiteral("Groq returned an unexpected model response.")), Status::ready},
        DirectNoteCase{"not_json", Response::json(200, "Call mom."),
                       kept(QStringLiteral("Groq returned an unreadable response.")), Status::ready},
        DirectNoteCase{
            "cut_short",
            Response::json(200, chatReply(QStringLiteral("Call mom."), QStringLiteral("qwen/qwen3.8-27b"),
                                          QStringLiteral("length"))),
            kept(QStringLiteral("Polish changed protected details or was incomplete.")), Status::ready},
        DirectNoteCase{"guard_rejected", Response::json(200, chatReply(QStringLiteral("```Call mom.```"))),
                       kept(QStringLiteral("Polish changed protected details or was incomplete.")),
                       Status::ready}),
    [](const testing::TestParamInfo<DirectNoteCase>& info) { return std::string(info.param.name); });

// Unlike the other failures, a denied key ends the ready state. The second format() has no queued
// answer and gets the "isn't ready" note, so the denied key isn't tried again. The state and the
// note use slightly different wording for the same refusal.
TEST_F(DirectMode, DeniedAccessDropsTheKey)
{
    for (const int status : {401, 403}) {
        // The first pass leaves the formatter unavailable, so the 403 case needs a new start.
        startReady();
        provider.enqueue(chatPath, Response::json(status, "{}"));
        EXPECT_EQ(format(QStringLiteral("call mom")).value->note,
                  kept(QStringLiteral("Groq access was denied. Check your API key and account.")));
        EXPECT_EQ(formatter->state(), SmartFormatter::State::unavailable(QStringLiteral(
                                          "Groq access was denied. Check your API key, then retry.")));
        EXPECT_EQ(format(QStringLiteral("call mom")).value->note,
                  kept(QStringLiteral("Groq isn’t ready. Check Settings.")));
    }
}

// A timeout says nothing about the key, so after 15 seconds the text comes back unpolished and the
// formatter stays ready.
TEST_F(DirectMode, NoAnswerIsANote)
{
    startReady();
    provider.enqueue(chatPath, Response::held());
    test::Outcome<SmartFormatter::Result> outcome;
    auto run = test::observe(formatter->format(QStringLiteral("call mom"), {}), outcome);
    ASSERT_TRUE(test::runUntil([&] { return provider.heldCount() == 1; }));
    clock.advance(15s);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.value->note,
              kept(QStringLiteral("Groq didn’t respond. Check your internet connection or try again.")));
    EXPECT_EQ(formatter->status(), Status::ready);
}

// The environment variable still holds the key at this point. The note shows that format() neither
// reads it again nor starts the formatter by itself; that takes another prepare().
TEST_F(DirectMode, ShutdownForgetsTheKey)
{
    startReady();
    formatter->shutdown();
    EXPECT_EQ(formatter->status(), Status::off);
    EXPECT_EQ(format(QStringLiteral("call mom")).value->note,
              kept(QStringLiteral("Groq isn’t ready. Check Settings.")));
}
