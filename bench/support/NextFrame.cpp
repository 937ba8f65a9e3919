#include "NextFrame.h"

#include <QEventLoop>
#include <QTimer>

namespace olvarin::bench {

bool nextFrame(QQuickWindow& window, const std::function<void()>& change, int timeoutMs)
{
    QEventLoop loop;
    // Queued from a threaded render loop's thread, direct from the basic one.
    const auto swapped =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&loop] { loop.exit(0); });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    change();
    window.update();
    timeout.start(timeoutMs);
    const bool shown = loop.exec() == 0;
    QObject::disconnect(swapped);
    return shown;
}

} // namespace olvarin::bench
