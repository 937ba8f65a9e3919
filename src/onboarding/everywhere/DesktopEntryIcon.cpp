/*
 * Resolves an icon when its name is set and keeps it, so that painting only scales the kept icon
 * to the item.
 */
#include "DesktopEntryIcon.h"

#include <QFileInfo>
#include <QPainter>
#include <QQuickWindow>

namespace olvarin {

DesktopEntryIcon::DesktopEntryIcon(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QIcon DesktopEntryIcon::lookUp(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

void DesktopEntryIcon::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_icon = lookUp(name);
    emit nameChanged();
    update();
}

void DesktopEntryIcon::paint(QPainter* painter)
{
    if (m_icon.isNull())
        return;
    // Asks for device pixels, not item units: a 48 by 48 item at ratio 2 requests 96 by 96 and
    // draws that into its 48 by 48 bounds.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    const QPixmap pixmap = m_icon.pixmap(pixels);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(boundingRect(), pixmap, QRectF(pixmap.rect()));
}

} // namespace olvarin
