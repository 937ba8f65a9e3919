#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <utility>
#include <vector>

namespace olvarin {

// One item on the clipboard: its formats (MIME types) in order, each with its
// raw data; a format occurs at most once.
using ClipboardItem = std::vector<std::pair<QString, QByteArray>>;

// The desktop's clipboard, with a counter that moves on every change made by
// anyone (this application or another). Main thread only.
class Clipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every item with every format whose data can be read; empty when the
    // clipboard is empty.
    virtual std::vector<ClipboardItem> items() = 0;
    virtual void clear() = 0;
    // Puts plain text on the clipboard; false when it did not take it.
    virtual bool setText(const QString& text) = 0;
    // Replaces the clipboard's content with these items.
    virtual void write(const std::vector<ClipboardItem>& items) = 0;
    virtual qint64 changeCount() = 0;
};

class FakeClipboard final : public Clipboard {
    Q_OBJECT
public:
    using Clipboard::Clipboard;

    void setRefusesText(bool refuses) { m_refusesText = refuses; }
    // The plain text on the clipboard; empty when it holds none.
    QString text() const
    {
        for (const ClipboardItem& item : m_items) {
            for (const auto& [format, data] : item) {
                if (format == QStringLiteral("text/plain"))
                    return QString::fromUtf8(data);
            }
        }
        return {};
    }
    // Another application puts something on the clipboard.
    void changeExternally(std::vector<ClipboardItem> items)
    {
        m_items = std::move(items);
        ++m_changeCount;
    }

    std::vector<ClipboardItem> items() override { return m_items; }
    void clear() override
    {
        m_items.clear();
        ++m_changeCount;
    }
    bool setText(const QString& text) override
    {
        if (m_refusesText)
            return false;
        m_items = {{{QStringLiteral("text/plain"), text.toUtf8()}}};
        ++m_changeCount;
        return true;
    }
    void write(const std::vector<ClipboardItem>& items) override
    {
        m_items = items;
        ++m_changeCount;
    }
    qint64 changeCount() override { return m_changeCount; }

private:
    std::vector<ClipboardItem> m_items;
    qint64 m_changeCount = 0;
    bool m_refusesText = false;
};

} // namespace olvarin
