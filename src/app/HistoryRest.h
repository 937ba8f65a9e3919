#pragma once

#include "core/Clock.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

namespace olvarin {

class TranscriptHistory;

// Lets the history rest while the main window stays closed, so the tray
// holds none of its entries: restDelay after the window is hidden, and
// restDelay after a change read the entries back in meanwhile. Showing the
// window wakes the history. rested runs each time the history let go of its
// entries (to hand the freed memory back). Main thread.
class HistoryRest : public QObject {
    Q_OBJECT
public:
    // As long as the dictation pill keeps its drawing after it hides: a
    // window opened again soon finds the history in memory.
    static constexpr std::chrono::milliseconds restDelay{30'000};

    HistoryRest(TranscriptHistory& history, Clock& clock, std::function<void()> rested);
    ~HistoryRest() override;

    // The window shows at the start: the rest begins only once it is hidden.
    void windowShown(bool shown);

private:
    void restingChanged();
    void scheduleRest();
    void cancelRest();

    TranscriptHistory& m_history;
    Clock& m_clock;
    std::function<void()> m_rested;
    bool m_windowShown = true;
    std::optional<Clock::TimerId> m_restTimer;
};

} // namespace olvarin
