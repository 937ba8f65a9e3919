// The comparison run of the test store: every take through both models,
// optionally each transcript through the smart formatter, with progress, a
// summary and cancellation.
#include "voicetests/TestRecordings.h"

#include "core/Json.h"
#include "core/UserMessage.h"
#include "core/Uuid.h"
#include "formatting/FormattingPolicy.h"
#include "voicetests/ComparisonFormatter.h"
#include "voicetests/ModelComparison.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPointer>

namespace olvarin {

namespace {

// The SHA-256 of the formatting prompt for an empty transcript and
// vocabulary, as compact JSON with sorted keys and escaped slashes.
QString promptFingerprint()
{
    // The inputs are fixed and empty, so the hash follows the prompt and not any take: pairs made
    // with the same prompt carry the same value.
    JsonValue::Array messages;
    for (const FormattingPolicy::ChatMessage& message : FormattingPolicy::messages(QString(), QStringList()))
        messages.push_back(JsonValue::Object{{QStringLiteral("content"), message.content},
                                             {QStringLiteral("role"), message.role}});
    const QByteArray bytes =
        writeJson(JsonValue(std::move(messages)), {.pretty = false, .escapeSlashes = true});
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Returns while the run is still going. The task of runComparison is dropped, which a QCoro task
// survives, so that coroutine must handle its own failures and reset the state set here. Nothing
// happens when a run is under way or no takes exist.
void TestRecordings::compare(const std::optional<QString>& root, ComparisonFormatter* formatter)
{
    waitUntilLoaded();
    if (m_comparing || m_recordings.empty())
        return;
    if (!root) {
        setError(QStringLiteral("Local model files are missing. Run the model setup scripts first."));
        return;
    }
    // The run works on its own copy, so storing results in m_recordings does not disturb the list
    // it walks through.
    std::vector<TestRecording> takes = m_recordings;
    stopPlayback();
    setComparing(true);
    setError(QString());
    setProgress(QStringLiteral("Preparing comparison…"));
    // The runner and the cancellation source must exist before runComparison is called, since the
    // coroutine starts at once and uses both.
    m_runner = std::make_unique<ModelComparison>(*root, m_clock);
    m_comparisonFormatter = formatter;
    m_comparisonTask.emplace();
    runComparison(std::move(takes), *root, formatter, m_comparisonTask->token());
}

void TestRecordings::startComparison(LocalEngine* engine, SmartFormatter* formatter)
{
    // This check comes before m_pageFormatter is replaced, because a run under way holds a plain
    // pointer to the formatter it was given.
    if (m_comparing)
        return;
    m_pageFormatter = formatter ? std::make_unique<SmartComparisonFormatter>(*formatter) : nullptr;
    compare(engine ? engine->runtimeRoot() : std::nullopt, m_pageFormatter.get());
}

void TestRecordings::cancelComparison()
{
    // The token is cancelled before the server is stopped: the request that then fails is followed
    // by a check of the token, so the run ends as cancelled and not with an engine error. The
    // state is left for runComparison to reset.
    if (m_comparisonTask)
        m_comparisonTask->cancel();
    if (m_runner)
        m_runner->terminateServer();
    // With the user's switch off, the formatter was connected for the comparison alone, so it is
    // shut down with it.
    if (m_comparisonFormatter && !m_comparisonFormatter->enabled())
        m_comparisonFormatter->shutdown();
}

QCoro::Task<void> TestRecordings::runComparison(std::vector<TestRecording> takes, QString root,
                                                ComparisonFormatter* formatter, CancellationToken cancel)
{
    // The store can be destroyed while this coroutine is suspended; self then turns null, and it
    // is tested after a wait before any member is used.
    const QPointer<TestRecordings> self(this);
    const QUuid runID = newUuid();
    QString promptSHA256;
    int stored = 0;
    int fallbacks = 0;
    int failures = 0;
    // Each take goes through two models, so three takes make six pairs. The factor must match the
    // number of entries in ModelComparison::models().
    const int pairCount = 2 * int(takes.size());

    // Counts a result once it is stored. A refused store ends the run with the text in m_error; a
    // transcription that failed is still stored and counts in both stored and failures.
    const auto keep = [&](bool added, bool failed) {
        if (!added)
            throw EngineError(m_error);
        if (failed)
            ++failures;
        ++stored;
    };
    const auto pair = [&](const TestResult& raw, std::optional<ComparisonFormatter::Result> polished,
                          double seconds) {
        FormattingTestResult made;
        made.runID = runID;
        made.raw = raw;
        if (polished) {
            made.text = polished->text;
            made.note = polished->note;
        }
        made.formattingSeconds = seconds;
        made.promptSHA256 = promptSHA256;
        made.settings = FormattingPolicy::settings();
        made.createdAt = ReferenceDate::fromDateTime(m_clock.now());
        return made;
    };
    // ModelComparison awaits this for each result. Without a formatter the raw result is stored
    // alone; without a text there is nothing to polish, so the pair is stored with zero formatting
    // seconds; otherwise the text is formatted first.
    ModelComparison::ResultStep step = [&](QUuid take, TestResult result) -> QCoro::Task<void> {
        cancel.throwIfCancelled();
        if (!formatter) {
            keep(addResult(take, result), result.error.has_value());
            co_return;
        }
        if (!result.text) {
            cancel.throwIfCancelled();
            keep(addFormattingResult(take, pair(result, std::nullopt, 0)), result.error.has_value());
            co_return;
        }
        // The pair in progress is one past those stored: after two of six, the text says “Pair 3
        // of 6”.
        setProgress(QStringLiteral("Formatting ") + result.model + QStringLiteral(" · Pair ") +
                    QString::number(stored + 1) + QStringLiteral(" of ") + QString::number(pairCount));
        QElapsedTimer timer;
        timer.start();
        auto formatting = formatter->format(*result.text, cancel);
        const ComparisonFormatter::Result polished = co_await std::move(formatting);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!self)
            throw CancellationError();
        // A note means the original text was kept, which the summary reports as a formatting
        // fallback.
        if (polished.note)
            ++fallbacks;
        // A cancel that arrives during formatting drops this pair, while pairs stored before it
        // stay.
        cancel.throwIfCancelled();
        keep(addFormattingResult(take, pair(result, polished, seconds)), result.error.has_value());
    };

    // The failure is kept and not handled in the catch block, so that success, cancellation and
    // error all reach the same clean-up at the end.
    std::exception_ptr failure;
    try {
        if (formatter) {
            setProgress(QStringLiteral("Preparing smart formatting…"));
            auto preparing = formatter->prepare(root, cancel);
            co_await std::move(preparing);
            if (!self)
                co_return;
            cancel.throwIfCancelled();
            // prepare reports no outcome of its own, so a formatter that did not become ready
            // stops the run here, before any model is loaded.
            if (!formatter->ready())
                throw EngineError(QStringLiteral("Polish isn’t ready. Check Settings, then compare again."));
            promptSHA256 = promptFingerprint();
        }
        // The folder is copied so that the path function needs nothing from the store.
        const QString directory = m_directory;
        auto running = m_runner->run(
            takes,
            [directory](const QUuid& id) {
                return directory + QLatin1Char('/') + uuidText(id) + QStringLiteral("/audio.wav");
            },
            [this, self](const QString& text) {
                if (self)
                    setProgress(text);
            },
            step, cancel);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (!failure) {
        if (formatter)
            setProgress(
                QStringLiteral("Compared %1 pairs · %2 formatting fallback(s) · %3 transcription failure(s).")
                    .arg(stored)
                    .arg(fallbacks)
                    .arg(failures));
        else if (failures > 0)
            setProgress(QStringLiteral("Comparison finished with %1 failed result(s). See details below.")
                            .arg(failures));
        else
            setProgress(QStringLiteral("Comparison complete"));
    } else {
        // Cancelling is the user's choice and not an error, so the error text is cleared; any
        // other failure is shown.
        if (isCancellation(failure)) {
            setProgress(QStringLiteral("Comparison cancelled. Completed results are kept."));
            setError(QString());
        } else {
            setError(userMessage(failure));
            setProgress(QStringLiteral("Comparison stopped"));
        }
    }
    if (formatter && !formatter->enabled())
        formatter->shutdown();
    setComparing(false);
    // The runner is released only after its run has ended, and the cleared formatter pointer
    // leaves a later cancelComparison nothing to stop.
    m_runner.reset();
    m_comparisonTask.reset();
    m_comparisonFormatter = nullptr;
}

} // namespace olvarin
