/*
 * Paints a scene's dots as one image in a Qt Quick item. Property setters, size changes and pixel
 * ratio changes only schedule an update; updatePaintNode then asks picture() for the image and
 * puts it in a PictureNode. The dots are stamped in black once per shape and kept, and the current
 * colour is applied to that kept coverage.
 */
#include "DitherArt.h"

#include "design/artwork/DitherRenderer.h"
#include "design/artwork/PictureNode.h"

#include <QQmlInfo>
#include <QQuickWindow>
#include <cmath>

namespace olvarin {

DitherArt::DitherArt(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DitherArt::setScene(const QString& name)
{
    if (name == m_sceneName)
        return;
    m_sceneName = name;
    m_scene = ditherSceneFromRaw(name);
    // An empty name clears the picture without a warning; an unknown one clears it too, but is
    // reported.
    if (!m_scene && !name.isEmpty())
        qmlWarning(this) << "unknown scene" << name;
    update();
    emit sceneChanged();
}

void DitherArt::setPitch(qreal pitch)
{
    if (qFuzzyCompare(pitch, m_pitch))
        return;
    m_pitch = pitch;
    update();
    emit pitchChanged();
}

void DitherArt::setDot(qreal dot)
{
    if (qFuzzyCompare(dot, m_dot))
        return;
    m_dot = dot;
    update();
    emit dotChanged();
}

void DitherArt::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

QImage DitherArt::picture(qreal ratio)
{
    // Rounded up so that a partly covered last pixel is kept: 100.5 points at ratio 1.5 are 150.75
    // pixels, so 151.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (!m_scene || pixels.isEmpty())
        return {};
    return tintedCoverage(pixels, ratio);
}

// With the threaded render loop this runs on the render thread while the GUI thread is blocked,
// which is why it can read the properties and refill the coverage without a lock.
QSGNode* DitherArt::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    const QImage shown = picture(window()->effectiveDevicePixelRatio());
    if (shown.isNull()) {
        // The old node belongs to this function once it returns something else, so it is deleted
        // here.
        delete node;
        return nullptr;
    }
    auto* picture = node ? static_cast<PictureNode*>(node) : new PictureNode(*window());
    picture->show(shown, QRectF(0, 0, width(), height()));
    return picture;
}

void DitherArt::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the picture as it is.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void DitherArt::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

QImage DitherArt::tintedCoverage(const QSize& pixels, qreal ratio)
{
    // Everything that shapes the dots goes into the key. The colour stays out, so changing it
    // reuses the stamped coverage.
    const QString key = QStringLiteral("%1 %2x%3 %4 %5 %6")
                            .arg(m_sceneName)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(m_pitch)
                            .arg(m_dot);
    if (key != m_coverageKey) {
        m_coverageKey = key;
        m_coverage = TintedCoverage(stampedCoverage(pixels, ratio));
    }
    return m_coverage.tinted(m_color);
}

QImage DitherArt::stampedCoverage(const QSize& pixels, qreal ratio) const
{
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (coverage.isNull())
        return coverage;
    coverage.setDevicePixelRatio(ratio);
    coverage.fill(Qt::transparent);
    // Cells are laid out from the item's size in points and scaled by the ratio while stamping.
    // The scene must be set, which picture() checks first.
    DitherRenderer::stampDots(coverage, DitherRenderer::dotCells(*m_scene, size(), m_pitch), m_pitch, m_dot,
                              ratio);
    return coverage;
}

} // namespace olvarin
