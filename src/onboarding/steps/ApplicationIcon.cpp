/*
 * Paints the window icon Qt holds for the application, stretched to the item's bounds.
 */
#include "ApplicationIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QQuickWindow>

namespace olvarin::onboarding {

ApplicationIcon::ApplicationIcon(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ApplicationIcon::paint(QPainter* painter)
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return;
    // The icon is requested in physical pixels to stay sharp: a 64-point item at ratio 1.5 asks
    // for 96.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QPixmap pixmap = icon.pixmap((size() * ratio).toSize());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(boundingRect(), pixmap, QRectF(pixmap.rect()));
}

} // namespace olvarin::onboarding
