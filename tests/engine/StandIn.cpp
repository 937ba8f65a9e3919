/*
 * Sets up a folder with a scriptable server program for a test and drives asynchronous work
 * against it. A test creates the runtime, writes its script, wraps the operation in track() and
 * then pumps the event loop with runUntil() or waitUntil() until the Outcome is finished. The
 * script goes to the server as a JSON file, and what the server saw is read back from its log in
 * the same folder.
 */
#include "StandIn.h"
#include "ProcessState.h"
#include "StandInLog.h"

#include "core/EngineError.h"
#include "platform/recording/WavRecording.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace olvarin::test {

StandInRuntime::StandInRuntime(const QString& name, Layout layout)
    : m_root(processRoot() + QStringLiteral("/") + name)
{
    QDir().mkpath(m_root + QStringLiteral("/llama"));
    QDir().mkpath(m_root + QStringLiteral("/qir"));
    // mkpath leaves the mode subject to the umask; chmod makes it exactly 0755.
    for (const QString& folder : {m_root, m_root + QStringLiteral("/llama"), m_root + QStringLiteral("/qir")})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (layout.server) {
        // QFile::copy refuses to overwrite, so reusing a name whose folder already holds a server
        // fails this expectation.
        EXPECT_TRUE(QFile::copy(QStringLiteral(OLVARIN_STANDIN_PATH), server()));
        ::chmod(QFile::encodeName(server()).constData(), 0755);
    }
    if (layout.model) {
        QFile model(m_root + QStringLiteral("/qir/Qir-0.6B-Q8_0.gguf"));
        EXPECT_TRUE(model.open(QIODevice::WriteOnly));
    }
    if (layout.projector) {
        QFile projector(m_root + QStringLiteral("/qir/mmproj-Qir-0.6B-Q8_0.gguf"));
        EXPECT_TRUE(projector.open(QIODevice::WriteOnly));
    }
    // Created even when both second files are left out, so a test can have the folder without its
    // contents.
    QDir().mkpath(m_root + QStringLiteral("/qir-1.7b"));
    if (layout.secondModel) {
        QFile model(m_root + QStringLiteral("/qir-1.7b/Qir-1.7B-Q8_0.gguf"));
        EXPECT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("second model");
    }
    if (layout.secondProjector) {
        QFile projector(m_root + QStringLiteral("/qir-1.7b/mmproj-Qir-1.7B-Q8_0.gguf"));
        EXPECT_TRUE(projector.open(QIODevice::WriteOnly));
        projector.write("second projector");
    }
}

void StandInRuntime::script(const QJsonObject& control) const
{
    QFile file(serverFolder() + QStringLiteral("/standin-control.json"));
    // On failure this returns from script() alone; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(control).toJson());
}

QList<QJsonObject> StandInRuntime::events(const QString& kind) const
{
    return StandInLog(serverFolder()).events(kind);
}

QList<QJsonObject> StandInRuntime::requests(const QString& path) const
{
    return StandInLog(serverFolder()).requests(path);
}

QByteArray StandInRuntime::body(const QJsonObject& request) const
{
    return StandInLog(serverFolder()).body(request);
}

bool runUntil(FakeClock& clock, const std::function<bool()>& done, std::chrono::milliseconds limit,
              std::chrono::milliseconds pace, int* advances)
{
    limit = stretched(limit);
    QElapsedTimer elapsed;
    elapsed.start();
    // How long only a timer beyond the readiness interval has waited.
    QElapsedTimer stalled;
    while (!done()) {
        // Measured in real time, so moving the fake clock does not use up the limit.
        if (elapsed.elapsed() > limit.count())
            return false;
        // Runs the event loop, which lets sockets, child processes and waiting coroutines make
        // progress between checks.
        QTest::qWait(int(pace.count()));
        const auto next = clock.untilNextTimer();
        // A timer due in 300 ms still gets the full 500 ms move.
        if (next && *next <= std::chrono::milliseconds(500)) {
            // A readiness pause.
            stalled.invalidate();
            clock.advance(std::chrono::milliseconds(500));
            if (advances)
                ++*advances;
        } else if (!next) {
            stalled.invalidate();
        } else if (!stalled.isValid()) {
            // The first round that sees only a distant timer just starts this stopwatch; a near
            // timer or none at all resets it.
            stalled.start();
        } else if (stalled.elapsed() > 2000) {
            // A request's own time limit: the stand-in answers within
            // moments, so a request still open after real seconds was left
            // unanswered, and its time runs out.
            stalled.invalidate();
            // Jumps exactly to the timer, and is not counted in advances.
            clock.advance(*next);
        }
    }
    return true;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    limit = stretched(limit);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QTest::qWait(5);
    }
    return true;
}

namespace {
// Rethrows to recover the exception's type. Any other type escapes through track() as well,
// leaving finished false.
void recordFailure(const std::exception_ptr& failure, Outcome& outcome)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        outcome.cancelled = true;
    } catch (const EngineError& error) {
        outcome.engineError = error.message();
    } catch (const TransportError& error) {
        outcome.transportError = error.detail();
    }
}
} // namespace

// The coroutine owns the task but only refers to the outcome, which must outlive it.
QCoro::Task<void> track(QCoro::Task<void> task, Outcome& outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        recordFailure(std::current_exception(), outcome);
    }
    // Set last, so a test polling finished finds the result or error already stored.
    outcome.finished = true;
}

QCoro::Task<void> track(QCoro::Task<QString> task, Outcome& outcome)
{
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        recordFailure(std::current_exception(), outcome);
    }
    outcome.finished = true;
}

QString writeRecording(const QString& name, double seconds)
{
    // Half a second at 16 kHz gives 8000 samples, or 16000 bytes of data; a fractional sample is
    // dropped.
    const qint32 samples = qint32(seconds * RecordingFormat::sampleRate);
    QByteArray wav = wavHeader(quint32(samples) * RecordingFormat::bytesPerSample);
    for (qint32 i = 0; i < samples; ++i) {
        char sample[2];
        // Sample 1 is 37; sample 1772 would be 65564 and wraps to 28.
        qToLittleEndian(quint16((i * 37) & 0xffff), sample);
        wav.append(sample, 2);
    }
    const QString path = processRoot() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
    return path;
}

} // namespace olvarin::test
