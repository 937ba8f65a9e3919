/*
 * Derives the window's mask from the pill's rectangle in scene coordinates, once at construction
 * and again on each geometry or compositing signal, with update() as the single path.
 */
#include "PillShape.h"

#include "PanelGeometry.h"

#include <QQuickItem>
#include <QWindow>

namespace olvarin::panel {

PillShape::PillShape(QWindow& window, QQuickItem& pill, platform::Compositing& compositing, QObject* parent)
    : QObject(parent), m_window(window), m_pill(&pill), m_compositing(compositing)
{
    for (auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                         &QQuickItem::heightChanged})
        connect(&pill, changed, this, &PillShape::update);
    connect(&compositing, &platform::Compositing::activeChanged, this, &PillShape::update);
    update();
}

void PillShape::update()
{
    // An empty region takes the mask off, so the window is whole again once compositing runs. The
    // QPointer reads null after the pill is destroyed.
    if (m_compositing.isActive() || !m_pill) {
        m_window.setMask(QRegion());
        return;
    }
    const QRectF outline = m_pill->mapRectToScene(QRectF(0, 0, m_pill->width(), m_pill->height()));
    m_window.setMask(capsuleRegion(outline.toAlignedRect()));
}

} // namespace olvarin::panel
