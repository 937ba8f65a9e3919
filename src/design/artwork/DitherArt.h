#pragma once

#include "design/artwork/DitherScene.h"
#include "design/artwork/TintedCoverage.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin {

// A decorative dot picture of one scene filling the item. Not exposed to
// accessibility. The item shows the picture as an image: a change of colour
// (the appearance) only tints the dots' coverage, which is kept while the
// picture's shape stays.
class DitherArt : public QQuickItem {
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

    // The picture the item shows at `ratio` pixels per point; null when
    // there is nothing to draw.
    QImage picture(qreal ratio);

signals:
    void sceneChanged();
    void pitchChanged();
    void dotChanged();
    void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

    // The dots' coverage at this many pixels, in the item's colour.
    virtual QImage tintedCoverage(const QSize& pixels, qreal ratio);
    // The scene's dots stamped in black at this many pixels.
    QImage stampedCoverage(const QSize& pixels, qreal ratio) const;

private:
    QString m_sceneName;
    std::optional<DitherScene> m_scene;
    qreal m_pitch = 2.5;
    qreal m_dot = 2;
    QColor m_color = Qt::black;
    QString m_coverageKey;
    TintedCoverage m_coverage;
};

} // namespace olvarin
