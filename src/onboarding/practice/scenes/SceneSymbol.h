#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin::onboarding {

// A symbol of the practice scenes' mock applications (phone, camera, paper
// plane…), drawn from path data in the interface icons' 24-unit format:
// filled symbols are painted solid, the others stroked with round caps.
struct SceneSymbolDrawing {
    QStringList strings;
    bool filled = false;
    // Parts cut out of a filled symbol (a face's eyes, an info sign).
    QStringList cutouts;
};

// The drawing of a symbol name such as "paperplane.fill"; nullopt for an
// unknown name.
std::optional<SceneSymbolDrawing> sceneSymbol(const QString& name);
QStringList sceneSymbolNames();

class SceneSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Side of the square in points.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Stroke weight in the 24-unit design box.
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY weightChanged)
public:
    explicit SceneSymbol(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal weight() const { return m_weight; }
    void setWeight(qreal weight);

    void paint(QPainter* painter) override;

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void weightChanged();

private:
    QString m_name;
    qreal m_size = 14;
    QColor m_color = Qt::black;
    qreal m_weight = 1.8;
};

} // namespace olvarin::onboarding
