/*
 * Paints the model's days as rounded squares and sizes the item to hold them. Setters that change
 * only the look emit appearanceChanged, which schedules a repaint; a new model, a new grid or a
 * new gap also goes through resize. On each repaint, paint walks weeks and days, asks look for the
 * square's opacity and scale at the current reveal time and places it around centre. Since resize
 * and centre each compute the same cell-plus-gap step, a change to one must be made in the other.
 */
#include "HeatmapSquares.h"

#include "HomeMotion.h"

#include <QPainter>
#include <algorithm>

namespace olvarin::window::home {

HeatmapSquares::HeatmapSquares(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Setters that emit appearanceChanged get their repaint here and need no update call of their
    // own.
    connect(this, &HeatmapSquares::appearanceChanged, this, [this] { update(); });
}

void HeatmapSquares::setModel(HeatmapModel* model)
{
    if (model == m_model)
        return;
    // Without this, a replaced model that lives on would still resize this item.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &HeatmapModel::gridChanged, this, &HeatmapSquares::resize);
    resize();
    emit modelChanged();
}

void HeatmapSquares::setGap(double gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    resize();
    emit appearanceChanged();
}

void HeatmapSquares::setHeat(const QVariantList& heat)
{
    if (heat == m_heat)
        return;
    m_heat = heat;
    emit appearanceChanged();
}

void HeatmapSquares::setLine(const QColor& line)
{
    if (line == m_line)
        return;
    m_line = line;
    emit appearanceChanged();
}

void HeatmapSquares::setRevealClock(double seconds)
{
    if (seconds == m_revealClock)
        return;
    m_revealClock = seconds;
    emit appearanceChanged();
}

void HeatmapSquares::setRevealEnd(double seconds)
{
    if (seconds == m_revealEnd)
        return;
    m_revealEnd = seconds;
    emit appearanceChanged();
}

void HeatmapSquares::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit appearanceChanged();
}

HeatmapSquares::Look HeatmapSquares::look(double revealClock, double revealEnd, int column, int row,
                                          bool reduceMotion)
{
    // With both times at their initial 0 this already holds, so the squares stand complete unless
    // a wave is set up.
    if (revealClock >= revealEnd)
        return {};
    // Column 10, row 3 starts at 0.008 * 3 + 0.016 * 10 = 0.184 seconds. A week does not wait for
    // the one before it: its top square starts together with the previous week's third.
    const double start = reduceMotion ? 0 : 0.008 * row + 0.016 * column;
    const double arrival = HomeMotion::revealAt(revealClock - start, reduceMotion);
    // Only the opacity is capped at 1; an arrival above 1 would draw the square larger than its
    // cell.
    return {std::min(1.0, arrival), reduceMotion ? 1 : 0.4 + 0.6 * arrival};
}

QPointF HeatmapSquares::centre(int column, int row) const
{
    const double cell = m_model ? m_model->cell() : 0;
    return {column * (cell + m_gap) + cell / 2, row * (cell + m_gap) + cell / 2};
}

void HeatmapSquares::resize()
{
    const double cell = m_model ? m_model->cell() : 0;
    const int weeks = m_model ? m_model->weeks() : 0;
    // The last column and row have no gap after them: 6 weeks of 13-point cells with a gap of 5
    // take 6 * 18 - 5 = 103 by 7 * 18 - 5 = 121. Zero weeks would otherwise give a negative width.
    setImplicitSize(weeks > 0 ? weeks * (cell + m_gap) - m_gap : 0, 7 * (cell + m_gap) - m_gap);
    update();
}

void HeatmapSquares::paint(QPainter* painter)
{
    if (!m_model)
        return;
    const double cell = m_model->cell();
    const double radius = 0.3 * cell;
    const std::vector<HeatmapWeek>& grid = m_model->grid();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < int(grid.size()); ++column) {
        const std::vector<HeatmapDay>& days = grid[size_t(column)].days;
        for (int row = 0; row < int(days.size()); ++row) {
            const HeatmapDay& day = days[size_t(row)];
            const Look look = HeatmapSquares::look(m_revealClock, m_revealEnd, column, row, m_reduceMotion);
            if (look.opacity <= 0)
                continue;
            const QPointF middle = centre(column, row);
            const double side = cell * look.scale;
            const QRectF square(middle.x() - side / 2, middle.y() - side / 2, side, side);
            painter->setOpacity(look.opacity);
            if (day.future) {
                // A one-point outline drawn inside the square, as a border is.
                painter->setPen(QPen(m_line, 1));
                painter->setBrush(Qt::NoBrush);
                // The radius loses the same half point as the path, so the stroke's outer edge
                // keeps a filled square's curve.
                painter->drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius * look.scale - 0.5,
                                         radius * look.scale - 0.5);
            } else {
                painter->setPen(Qt::NoPen);
                // Levels outside the list take its nearest end. An empty list is handled first,
                // because clamp is undefined when its upper bound, here -1, lies below the lower.
                painter->setBrush(
                    m_heat.isEmpty()
                        ? QColor()
                        : m_heat.value(std::clamp(day.level, 0, int(m_heat.size()) - 1)).value<QColor>());
                painter->drawRoundedRect(square, radius * look.scale, radius * look.scale);
            }
        }
    }
}

} // namespace olvarin::window::home
