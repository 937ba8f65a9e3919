/*
 * Waits in nested event loops ended by precise timers, so the calling thread goes on handling
 * events until the time or condition is reached.
 */
#include "EventLoopWaits.h"

#include <QEventLoop>
#include <QTimer>

namespace olvarin::bench {

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.exit(0);
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    check.start();
    timeout.start(timeoutMs);
    // Exit code 1 means the time ran out; done() is asked once more because it may have come true
    // since the last check.
    return loop.exec() == 0 || done();
}

} // namespace olvarin::bench
