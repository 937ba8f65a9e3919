#pragma once

#include "ProcessState.h"

#include "core/Cancellation.h"
#include "support/FakeClock.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin::test {

// Which runtime files a test folder holds.
struct StandInLayout {
    bool server = true;
    bool model = true;
    bool projector = true;
    // The second comparison model's folder "qir-1.7b".
    bool secondModel = true;
    bool secondProjector = true;
};

// A runtime folder in the test's private folder: the stand-in speech server
// copied in as "llama/llama-server" beside empty model files. The stand-in
// reads its script from, and records what it received to, its own folder.
class StandInRuntime {
public:
    using Layout = StandInLayout;

    explicit StandInRuntime(const QString& name, Layout layout = Layout());

    const QString& root() const { return m_root; }
    QString server() const { return m_root + QStringLiteral("/llama/llama-server"); }
    QString serverFolder() const { return m_root + QStringLiteral("/llama"); }

    // Replaces the script the stand-in follows from its next request on
    // (start-up settings are read when it starts).
    void script(const QJsonObject& control) const;

    // Everything recorded so far, optionally only events of one kind
    // ("start" or "request").
    QList<QJsonObject> events(const QString& kind = {}) const;
    QList<QJsonObject> requests(const QString& path) const;
    QByteArray body(const QJsonObject& request) const;

private:
    QString m_root;
};

// Processes events and, once per pace of real time, moves the fake clock on
// by the readiness interval when a timer is due within it, until done() or the
// real-time limit (stretched in a slower build). The pace leaves a slow child
// time to come up within the 240 probes; advances, when given, counts the
// moves. A later timer (a request's time limit) is run out after two seconds
// of real time.
bool runUntil(FakeClock& clock, const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(30),
              std::chrono::milliseconds pace = std::chrono::milliseconds(20), int* advances = nullptr);
// Real time only (stretched in a slower build): for waits on child processes.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// How an awaited operation ended.
struct Outcome {
    bool finished = false;
    std::optional<QString> value;
    std::optional<QString> engineError;
    std::optional<QString> transportError;
    bool cancelled = false;
};
QCoro::Task<void> track(QCoro::Task<void> task, Outcome& outcome);
QCoro::Task<void> track(QCoro::Task<QString> task, Outcome& outcome);

// A 16 kHz mono 16-bit WAV file of the given length, filled with a pattern.
QString writeRecording(const QString& name, double seconds);

} // namespace olvarin::test
