#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace olvarin {

namespace {
// Qt's own in-process image format: a converted view of the image formats
// the owner offers, not data of its own, so it is neither saved nor written.
const QString qtImageFormat = QStringLiteral("application/x-qt-image");
} // namespace

QtClipboard::QtClipboard(QObject* parent) : Clipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changeCount;
    });
}

std::vector<ClipboardItem> QtClipboard::items()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    ClipboardItem item;
    for (const QString& format : data->formats()) {
        if (format == qtImageFormat)
            continue;
        const bool seen =
            std::any_of(item.begin(), item.end(), [&](const auto& entry) { return entry.first == format; });
        if (!seen)
            item.emplace_back(format, data->data(format));
    }
    if (item.empty())
        return {};
    return {item};
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

bool QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}

void QtClipboard::write(const std::vector<ClipboardItem>& items)
{
    // One item is all X11 holds: the formats of every saved item are merged,
    // the first occurrence of a format winning.
    auto* data = new QMimeData;
    for (const ClipboardItem& item : items) {
        for (const auto& [format, bytes] : item) {
            if (!data->hasFormat(format))
                data->setData(format, bytes);
        }
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace olvarin
