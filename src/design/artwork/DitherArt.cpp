#include "DitherArt.h"

#include "design/artwork/DitherRenderer.h"

#include <QPainter>
#include <QQmlInfo>

namespace olvarin {

DitherArt::DitherArt(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DitherArt::setScene(const QString& name)
{
    if (name == m_sceneName)
        return;
    m_sceneName = name;
    m_scene = ditherSceneFromRaw(name);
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

void DitherArt::paint(QPainter* painter)
{
    if (!m_scene || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QImage& mask = coverage(QSizeF(size() * ratio).toSize(), ratio);
    if (mask.isNull())
        return;
    if (m_tinted.isNull() || m_tint != m_color || m_tinted.size() != mask.size() ||
        m_tinted.devicePixelRatio() != ratio) {
        m_tinted = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
        m_tinted.setDevicePixelRatio(ratio);
        m_tinted.fill(m_color);
        QPainter tint(&m_tinted);
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, mask);
        m_tint = m_color;
    }
    painter->drawImage(QRectF(QPointF(0, 0), size()), m_tinted);
}

const QImage& DitherArt::coverage(const QSize& pixels, qreal ratio)
{
    const QString key = QStringLiteral("%1 %2x%3 %4 %5 %6")
                            .arg(m_sceneName)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(m_pitch)
                            .arg(m_dot);
    if (key == m_coverageKey)
        return m_coverage;
    m_coverageKey = key;
    m_tinted = QImage();
    m_coverage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (m_coverage.isNull())
        return m_coverage;
    m_coverage.setDevicePixelRatio(ratio);
    m_coverage.fill(Qt::transparent);
    DitherRenderer::stampDots(m_coverage, DitherRenderer::dotCells(*m_scene, size(), m_pitch), m_pitch, m_dot,
                              ratio);
    return m_coverage;
}

} // namespace olvarin
