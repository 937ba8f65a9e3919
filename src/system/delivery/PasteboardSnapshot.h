#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "platform/clipboard/Clipboard.h"

#include <chrono>
#include <qcoro/qcorotask.h>
#include <vector>

namespace olvarin {

// The clipboard's content at one moment, every item with every readable
// format, so that it can be put back after a paste borrowed the clipboard.
class PasteboardSnapshot {
public:
    explicit PasteboardSnapshot(Clipboard& clipboard);

    const std::vector<ClipboardItem>& items() const { return m_items; }

    // Clears the clipboard and writes the saved items back (nothing when the
    // snapshot is empty).
    void restore() const;
    // Waits (a cancelled wait goes on at once), then restores only if the
    // clipboard's change count still equals ifStill: anything put on the
    // clipboard in the meantime is the user's and stays.
    QCoro::Task<void> restore(Clock& clock, std::chrono::milliseconds after, qint64 ifStill,
                              CancellationToken token = {}) const;

private:
    Clipboard* m_clipboard;
    std::vector<ClipboardItem> m_items;
};

} // namespace olvarin
