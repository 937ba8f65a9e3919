#pragma once

#include <QQuickWindow>
#include <functional>

namespace olvarin::bench {

// Makes change, asks the window for a frame and runs the event loop until
// the window has swapped its next frame; false when none comes within
// timeoutMs. The loop wakes on the frame itself, so the time taken holds no
// polling interval.
bool nextFrame(QQuickWindow& window, const std::function<void()>& change, int timeoutMs = 5000);

} // namespace olvarin::bench
