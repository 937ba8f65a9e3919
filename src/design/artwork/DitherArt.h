#pragma once

#include "design/artwork/DitherScene.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin {

class Settings;

// A decorative dot picture of one scene filling the item. Not exposed to
// accessibility.
class DitherArt : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The scene's name, e.g. "downtown".
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    // Distance between dot centres in points.
    Q_PROPERTY(qreal pitch READ pitch WRITE setPitch NOTIFY pitchChanged)
    // Diameter of each dot in points.
    Q_PROPERTY(qreal dot READ dot WRITE setDot NOTIFY dotChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit DitherArt(QQuickItem* parent = nullptr);

    QString scene() const { return m_sceneName; }
    void setScene(const QString& name);
    qreal pitch() const { return m_pitch; }
    void setPitch(qreal pitch);
    qreal dot() const { return m_dot; }
    void setDot(qreal dot);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void sceneChanged();
    void pitchChanged();
    void dotChanged();
    void colorChanged();

private:
    // The dots' coverage at this many pixels, kept while the picture's shape
    // stays: a change of colour (the appearance) only tints it again.
    const QImage& coverage(const QSize& pixels, qreal ratio);

    QString m_sceneName;
    std::optional<DitherScene> m_scene;
    qreal m_pitch = 2.5;
    qreal m_dot = 2;
    QColor m_color = Qt::black;
    QImage m_coverage;
    QString m_coverageKey;
    QImage m_tinted;
    QColor m_tint;
};

} // namespace olvarin
