/*
 * Builds a grid of weeks by seven days from the insights, sized to the available area, and tracks
 * which square is hovered. Changes to the area, figures, locale or day all lead to rebuild(),
 * which recomputes the geometry and every square before announcing the grid. The formats and clock
 * must be set through drawWith() before that happens; in QML, classBegin() does so ahead of the
 * property assignments. Hover goes through setHover(), where -1, -1 stands for no square.
 */
#include "HeatmapModel.h"

#include "HomeFigures.h"

#include "core/Localization.h"
#include "design/theme/DesignServices.h"
#include "pageshared/ViewServices.h"

#include <algorithm>
#include <cmath>

namespace olvarin::window::home {

namespace {
bool burmese()
{
    const Localization* localization = Localization::shared();
    return localization && localization->isBurmese();
}
} // namespace

// The cell is the smaller of what seven rows and twelve columns allow, held between smallest and
// largest. A size that is not finite falls back to the smallest cell and 6 weeks, since converting
// such a value to int is undefined.
HeatmapGeometry HeatmapGeometry::fit(double width, double height, double labelWidth)
{
    const double rowCell = (height - 22 - 6 * gap) / 7;
    const double columnCell = (width - labelWidth + gap) / 12 - gap;
    const double fitting = std::min(columnCell, rowCell);
    HeatmapGeometry geometry;
    geometry.cell = std::isfinite(fitting) ? std::clamp(fitting, smallest, largest) : smallest;
    // The last column needs no gap after it, so one gap is added to the width before dividing.
    // With a cell of 12, a gap of 3, a label width of 20 and a width of 617, (617 - 20 + 3) / 15
    // gives 40 weeks.
    const double weeks = std::trunc((width - labelWidth + gap) / (geometry.cell + gap));
    geometry.weeks = std::isfinite(weeks) ? int(std::clamp(weeks, 6.0, 53.0)) : 6;
    return geometry;
}

HeatmapModel::HeatmapModel(QObject* parent) : QObject(parent) {}

HeatmapModel::HeatmapModel(const pages::InterfaceFormats& formats, Clock& clock, QObject* parent)
    : QObject(parent)
{
    drawWith(formats, clock);
}

void HeatmapModel::classBegin()
{
    const ViewServices& services = ViewServices::of(this);
    drawWith(requiredService(services.formats, "the interface formats"),
             requiredService(design::DesignServices::of(this).clock, "a clock"));
}

void HeatmapModel::drawWith(const pages::InterfaceFormats& formats, Clock& clock)
{
    m_formats = &formats;
    m_clock = &clock;
    connect(&formats, &pages::InterfaceFormats::localeChanged, this, &HeatmapModel::rebuild);
    connect(&formats, &pages::InterfaceFormats::dayChanged, this, &HeatmapModel::rebuild);
    rebuild();
}

void HeatmapModel::setFigures(HomeFigures* figures)
{
    if (figures == m_figures)
        return;
    // Without this, the previous figures object would keep triggering rebuilds.
    if (m_figures)
        disconnect(m_figures, nullptr, this, nullptr);
    m_figures = figures;
    if (m_figures)
        connect(m_figures, &HomeFigures::insightsChanged, this, &HeatmapModel::rebuild);
    emit figuresChanged();
    rebuild();
}

void HeatmapModel::setInsights(const Insights& insights)
{
    m_ownInsights = insights;
    rebuild();
}

// A figures object takes precedence: values given to setInsights() are kept but not drawn until it
// is unset.
const Insights& HeatmapModel::insights() const
{
    if (m_figures)
        return m_figures->insights();
    return m_ownInsights;
}

void HeatmapModel::setAreaWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit areaChanged();
    rebuild();
}

void HeatmapModel::setAreaHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit areaChanged();
    rebuild();
}

double HeatmapModel::labelWidth() const
{
    return burmese() ? 28 : 20;
}

QStringList HeatmapModel::weekdayLabels() const
{
    // Sunday first.
    QStringList names;
    if (burmese()) {
        names = {QStringLiteral("နွေ"),  QStringLiteral("လာ"),  QStringLiteral("ဂါ"), QStringLiteral("ဟူး"),
                 QStringLiteral("တေး"), QStringLiteral("ကြာ"), QStringLiteral("နေ")};
    } else {
        names << m_formats->weekdayName(7, pages::InterfaceFormats::NameWidth::Narrow);
        for (int weekday = 1; weekday <= 6; ++weekday)
            names << m_formats->weekdayName(weekday, pages::InterfaceFormats::NameWidth::Narrow);
    }
    // Sunday is weekday 7, so the remainder turns it into index 0 of the Sunday-first names. A
    // first weekday of 1 makes the rows run from Monday at index 1 round to Sunday at index 0.
    const int first = m_formats->firstWeekday() % 7;
    QStringList rows;
    for (int row = 0; row < 7; ++row)
        rows << names[(row + first) % 7];
    return rows;
}

QString HeatmapModel::legendMore() const
{
    return burmese() ? QStringLiteral("များ") : QStringLiteral("More");
}

// Weeks start seven days apart, so just one start per month falls on days 1 to 7 and a month is
// not labelled twice. A week starting on the 5th gets a label unless it is the first column, which
// needs the 1st exactly.
QString HeatmapModel::monthLabel(const QDate& start, bool first) const
{
    const int day = start.day();
    if (day > 7 || (first && day != 1))
        return {};
    return m_formats->monthName(start.month(), pages::InterfaceFormats::NameWidth::Abbreviated);
}

void HeatmapModel::rebuild()
{
    m_geometry =
        HeatmapGeometry::fit(m_width, std::max(m_height, HeatmapGeometry::minimumHeight), labelWidth());
    const Insights& figures = insights();
    const QDate today = m_formats->day(m_clock->now());
    // Adding 7 keeps the remainder from going negative. On a Wednesday (3), a Monday start (1)
    // goes back 2 days and a Sunday start (7) goes back 3.
    const QDate weekStart = today.addDays(-((today.dayOfWeek() - m_formats->firstWeekday() + 7) % 7));
    const int weeks = m_geometry.weeks;
    m_grid.assign(size_t(weeks), {});
    for (int column = 0; column < weeks; ++column) {
        HeatmapWeek& week = m_grid[size_t(column)];
        // The last column is the current week; with 12 weeks, column 0 starts 77 days before it.
        week.start = weekStart.addDays(qint64(column - weeks + 1) * 7);
        week.monthLabel = monthLabel(week.start, column == 0);
        week.days.resize(7);
        for (int row = 0; row < 7; ++row) {
            HeatmapDay& day = week.days[size_t(row)];
            day.date = week.start.addDays(row);
            day.future = day.date > today;
            const auto found = figures.perDay.find(day.date);
            day.count = found == figures.perDay.end() ? 0 : found->second;
            day.level = figures.level(day.date);
        }
    }
    // The hover is a grid position, not a date, so it is dropped when a narrower grid no longer
    // has that column or the square now lies in the future. This comes before gridChanged so
    // listeners don't read a stale position.
    if (m_hoverColumn >= weeks || (day(m_hoverColumn, m_hoverRow) && day(m_hoverColumn, m_hoverRow)->future))
        setHover(-1, -1);
    emit gridChanged();
}

QVariantList HeatmapModel::columns() const
{
    QVariantList list;
    list.reserve(qsizetype(m_grid.size()));
    for (const HeatmapWeek& week : m_grid) {
        QVariantList levels;
        QVariantList future;
        for (const HeatmapDay& day : week.days) {
            levels.append(day.level);
            future.append(day.future);
        }
        list.append(QVariantMap{{QStringLiteral("monthLabel"), week.monthLabel},
                                {QStringLiteral("levels"), levels},
                                {QStringLiteral("future"), future}});
    }
    return list;
}

QVariantList HeatmapModel::monthMarks() const
{
    QVariantList marks;
    for (int column = 0; column < int(m_grid.size()); ++column) {
        if (!m_grid[size_t(column)].monthLabel.isEmpty())
            marks.append(QVariantMap{{QStringLiteral("column"), column},
                                     {QStringLiteral("label"), m_grid[size_t(column)].monthLabel}});
    }
    return marks;
}

// Null outside the grid, which includes the -1 of no hover. The pointer refers into m_grid and is
// good only until the next rebuild.
const HeatmapDay* HeatmapModel::day(int column, int row) const
{
    if (column < 0 || column >= int(m_grid.size()) || row < 0 || row >= 7)
        return nullptr;
    return &m_grid[size_t(column)].days[size_t(row)];
}

void HeatmapModel::enter(int column, int row)
{
    const HeatmapDay* entered = day(column, row);
    if (entered && !entered->future)
        setHover(column, row);
}

// Clears only the square that is still hovered, so a late leave from the old square does not undo
// the enter of its neighbour.
void HeatmapModel::leave(int column, int row)
{
    if (column == m_hoverColumn && row == m_hoverRow)
        setHover(-1, -1);
}

void HeatmapModel::point(double x, double y)
{
    const double pitch = cell() + HeatmapGeometry::gap;
    // Negative offsets are tested first because int() truncates towards zero and would put -0.5 in
    // column 0. The gap after a square counts as outside: with a cell of 12 and a gap of 3, an
    // offset of 28 falls in column 1 but 13 into it, so nothing is hovered.
    const double across = x - labelWidth();
    const int column = across >= 0 ? int(across / pitch) : -1;
    const int row = y >= 0 ? int(y / pitch) : -1;
    const bool onSquare =
        column >= 0 && row >= 0 && across - column * pitch < cell() && y - row * pitch < cell();
    const HeatmapDay* pointed = onSquare ? day(column, row) : nullptr;
    if (pointed && !pointed->future)
        setHover(column, row);
    else
        setHover(-1, -1);
}

void HeatmapModel::pointerLeft()
{
    setHover(-1, -1);
}

void HeatmapModel::setHover(int column, int row)
{
    if (column == m_hoverColumn && row == m_hoverRow)
        return;
    m_hoverColumn = column;
    m_hoverRow = row;
    emit hoverChanged();
}

// The leading test comes first and wins in narrow grids. With 12 weeks, columns 0 to 3 are
// leading, 4 to 7 centre and 8 to 11 trailing; with 6 weeks, 4 and 5 are trailing and none is
// centre.
HeatmapModel::BubbleSide HeatmapModel::bubbleSide(int column) const
{
    if (column <= 3)
        return BubbleSide::Leading;
    if (column > m_geometry.weeks - 5)
        return BubbleSide::Trailing;
    return BubbleSide::Centre;
}

QVariantMap HeatmapModel::detail(int column, int row) const
{
    const HeatmapDay* shown = day(column, row);
    if (!shown)
        return {};
    // The qualified name is needed because plain tr would find QObject's own inside this class.
    const QString count =
        shown->count != 0 ? trDictations(shown->count) : olvarin::tr(QStringLiteral("No dictations"));
    // Noon stays clear of midnight, which a clock change can remove from a local day.
    const QDateTime noon(shown->date, QTime(12, 0));
    return {{QStringLiteral("count"), count},
            {QStringLiteral("date"), m_formats->skeleton(noon, QStringLiteral("MMMEd"))}};
}

} // namespace olvarin::window::home
