// The comparison run against the stand-in speech server as a real child on
// port 18081 (the tests hold a CTest resource lock on it).
#include "StandIn.h"
#include "StoreFixture.h"

#include "ProcessState.h"
#include "core/AppPaths.h"
#include "core/Uuid.h"
#include "formatting/FormattingPolicy.h"
#include "voicetests/ComparisonFormatter.h"
#include "voicetests/ModelComparison.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

// The file names serve as keys in the server's script and as paths in its launch arguments, while
// the labels below are what results and progress lines show.
const QString smallModel = QStringLiteral("Qir-0.6B-Q8_0.gguf");
const QString largeModel = QStringLiteral("Qir-1.7B-Q8_0.gguf");
const QString smallLabel = QStringLiteral("Qir 0.6B Q8");
const QString largeLabel = QStringLiteral("Qir 1.7B Q8");

QString logPath()
{
    return appPaths::privateTemporaryFolder().value() + QStringLiteral("/olvarin-comparison.log");
}

// Shared by the tests where the port is taken and where the server dies in mid-run: both end in
// the same message.
QString stoppedMessage()
{
    return QStringLiteral("The comparison engine stopped. Check ") + logPath() +
           QStringLiteral(", and make sure port 18081 is free.");
}

// A formatter that answers from a script at once.
class ScriptedFormatter final : public ComparisonFormatter {
public:
    // The run leaves a formatter that reports true here connected and shuts down one that reports
    // false, which the polish tests check through `shutdowns`.
    bool enabled() const override { return on; }
    QCoro::Task<void> prepare(QString root, CancellationToken) override
    {
        // Kept as an optional so that a test can tell a call with some root from no call at all.
        preparedWith = root;
        co_return;
    }
    bool ready() const override { return becomesReady; }
    QCoro::Task<Result> format(QString text, CancellationToken cancel) override
    {
        // Comes before the text is recorded, so `formatted` holds no text whose request was
        // already cancelled.
        cancel.throwIfCancelled();
        formatted.append(text);
        // The one chosen text comes back unchanged with a note, which the run counts as a
        // fallback; others come back in capitals with a full stop, so "small" becomes "SMALL.".
        if (text == keepOriginalOf)
            co_return Result{text, QStringLiteral("Kept the original.")};
        co_return Result{text.toUpper() + QLatin1Char('.'), std::nullopt};
    }
    void shutdown() override { ++shutdowns; }

    bool on = true;
    bool becomesReady = true;
    QString keepOriginalOf;
    std::optional<QString> preparedWith;
    QStringList formatted;
    int shutdowns = 0;
};

// Two saved takes, a runtime folder with the stand-in and both models.
class ComparisonRig : public StoreRig {
public:
    explicit ComparisonRig(StandInLayout layout = {})
        : runtime(QStringLiteral("runtime-") + uuidText(newUuid()), layout)
    {
        // This take is stamped sixty seconds before the next one. A run goes from newest to
        // oldest, so each model's first request is for `newer` and its second for `older`; the
        // scripted failures below count on that.
        older = *store->save(writeTakeAudio(base + QStringLiteral("/a.wav"), 1), clock.now().addSecs(-60), 1,
                             std::nullopt);
        newer =
            *store->save(writeTakeAudio(base + QStringLiteral("/b.wav"), 2), clock.now(), 1, std::nullopt);
        // Connected after both saves, so the list starts with what a comparison reports and keeps
        // the lines in order.
        QObject::connect(store.get(), &TestRecordings::progressChanged,
                         [this] { progressLines.append(store->progress()); });
    }

    // Runs a comparison to its end.
    void compare(ComparisonFormatter* formatter = nullptr)
    {
        store->compare(runtime.root(), formatter);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run. A refused start returns at once, since comparing() is then already
        // false.
        ASSERT_TRUE(runUntil(
            clock, [&] { return !store->comparing(); }, 60s))
            << "the comparison never ended";
    }
    // Returns while the comparison may still be running, so the caller has to cancel it or wait
    // for its end.
    void compareUntil(const std::function<bool()>& point, ComparisonFormatter* formatter = nullptr)
    {
        store->compare(runtime.root(), formatter);
        ASSERT_TRUE(runUntil(clock, point, 30s));
    }
    const TestRecording& take(const QUuid& id) const
    {
        for (const TestRecording& recording : store->recordings())
            if (recording.id == id)
                return recording;
        // An unknown id is a mistake in the test itself, so it throws instead of handing back an
        // empty take that could satisfy a check.
        throw std::logic_error("no such take");
    }
    // Gives "label: text" for a transcript and "label: <error>" for a failure, in stored order, so
    // that one comparison checks models, texts and order together.
    std::vector<QString> resultTexts(const QUuid& id) const
    {
        std::vector<QString> texts;
        for (const TestResult& result : take(id).results)
            texts.push_back(result.model + QStringLiteral(": ") +
                            result.text.value_or(QStringLiteral("<") + result.error.value_or(QString()) +
                                                 QStringLiteral(">")));
        return texts;
    }
    // No server of this rig is still running.
    void expectNoServerLeft() const
    {
        // Goes through every server the runtime logged as started and allows each five seconds to
        // disappear. With no start events it passes without checking anything, so tests that
        // depend on a launch count the starts themselves.
        for (const QJsonObject& start : runtime.events(QStringLiteral("start"))) {
            const qint64 pid = start.value(QStringLiteral("pid")).toInteger();
            EXPECT_TRUE(waitUntil([pid] { return !processExists(pid); }, 5s))
                << "server " << pid << " still runs";
        }
    }
    // Counts over all servers of the rig. With two takes and two models, a count of 1 means the
    // first model is on `newer`, and 3 means the second model has begun.
    int chatRequests() const { return int(runtime.requests(QStringLiteral("/v1/chat/completions")).size()); }

    StandInRuntime runtime;
    QUuid older;
    QUuid newer;
    QStringList progressLines;
};

} // namespace

TEST(ModelComparisonRun, BothModelsTranscribeEveryTakeOnTheirOwnKeyedServers)
{
    ComparisonRig rig;
    // A different text for each model shows that a result came from the server its label names.
    rig.runtime.script({{QStringLiteral("transcripts"), QJsonObject{{smallModel, QStringLiteral("small")},
                                                                    {largeModel, QStringLiteral("large")}}}});
    rig.compare();
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison complete"));
    for (const QUuid& id : {rig.older, rig.newer})
        EXPECT_EQ(rig.resultTexts(id),
                  (std::vector<QString>{smallLabel + ": small", largeLabel + ": large"}));
    // The models form the outer loop and the takes the inner one, so each model is loaded once and
    // not again for each take.
    EXPECT_EQ(rig.progressLines,
              (QStringList{"Preparing comparison…", "Verifying local model files…", "Loading Qir 0.6B Q8…",
                           "Qir 0.6B Q8 · Recording 1 of 2", "Qir 0.6B Q8 · Recording 2 of 2",
                           "Loading Qir 1.7B Q8…", "Qir 1.7B Q8 · Recording 1 of 2",
                           "Qir 1.7B Q8 · Recording 2 of 2", "Comparison complete"}));

    // The small model runs first, so index 1 holds the large model's result.
    const TestResult& large = rig.take(rig.newer).results[1];
    EXPECT_EQ(large.audioSHA256, rig.take(rig.newer).audioSHA256);
    EXPECT_EQ(large.modelSHA256, fileDigest(rig.runtime.root() + QStringLiteral("/qir-1.7b/") + largeModel));
    EXPECT_EQ(large.projectorSHA256,
              fileDigest(rig.runtime.root() + QStringLiteral("/qir-1.7b/mmproj-Qir-1.7B-Q8_0.gguf")));
    EXPECT_EQ(large.runtimeSHA256, fileDigest(rig.runtime.server()));
    EXPECT_EQ(large.decoding,
              QStringLiteral("temperature=0; seed=42; max_tokens=1024; context=4096; no prompt/cleanup"));
    EXPECT_GT(large.seconds, 0);
    // Reads the take back from its folder and compares it with the one in memory, so a result that
    // was kept but never saved fails here.
    EXPECT_EQ(rig.read(rig.newer), rig.take(rig.newer)) << "the results are on disk";

    const QList<QJsonObject> starts = rig.runtime.events(QStringLiteral("start"));
    ASSERT_EQ(starts.size(), 2);
    QStringList aliases;
    for (int i = 0; i < 2; ++i) {
        const QStringList arguments = starts[i].value(QStringLiteral("arguments")).toVariant().toStringList();
        // Eight options with one value each make 16. This has to hold before positions 5 and 7 are
        // read below.
        ASSERT_EQ(arguments.size(), 16);
        const QString alias = arguments[5];
        aliases.append(alias);
        // The prefix "olvarin-test-" is 13 characters long, so mid(13) is the rest of the alias,
        // which must be a UUID in capitals.
        EXPECT_TRUE(alias.startsWith(QStringLiteral("olvarin-test-")) && parseUuid(alias.mid(13)) &&
                    alias.mid(13) == alias.mid(13).toUpper());
        const QString folder =
            rig.runtime.root() + (i == 0 ? QStringLiteral("/qir/") : QStringLiteral("/qir-1.7b/"));
        const QString model = i == 0 ? smallModel : largeModel;
        // The alias and the key file's path differ at each launch, so they are taken from the
        // actual arguments; everything else, the order included, must match exactly.
        EXPECT_EQ(arguments, (QStringList{"--host", "127.0.0.1", "--port", "18081", "--alias", alias,
                                          "--api-key-file", arguments[7], "-m", folder + model, "--mmproj",
                                          folder + "mmproj-" + model, "-c", "4096", "--parallel", "1"}));
        // Mode 600 lets only the owner read or write the key file.
        EXPECT_EQ(starts[i].value(QStringLiteral("keyFileMode")).toString(), QStringLiteral("600"));
        EXPECT_FALSE(starts[i].value(QStringLiteral("groqKeyPresent")).toBool());
        EXPECT_FALSE(QFile::exists(arguments[7])) << "the key file goes once the server has read it";
    }
    // Each launch gets its own alias and its own key, so neither may repeat from one model to the
    // next.
    EXPECT_NE(aliases[0], aliases[1]);
    EXPECT_NE(starts[0].value(QStringLiteral("key")), starts[1].value(QStringLiteral("key")));
    const QList<QJsonObject> requests = rig.runtime.events(QStringLiteral("request"));
    for (const QJsonObject& request : requests)
        EXPECT_FALSE(request.value(QStringLiteral("authorization")).toString().isEmpty())
            << "every probe and transcription carries the launch's key";
    // Two models times two takes, with no request repeated.
    EXPECT_EQ(rig.chatRequests(), 4);
    rig.expectNoServerLeft();

    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(largeModel.toUtf8())) << "the log holds the latest server's output";
}

// A server setting of the user's in the environment would rename the model
// the comparison waits for, and a configuration file of theirs could set
// more: neither reaches its servers.
TEST(ModelComparisonRun, TheUsersServerSettingsDoNotReachItsServers)
{
    ComparisonRig rig;
    qputenv("LLAMA_ARG_ALIAS", "another-name");
    rig.compare();
    // The variable belongs to the whole test process, so it is removed as soon as the run is over.
    // This happens even if compare's own assertion fails, because that leaves only the helper.
    qunsetenv("LLAMA_ARG_ALIAS");
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison complete"));
    const QList<QJsonObject> starts = rig.runtime.events(QStringLiteral("start"));
    ASSERT_EQ(starts.size(), 2);
    for (const QJsonObject& launched : starts) {
        // No such variable may get through at all, not just the one set above.
        EXPECT_EQ(launched[QStringLiteral("llamaVariables")].toArray(), QJsonArray());
        const QString home = launched[QStringLiteral("configurationHome")].toString();
        EXPECT_TRUE(QDir(home).isEmpty()) << home.toStdString();
    }
}

TEST(ModelComparisonRun, AMissingFileStopsTheRunBeforeAnyServerStarts)
{
    struct Row {
        const char* name;
        StandInLayout layout;
        const char* missing;
    };
    // Where several files are missing, the rows fix which one is named: the first model before the
    // second, and within a pair the model before its projector. The third row lacks the first
    // projector and the second model, and must name the projector.
    const Row rows[] = {
        {"second projector", {.secondProjector = false}, "qir-1.7b/mmproj-Qir-1.7B-Q8_0.gguf"},
        {"second model before its projector",
         {.secondModel = false, .secondProjector = false},
         "qir-1.7b/Qir-1.7B-Q8_0.gguf"},
        {"first model's projector first",
         {.projector = false, .secondModel = false},
         "qir/mmproj-Qir-0.6B-Q8_0.gguf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ComparisonRig rig(row.layout);
        rig.compare();
        // Which file, where the runtime folder is and everything it needs.
        EXPECT_EQ(
            rig.store->error(),
            QString::fromUtf8(row.missing) +
                QStringLiteral(" is missing. The comparison uses the speech engine’s runtime folder, ") +
                rig.runtime.root() +
                QStringLiteral(", and needs qir/Qir-0.6B-Q8_0.gguf, qir/mmproj-Qir-0.6B-Q8_0.gguf, "
                               "qir-1.7b/Qir-1.7B-Q8_0.gguf and qir-1.7b/mmproj-Qir-1.7B-Q8_0.gguf "
                               "there. Add them, then compare again."));
        EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison stopped"));
        // The check covers both models before the first launch; otherwise a missing second model
        // would show only after the first had done its work.
        EXPECT_TRUE(rig.runtime.events(QStringLiteral("start")).isEmpty());
    }
}

TEST(ModelComparisonRun, ServersThatNeverServe)
{
    {
        SCOPED_TRACE("port held by someone else");
        // Declared before the rig, so the port stays taken for the rig's whole life and is freed
        // at the end of the block for the cases that follow.
        QTcpServer holder;
        ASSERT_TRUE(holder.listen(QHostAddress(QStringLiteral("127.0.0.1")), 18081));
        ComparisonRig rig;
        rig.compare();
        EXPECT_EQ(rig.store->error(), stoppedMessage());
        EXPECT_TRUE(rig.take(rig.older).results.empty());
        // The server is launched and logs its start although it can't take the port, so one start
        // is expected here and not none.
        EXPECT_EQ(rig.runtime.events(QStringLiteral("start")).size(), 1)
            << "the second model is never launched";
        rig.expectNoServerLeft();
    }
    {
        SCOPED_TRACE("never ready");
        ComparisonRig rig;
        rig.runtime.script({{QStringLiteral("readiness"), QStringLiteral("never")}});
        rig.compare();
        EXPECT_EQ(rig.store->error(),
                  QStringLiteral("The comparison engine took too long to start. Check ") + logPath() + ".");
        // Probes that time out on a busy machine never reach the server.
        const qsizetype probes = rig.runtime.requests(QStringLiteral("/v1/models")).size();
        // The upper bound is the exact limit on probes; the lower one leaves room for lost probes,
        // so 201 to 240 pass.
        EXPECT_LE(probes, 240);
        EXPECT_GT(probes, 200);
        rig.expectNoServerLeft();
    }
    {
        SCOPED_TRACE("another alias listed");
        ComparisonRig rig;
        // Here the server answers but its list lacks the alias of this launch. An answer alone
        // must not count as ready, so the run ends in the same timeout.
        rig.runtime.script({{QStringLiteral("readiness"), QStringLiteral("withoutModel")}});
        rig.compare();
        EXPECT_TRUE(
            rig.store->error().startsWith(QStringLiteral("The comparison engine took too long to start.")));
        rig.expectNoServerLeft();
    }
}

TEST(ModelComparisonRun, ChangedAudioStopsTheRun)
{
    {
        SCOPED_TRACE("replaced before its turn");
        ComparisonRig rig;
        // Replaces the audio after the take was saved, so it no longer matches the digest stored
        // with it.
        writeTakeAudio(rig.folder(rig.older) + QStringLiteral("/audio.wav"), 9);
        rig.compare();
        EXPECT_EQ(rig.store->error(), QStringLiteral("A test audio file changed. Comparison stopped to avoid "
                                                     "comparing different recordings."));
        // `newer` is transcribed before the change in `older` is found, and the run then stops
        // before the second model, which leaves one result and not two.
        EXPECT_EQ(rig.take(rig.newer).results.size(), 1u) << "the earlier take's result is kept";
        EXPECT_TRUE(rig.take(rig.older).results.empty());
        rig.expectNoServerLeft();
    }
    {
        SCOPED_TRACE("replaced while transcribed");
        ComparisonRig rig;
        // The delay holds the first request open long enough to replace the file while its
        // transcription is under way.
        rig.runtime.script({{QStringLiteral("chatDelayMs"), 800}});
        rig.compareUntil([&] { return rig.chatRequests() == 1; });
        writeTakeAudio(rig.folder(rig.newer) + QStringLiteral("/audio.wav"), 9);
        ASSERT_TRUE(runUntil(
            rig.clock, [&] { return !rig.store->comparing(); }, 30s));
        EXPECT_EQ(rig.store->error(), QStringLiteral("Test audio changed during comparison."));
        // The transcript does arrive, but the audio it belongs to is no longer the take's, so it
        // must not be stored.
        EXPECT_TRUE(rig.take(rig.newer).results.empty());
        rig.expectNoServerLeft();
    }
}

TEST(ModelComparisonRun, AFailedTranscriptionIsStoredAndTheRunGoesOn)
{
    ComparisonRig rig;
    // Fails the small model's first request, which is the one for `newer`.
    rig.runtime.script({{QStringLiteral("failChatRequest"), QJsonObject{{smallModel, 1}}}});
    rig.compare();
    // A single failed transcription is a result of its take, not an error of the run, so the
    // store's error stays empty and only the progress line counts it.
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.store->progress(),
              QStringLiteral("Comparison finished with 1 failed result(s). See details below."));
    const TestResult& failed = rig.take(rig.newer).results[0];
    EXPECT_EQ(failed.model, smallLabel);
    EXPECT_FALSE(failed.text);
    EXPECT_EQ(failed.error,
              QStringLiteral("The speech engine couldn’t transcribe this recording. Try again, or retry "
                             "the engine in Settings."));
    // The time spent is recorded for a failed attempt too.
    EXPECT_GT(failed.seconds, 0);
    EXPECT_EQ(rig.take(rig.older).results.size(), 2u);
    EXPECT_EQ(rig.take(rig.newer).results.size(), 2u);
}

TEST(ModelComparisonRun, AServerThatDiesEndsTheRunAndKeepsEarlierResults)
{
    ComparisonRig rig;
    rig.runtime.script({{QStringLiteral("transcript"), QStringLiteral("first run")}});
    rig.compare();
    ASSERT_EQ(rig.store->progress(), QStringLiteral("Comparison complete"));

    // The server dies on the small model's second request: `newer` already has its new result by
    // then, and `older` is the one being transcribed.
    rig.runtime.script({{QStringLiteral("transcript"), QStringLiteral("second run")},
                        {QStringLiteral("dieOnChatRequest"), QJsonObject{{smallModel, 2}}}});
    rig.compare();
    EXPECT_EQ(rig.store->error(), stoppedMessage());
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison stopped"));
    // A new result removes the model's old one and goes to the end, so the large model's earlier
    // result now stands first.
    EXPECT_EQ(rig.resultTexts(rig.newer),
              (std::vector<QString>{largeLabel + ": first run", smallLabel + ": second run"}));
    EXPECT_EQ(rig.resultTexts(rig.older),
              (std::vector<QString>{smallLabel + ": first run", largeLabel + ": first run"}))
        << "the take whose request died keeps its good result";
    rig.expectNoServerLeft();
}

TEST(ModelComparisonRun, CancellingDuringTheSecondModelKeepsWhatWasDone)
{
    ComparisonRig rig;
    // Only the large model is slow, so the first two requests finish quickly and the third, its
    // first, is still open when the run is cancelled.
    rig.runtime.script({{QStringLiteral("modelChatDelayMs"), QJsonObject{{largeModel, 20000}}}});
    rig.compareUntil([&] { return rig.chatRequests() == 3; });
    const qint64 server =
        rig.runtime.events(QStringLiteral("start")).last().value(QStringLiteral("pid")).toInteger();
    rig.store->cancelComparison();
    // The limit of 10 seconds is shorter than the 20 second reply, so this passes only if
    // cancelling interrupts the request and doesn't wait for it.
    ASSERT_TRUE(runUntil(
        rig.clock, [&] { return !rig.store->comparing(); }, 10s));
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison cancelled. Completed results are kept."));
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(rig.take(rig.newer).results.size(), 1u);
    EXPECT_EQ(rig.take(rig.older).results.size(), 1u);
    // Checked without a wait: the server must already be gone when comparing() turns false.
    EXPECT_FALSE(processExists(server));
    rig.expectNoServerLeft();
}

TEST(ModelComparisonRun, RefusedStartsChangeNothingButWhatTheySay)
{
    ComparisonRig rig;
    // Without a runtime folder the start is refused with an error alone: no comparison begins and
    // no progress is reported.
    rig.store->compare(std::nullopt, nullptr);
    EXPECT_EQ(rig.store->error(),
              QStringLiteral("Local model files are missing. Run the model setup scripts first."));
    EXPECT_FALSE(rig.store->comparing());
    EXPECT_TRUE(rig.progressLines.isEmpty());

    // The long delay keeps the comparison running while the second start and the delete are tried.
    rig.runtime.script({{QStringLiteral("chatDelayMs"), 20000}});
    rig.compareUntil([&] { return rig.chatRequests() == 1; });
    // Taken before both calls, so that the equality below covers the two of them together.
    const int changes = rig.changes;
    rig.store->compare(rig.runtime.root(), nullptr);
    rig.store->deleteTake(rig.older);
    EXPECT_EQ(rig.changes, changes) << "a second start and a delete while comparing do nothing";
    EXPECT_TRUE(QFileInfo::exists(rig.folder(rig.older)));
    rig.store->cancelComparison();
    ASSERT_TRUE(runUntil(
        rig.clock, [&] { return !rig.store->comparing(); }, 10s));

    // A store without takes has nothing to compare. The runtime folder is a good one here, so the
    // lack of takes is the only reason left for not starting, and it is not reported as an error.
    StoreRig empty;
    empty.store->compare(rig.runtime.root(), nullptr);
    EXPECT_FALSE(empty.store->comparing());
    EXPECT_EQ(empty.store->error(), QString());
}

TEST(ModelComparisonRun, ATakeThatCannotBeRewrittenStopsTheRun)
{
    ComparisonRig rig;
    ReadOnlyFolder locked(rig.folder(rig.newer));
    // Some accounts and file systems ignore the lock, and the run would then succeed, so the test
    // is skipped where it doesn't hold.
    if (!locked.holds())
        GTEST_SKIP() << "this file system lets the folder be written";
    rig.compare();
    EXPECT_TRUE(rig.store->error().startsWith(QStringLiteral("Couldn’t save test details: ")))
        << qPrintable(rig.store->error());
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison stopped"));
    // A result that could not be written must not stay in memory either, or the store would show
    // something the disk doesn't have.
    EXPECT_TRUE(rig.take(rig.newer).results.empty());
    rig.expectNoServerLeft();
}

TEST(PolishComparisonRun, PairsEveryTranscriptWithItsPolishedForm)
{
    ComparisonRig rig;
    // Two models and two takes make four pairs. The failed first request leaves small/`newer`
    // without a transcript, both "large" transcripts keep their original, and small/`older` is the
    // one that gets formatted: 4 pairs, 2 fallbacks, 1 failure.
    rig.runtime.script({{QStringLiteral("transcripts"), QJsonObject{{smallModel, QStringLiteral("small")},
                                                                    {largeModel, QStringLiteral("large")}}},
                        {QStringLiteral("failChatRequest"), QJsonObject{{smallModel, 1}}}});
    ScriptedFormatter formatter;
    formatter.on = false;
    formatter.keepOriginalOf = QStringLiteral("large");
    rig.compare(&formatter);
    EXPECT_EQ(rig.store->error(), QString());
    EXPECT_EQ(formatter.preparedWith, rig.runtime.root());
    EXPECT_EQ(rig.store->progress(),
              QStringLiteral("Compared 4 pairs · 2 formatting fallback(s) · 1 transcription failure(s)."));
    EXPECT_TRUE(rig.progressLines.contains(QStringLiteral("Preparing smart formatting…")));
    EXPECT_TRUE(rig.progressLines.contains(QStringLiteral("Formatting Qir 0.6B Q8 · Pair 2 of 4")))
        << "the skipped pair counts in the numbering";
    EXPECT_FALSE(rig.progressLines.contains(QStringLiteral("Formatting Qir 0.6B Q8 · Pair 1 of 4")));
    EXPECT_EQ(formatter.shutdowns, 1) << "a formatter switched off is shut down after the run";

    // Copied, as are the two results below, because the second run replaces the stored pairs while
    // `polished` is still needed to compare run ids.
    const std::vector<FormattingTestResult> skippedPairs = *rig.take(rig.newer).formattingResults;
    ASSERT_EQ(skippedPairs.size(), 2u);
    const FormattingTestResult skipped = skippedPairs[0];
    // With no transcript the formatter isn't asked, so there is neither a text nor a note, and the
    // time stays 0.
    EXPECT_FALSE(skipped.text || skipped.note);
    EXPECT_EQ(skipped.formattingSeconds, 0);
    EXPECT_EQ(skipped.outcome(), QStringLiteral("Formatting skipped · No transcript"));
    const FormattingTestResult polished = (*rig.take(rig.older).formattingResults)[0];
    EXPECT_EQ(polished.raw.text, QStringLiteral("small"));
    EXPECT_EQ(polished.text, QStringLiteral("SMALL."));
    EXPECT_EQ(polished.outcome(), QStringLiteral("Formatted"));
    EXPECT_EQ((*rig.take(rig.older).formattingResults)[1].outcome(), QStringLiteral("Original kept"));
    // Pairs of one run share its id, whether they were formatted or skipped.
    EXPECT_EQ(polished.runID, skipped.runID);
    EXPECT_EQ(polished.formatterSHA256, QString());
    EXPECT_EQ(polished.settings, FormattingPolicy::settings());
    EXPECT_EQ(polished.promptSHA256, skipped.promptSHA256);
    // A fixed digest, so any change to the text it is computed from fails here, and the message
    // prints the new value.
    EXPECT_EQ(polished.promptSHA256,
              QStringLiteral("1e76e6fe24b757d306cacc6938708b79649d87afb94f90e61b5cd6a609b0bef9"))
        << qPrintable(polished.promptSHA256);
    for (const QUuid& id : {rig.older, rig.newer})
        EXPECT_TRUE(rig.take(id).results.empty()) << "polish runs leave the model results alone";

    // A second run replaces each model's pair.
    formatter.on = true;
    rig.compare(&formatter);
    // Still two, one for each model: appending would have made it four.
    EXPECT_EQ(rig.take(rig.older).formattingResults->size(), 2u);
    EXPECT_NE((*rig.take(rig.older).formattingResults)[0].runID, polished.runID);
    // The one shutdown is from the first run, when the formatter was off; the second adds none.
    EXPECT_EQ(formatter.shutdowns, 1) << "a formatter switched on stays connected";
}

TEST(PolishComparisonRun, AFormatterThatIsNotReadyStopsTheRunBeforeAnyServer)
{
    ComparisonRig rig;
    ScriptedFormatter formatter;
    // Switched off as well as not ready, so that the shutdown after a stopped run can be checked
    // too.
    formatter.on = false;
    formatter.becomesReady = false;
    rig.compare(&formatter);
    EXPECT_EQ(rig.store->error(), QStringLiteral("Polish isn’t ready. Check Settings, then compare again."));
    EXPECT_EQ(rig.store->progress(), QStringLiteral("Comparison stopped"));
    // Readiness is settled before any speech server is launched, so no transcription is done that
    // could not be polished.
    EXPECT_TRUE(rig.runtime.events(QStringLiteral("start")).isEmpty());
    // Stopping early doesn't skip the shutdown: the formatter had been prepared and would
    // otherwise be left running.
    EXPECT_EQ(formatter.shutdowns, 1);
}
