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
    if (!m_scene)
        return;
    const QPainterPath dots = DitherRenderer::shared().dots(*m_scene, size(), m_pitch, m_dot);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(dots, m_color);
}

} // namespace olvarin
