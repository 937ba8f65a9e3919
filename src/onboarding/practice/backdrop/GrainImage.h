#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin::onboarding {

// One motif's image stretched over the item, sampled by nearest pixel so
// the grain stays crisp. Nothing is drawn for a missing image.
class GrainImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString motif READ motif WRITE setMotif NOTIFY motifChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY motifChanged)
public:
    explicit GrainImage(QQuickItem* parent = nullptr);

    QString motif() const { return m_motif; }
    void setMotif(const QString& motif);
    bool empty() const;

    void paint(QPainter* painter) override;

signals:
    void motifChanged();

private:
    QString m_motif;
};

} // namespace olvarin::onboarding
