#pragma once

#include "HeatmapModel.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window::home {

// The heatmap's day squares drawn as one item: one column per week of the
// model, one row per weekday, each past day filled with the heat colour of
// its level and each future day outlined. During the reveal wave a square
// grows and fades in from its own start: column by column, top to bottom in
// a week; under reduced motion all at once, without growing.
class HeatmapSquares : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::window::home::HeatmapModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY appearanceChanged)
    // Colours of the levels 0 to 4, and the outline of future days.
    Q_PROPERTY(QVariantList heat READ heat WRITE setHeat NOTIFY appearanceChanged)
    Q_PROPERTY(QColor line READ line WRITE setLine NOTIFY appearanceChanged)
    // Seconds since the wave began; from revealEnd on every square stands
    // at full size.
    Q_PROPERTY(double revealClock READ revealClock WRITE setRevealClock NOTIFY appearanceChanged)
    Q_PROPERTY(double revealEnd READ revealEnd WRITE setRevealEnd NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY appearanceChanged)
public:
    // How a square stands: its opacity and its scale about its centre.
    struct Look {
        double opacity = 1;
        double scale = 1;
        bool operator==(const Look&) const = default;
    };

    explicit HeatmapSquares(QQuickItem* parent = nullptr);

    HeatmapModel* model() const { return m_model; }
    void setModel(HeatmapModel* model);
    double gap() const { return m_gap; }
    void setGap(double gap);
    QVariantList heat() const { return m_heat; }
    void setHeat(const QVariantList& heat);
    QColor line() const { return m_line; }
    void setLine(const QColor& line);
    double revealClock() const { return m_revealClock; }
    void setRevealClock(double seconds);
    double revealEnd() const { return m_revealEnd; }
    void setRevealEnd(double seconds);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    // The square of a week column and weekday row at the given moment of
    // the wave.
    static Look look(double revealClock, double revealEnd, int column, int row, bool reduceMotion);
    // The centre of a square in this item's coordinates.
    Q_INVOKABLE QPointF centre(int column, int row) const;

    void paint(QPainter* painter) override;

signals:
    void modelChanged();
    void appearanceChanged();

private:
    void resize();

    QPointer<HeatmapModel> m_model;
    double m_gap = HeatmapGeometry::gap;
    QVariantList m_heat;
    QColor m_line;
    double m_revealClock = 0;
    double m_revealEnd = 0;
    bool m_reduceMotion = false;
};

} // namespace olvarin::window::home
