#pragma once

#include <functional>

namespace olvarin::bench {

// Waits that keep the main thread in its event loop the whole time. QTest's
// qWait and qWaitFor sleep up to 10 ms between turns of the loop, so a frame
// or a search answer arriving meanwhile waits for the sleep, and a stall
// probe counts the sleep as a stall of the application.

// Runs the event loop for ms milliseconds.
void runEventsFor(int ms);
// Runs the event loop until done() holds (checked every millisecond);
// false when it does not within timeoutMs.
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace olvarin::bench
