#include "PasteboardSnapshot.h"

namespace olvarin {

namespace {

QCoro::Task<void> restoreLater(PasteboardSnapshot snapshot, Clipboard& clipboard, Clock& clock,
                               std::chrono::milliseconds after, qint64 ifStill, CancellationToken token)
{
    try {
        co_await clock.sleep(after, token);
    } catch (const CancellationError&) {
    }
    if (clipboard.changeCount() == ifStill)
        snapshot.restore();
}

} // namespace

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

QCoro::Task<void> PasteboardSnapshot::restore(Clock& clock, std::chrono::milliseconds after, qint64 ifStill,
                                              CancellationToken token) const
{
    return restoreLater(*this, *m_clipboard, clock, after, ifStill, std::move(token));
}

} // namespace olvarin
