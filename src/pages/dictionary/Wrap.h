#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// A QML container that flows its visible children with WrapLayout, each at
// its implicit size. Its implicit width is that of all children on one line;
// its implicit height follows its width once a width is set.
class Wrap : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit Wrap(QQuickItem* parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    QList<QQuickItem*> laidOut() const;
    void watch(QQuickItem* child);

    qreal m_spacing = 0;
};

} // namespace olvarin::pages
