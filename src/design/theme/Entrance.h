#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class QQuickItem;
class QAbstractAnimation;

namespace olvarin::design {

// Where an arriving block stands at a point of its arrival (progress 0 to 1;
// a spring may overshoot past 1).
struct EntranceFrame {
    double opacity;
    double offsetY;
    double scale;
};
EntranceFrame entranceFrame(double progress, bool reduceMotion);
// Blocks of a group start one after another, 50 ms apart.
int entranceDelayMs(int index);

// The staggered arrival of page blocks: `Entrance.index: n` on any item fades
// it in, rising 14 points and growing from 0.97, n × 50 ms after the first.
// Under reduced motion it only fades.
class Entrance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Entrance is an attached property")
    QML_ATTACHED(Entrance)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
public:
    explicit Entrance(QObject* parent);
    static Entrance* qmlAttachedProperties(QObject* object);

    int index() const { return m_index; }
    void setIndex(int index);

signals:
    void indexChanged();

private:
    void start();
    void apply(double progress);

    QPointer<QQuickItem> m_item;
    QPointer<QObject> m_translate;
    QPointer<QAbstractAnimation> m_animation;
    int m_index = 0;
    bool m_reduceMotion = false;
};

} // namespace olvarin::design
