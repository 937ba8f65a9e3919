#pragma once

#include "Clipboard.h"

namespace olvarin {

// The system clipboard through QClipboard. X11 has a single clipboard item:
// every format the owner offers belongs to it.
class QtClipboard final : public Clipboard {
    Q_OBJECT
public:
    explicit QtClipboard(QObject* parent = nullptr);

    std::vector<ClipboardItem> items() override;
    void clear() override;
    bool setText(const QString& text) override;
    void write(const std::vector<ClipboardItem>& items) override;
    qint64 changeCount() override { return m_changeCount; }

private:
    qint64 m_changeCount = 0;
};

} // namespace olvarin
