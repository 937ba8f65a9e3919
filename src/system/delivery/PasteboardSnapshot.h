#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "platform/clipboard/Clipboard.h"

#include <chrono>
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
    // After the delay (at once when the token is cancelled first), restores
    // only if the clipboard's change count still equals ifStill: anything
    // put on the clipboard in the meantime is the user's and stays. Returns
    // at once; a restore still waiting when the clock goes (the application
    // quits) is dropped with everything it holds.
    void restoreLater(Clock& clock, std::chrono::milliseconds after, qint64 ifStill,
                      CancellationToken token = {}) const;

private:
    Clipboard* m_clipboard;
    std::vector<ClipboardItem> m_items;
};

} // namespace olvarin
