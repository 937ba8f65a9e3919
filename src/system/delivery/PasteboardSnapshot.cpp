#include "PasteboardSnapshot.h"

#include <memory>
#include <utility>

namespace olvarin {

PasteboardSnapshot::PasteboardSnapshot(Clipboard& clipboard)
    : m_clipboard(&clipboard), m_items(clipboard.items())
{
}

void PasteboardSnapshot::restore() const
{
    m_clipboard->clear();
    if (!m_items.empty())
        m_clipboard->write(m_items);
}

void PasteboardSnapshot::restoreLater(Clock& clock, std::chrono::milliseconds after, qint64 ifStill,
                                      CancellationToken token) const
{
    // Held by the timer's callback and the token's, not by a suspended
    // coroutine, which would outlive a clock that never fires.
    struct Pending {
        PasteboardSnapshot snapshot;
        qint64 ifStill;
        Clock::TimerId timer = 0;
        quint64 cancelCallback = 0;
        bool done = false;

        void finish()
        {
            done = true;
            if (snapshot.m_clipboard->changeCount() == ifStill)
                snapshot.restore();
        }
    };
    auto pending = std::make_shared<Pending>(Pending{*this, ifStill});
    if (token.isCancelled()) {
        pending->finish();
        return;
    }
    // The token stays out of Pending: its callback holds Pending.
    pending->timer = clock.schedule(after, [pending, token] {
        if (pending->done)
            return;
        token.removeCallback(std::exchange(pending->cancelCallback, 0));
        pending->finish();
    });
    pending->cancelCallback = token.onCancel([pending, &clock] {
        if (pending->done)
            return;
        pending->cancelCallback = 0;
        clock.cancel(pending->timer);
        pending->finish();
    });
}

} // namespace olvarin
