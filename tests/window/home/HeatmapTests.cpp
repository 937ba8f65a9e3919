/*
 * Tests the activity heatmap in three layers: the geometry that fits squares into an area, the
 * model that lays days out in week columns, and the look of each square during the reveal. The
 * model tests set locale, insights, size or clock, then read the grid, labels, hover state and
 * bubble texts. Columns are weeks, with the current one last, and rows count from the locale's
 * first weekday, so the same row means another day in another locale. The model reads the
 * fixture's clock, and moving that clock past midnight must move the grid.
 */
#include "HomeFixture.h"

#include "window/home/HeatmapModel.h"
#include "window/home/HeatmapSquares.h"
#include "window/home/HomeMotion.h"

#include <QSignalSpy>
#include <cmath>

namespace olvarin::window::home {
namespace {

using namespace Qt::StringLiterals;
using Side = HeatmapModel::BubbleSide;

TEST(HeatmapGeometryTest, SquaresAre13To30PointsAndWeeksOneYearAtMost)
{
    struct Case {
        double width;
        double height;
        double cell;
        int weeks;
    };
    // A column takes its square plus a gap of 5, and the last column needs no gap. For width 300
    // with labels of 20, (300 - 20 + 5) / 18 is 15.8, so 15 weeks fit. Width 2000 would hold 110
    // and is capped at 53; width 60 would hold 2 and is raised to 6. A width that is not a finite
    // number falls back to 6 weeks.
    const Case cases[] = {
        // At the minimum height the squares are smallest, whatever the width.
        {300, 143, 13, 15},
        {2000, 143, 13, 53},
        // Too narrow for six weeks still draws six.
        {60, 400, 13, 6},
        // Twelve weeks of 30-point squares, then more weeks as it widens.
        {20 - 5 + 12 * 35, 400, 30, 12},
        {5000, 1000, 30, 53},
        {std::nan(""), 400, 13, 6},
        {std::numeric_limits<double>::infinity(), 400, 30, 6},
    };
    for (const Case& c : cases) {
        const HeatmapGeometry geometry = HeatmapGeometry::fit(c.width, c.height, 20);
        EXPECT_DOUBLE_EQ(geometry.cell, c.cell) << c.width << " x " << c.height;
        EXPECT_EQ(geometry.weeks, c.weeks) << c.width << " x " << c.height;
    }
    EXPECT_DOUBLE_EQ(HeatmapGeometry::minimumHeight, 143);
}

class Heatmap : public test::HomeFixture {
protected:
    // Today is Saturday 14 March 2026.
    std::unique_ptr<HeatmapModel> make(double width = 600, double height = 143)
    {
        // The default height is the minimum one, so squares are 13 wide unless a test asks for
        // more.
        auto model = std::make_unique<HeatmapModel>(*formats, clock);
        model->setAreaWidth(width);
        model->setAreaHeight(height);
        return model;
    }
};

TEST_F(Heatmap, WeeksStartOnTheLocalesFirstWeekdayAndEndWithTheCurrentWeek)
{
    struct Case {
        QString locale;
        QDate lastWeekStart;
        QString firstLabel;
        int futureDays;
    };
    // 14 March is a Saturday. A week from Sunday the 8th ends on it, while a week from Monday the
    // 9th still has Sunday the 15th to come.
    const Case cases[] = {
        {"en_US", QDate(2026, 3, 8), "S", 0},
        {"en_GB", QDate(2026, 3, 9), "M", 1},
    };
    for (const Case& c : cases) {
        useLocale(c.locale);
        auto model = make();
        const std::vector<HeatmapWeek>& grid = model->grid();
        ASSERT_EQ(int(grid.size()), model->weeks());
        const HeatmapWeek& last = grid.back();
        EXPECT_EQ(last.start, c.lastWeekStart) << c.locale.toStdString();
        EXPECT_EQ(grid.front().start, c.lastWeekStart.addDays(-7 * (model->weeks() - 1)))
            << c.locale.toStdString();
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(last.days[size_t(row)].date, c.lastWeekStart.addDays(row));
        // Counted over the whole grid, so a future day wrongly marked in an earlier week would
        // fail too.
        int future = 0;
        for (const HeatmapWeek& week : grid) {
            for (const HeatmapDay& day : week.days)
                future += day.future ? 1 : 0;
        }
        EXPECT_EQ(future, c.futureDays) << c.locale.toStdString();
        const QStringList labels = model->weekdayLabels();
        ASSERT_EQ(labels.size(), 7);
        EXPECT_EQ(labels.front(), c.firstLabel) << c.locale.toStdString();
        EXPECT_EQ(labels[1], c.firstLabel == "S" ? "M" : "T") << c.locale.toStdString();
    }
}

TEST_F(Heatmap, LevelsAreRelativeToTheBusiestDay)
{
    struct Case {
        qint64 busiest;
        qint64 count;
        int level;
    };
    // Against a busiest day of 20, a count of 5 is exactly a quarter and stays at level 1, while 6
    // is just over and gets level 2. With a busiest day of 2, even that day reaches only level 2,
    // so a few dictations don't look like a full day.
    const Case cases[] = {{2, 1, 1}, {2, 2, 2}, {20, 5, 1}, {20, 6, 2}, {20, 20, 4}, {20, 0, 0}};
    const QDate wednesday(2026, 3, 11);
    for (const Case& c : cases) {
        Insights insights;
        // The busiest day lies in an earlier week than the one examined, so the level can't be
        // worked out from a single column.
        insights.perDay = {{QDate(2026, 3, 2), c.busiest}, {wednesday, c.count}};
        insights.busiestDay = c.busiest;
        auto model = make();
        model->setInsights(insights);
        // Row 3 of a week that starts on Sunday 8 March is Wednesday the 11th.
        const HeatmapDay& day = model->grid().back().days[3];
        ASSERT_EQ(day.date, wednesday);
        EXPECT_EQ(day.level, c.level) << c.busiest << "/" << c.count;
        EXPECT_EQ(day.count, c.count);
    }
}

TEST_F(Heatmap, AMonthIsNamedOverTheFirstWeekThatBeginsInItsFirstSevenDays)
{
    auto model = make();
    struct Case {
        QDate start;
        bool first;
        QString label;
    };
    // The flag marks the grid's first column, which has a stricter rule: 3 March stays blank there
    // though it is within the first seven days, and 1 March is named. In other columns 7 April is
    // the last start that gets the label.
    const Case cases[] = {
        {QDate(2026, 3, 3), true, ""},  {QDate(2026, 3, 1), true, "Mar"},  {QDate(2026, 4, 7), false, "Apr"},
        {QDate(2026, 4, 8), false, ""}, {QDate(2026, 4, 1), false, "Apr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->monthLabel(c.start, c.first), c.label) << c.start.toString().toStdString();
    // In the grid: the week of 1 March is the one labelled March; the view
    // draws exactly the labelled weeks, each over its own column.
    QVariantList expectedMarks;
    for (int column = 0; column < int(model->grid().size()); ++column) {
        const HeatmapWeek& week = model->grid()[size_t(column)];
        if (!week.monthLabel.isEmpty()) {
            EXPECT_LE(week.start.day(), 7);
            expectedMarks.append(QVariantMap{{"column", column}, {"label", week.monthLabel}});
        }
    }
    // Two empty lists would also be equal, so at least one label is required before comparing.
    EXPECT_FALSE(expectedMarks.isEmpty());
    EXPECT_EQ(model->monthMarks(), expectedMarks);
}

TEST(HeatmapSquaresTest, TheWaveRunsColumnByColumnAndReducedMotionOnlyFades)
{
    using Look = HeatmapSquares::Look;
    const double end = HomeMotion::revealLength(false);
    const double reducedEnd = HomeMotion::revealLength(true);
    struct Case {
        const char* name;
        double clock;
        double end;
        int column;
        int row;
        bool reduced;
        Look look;
    };
    // At clock 0.015 the square in row 1 is only 0.007 into its reveal, since each row waits
    // 0.008, and column 1 hasn't begun at all. Scale grows from 0.4 to 1 along the same curve as
    // opacity. With reduced motion column and row cause no wait, and the scale stays at 1.
    const Case cases[] = {
        {"the first square at the start", 0, end, 0, 0, false, {0, 0.4}},
        {"a later column has not started yet", 0.015, end, 1, 0, false, {0, 0.4}},
        {"a lower row of the same week waits less",
         0.015,
         end,
         0,
         1,
         false,
         {HomeMotion::revealAt(0.007, false), 0.4 + 0.6 * HomeMotion::revealAt(0.007, false)}},
        {"past the end every square stands", end, end, 52, 6, false, {1, 1}},
        {"reduced: every square at once, full size",
         0.06,
         reducedEnd,
         52,
         6,
         true,
         {HomeMotion::revealAt(0.06, true), 1}},
        {"reduced: nothing before the start", 0, reducedEnd, 0, 0, true, {0, 1}},
        {"reduced: past the end", reducedEnd, reducedEnd, 10, 3, true, {1, 1}},
    };
    for (const Case& c : cases) {
        const Look look = HeatmapSquares::look(c.clock, c.end, c.column, c.row, c.reduced);
        EXPECT_NEAR(look.opacity, c.look.opacity, 1e-9) << c.name;
        EXPECT_NEAR(look.scale, c.look.scale, 1e-9) << c.name;
    }
    // The spring may pass its target; the square's opacity never does.
    double largest = 0;
    // Samples the first square through the whole reveal. A largest value of exactly 1 means it
    // became fully opaque before the end and never went over.
    for (double t = 0; t < end; t += 0.01)
        largest = std::max(largest, HeatmapSquares::look(t, end, 0, 0, false).opacity);
    EXPECT_DOUBLE_EQ(largest, 1);
}

TEST_F(Heatmap, ThePointerHoversPastDaysOnlyAndTheBubbleStaysOnTheGrid)
{
    // en_US: the current week is Sunday 8 to Saturday 14 March, all past;
    // in en_GB, Sunday 15 March is the one future square.
    useLocale(QStringLiteral("en_GB"));
    auto model = make(900, 143);
    const int weeks = model->weeks();
    // With 12 weeks or more, the four columns at each end don't meet and some are left in the
    // centre.
    ASSERT_GE(weeks, 12);
    const int last = weeks - 1;
    // With weeks from Monday, row 6 is Sunday 15 March, still to come, and row 5 is today.
    model->enter(last, 6);
    EXPECT_EQ(model->hoverColumn(), -1) << "a future square took the pointer";
    model->enter(last, 5);
    EXPECT_EQ(model->hoverColumn(), last);
    EXPECT_EQ(model->hoverRow(), 5);
    // Moving straight onto the next square: it enters before the old one leaves.
    model->enter(last, 4);
    // A leave names its square and counts only if that square is still the hovered one. Otherwise
    // this late leave from row 5 would clear the hover that row 4 has just taken.
    model->leave(last, 5);
    EXPECT_EQ(model->hoverRow(), 4);
    model->leave(last, 4);
    EXPECT_EQ(model->hoverColumn(), -1);

    // The grid's one pointer area: squares by position, nothing over the
    // gaps, the labels or a future day.
    const double pitch = model->cell() + HeatmapGeometry::gap;
    struct Point {
        double x;
        double y;
        int column;
        int row;
    };
    // The labels take the first 20 across and the pitch is 13 + 5 = 18. The second point is x = 20
    // + 36 + 12 = 68, still inside column 2, and y = 54 + 1 = 55, in row 3. The third, x = 35, is
    // 15 past the labels, beyond the 13 of the square and so in the gap.
    const Point points[] = {
        {20 + 6, 6, 0, 0},
        {20 + 2 * pitch + 12, 3 * pitch + 1, 2, 3},
        {20 + 13 + 2, 6, -1, -1},
        {20 + 6, 13 + 2, -1, -1},
        {5, 5, -1, -1},
        {20 + last * pitch + 6, 5 * pitch + 6, last, 5},
        {20 + last * pitch + 6, 6 * pitch + 6, -1, -1},
    };
    for (const Point& p : points) {
        model->point(p.x, p.y);
        EXPECT_EQ(model->hoverColumn(), p.column) << p.x << "," << p.y;
        EXPECT_EQ(model->hoverRow(), p.row) << p.x << "," << p.y;
    }
    // Hovers a real square first, as the last point above had already left nothing hovered.
    model->point(20 + 6, 6);
    model->pointerLeft();
    EXPECT_EQ(model->hoverColumn(), -1);

    for (int column = 0; column < weeks; ++column) {
        const Side expected = column <= 3          ? Side::Leading
                              : column > weeks - 5 ? Side::Trailing
                                                   : Side::Centre;
        // Four columns at each end turn the bubble inward: 0 to 3 are Leading, weeks - 4 to weeks
        // - 1 are Trailing.
        EXPECT_EQ(model->bubbleSide(column), expected) << column;
    }
    EXPECT_EQ(model->bubbleSide(4), Side::Centre);
    EXPECT_EQ(model->bubbleSide(weeks - 4), Side::Trailing);
}

TEST_F(Heatmap, TheBubbleSaysTheCountAndTheDate)
{
    Insights insights;
    insights.perDay = {{QDate(2026, 3, 13), 1}, {QDate(2026, 3, 12), 3}};
    insights.busiestDay = 3;
    auto model = make();
    model->setInsights(insights);
    const int last = model->weeks() - 1;
    struct Case {
        int row;
        QString count;
        QString date;
    };
    // Rows count from Sunday 8 March, so row 5 is Friday the 13th. Row 3 has no entry in perDay,
    // and a day without one reads as "No dictations", not as a number.
    const Case cases[] = {
        {5, "1 dictation", "Fri, Mar 13"},
        {4, "3 dictations", "Thu, Mar 12"},
        {3, "No dictations", "Wed, Mar 11"},
    };
    for (const Case& c : cases) {
        const QVariantMap detail = model->detail(last, c.row);
        EXPECT_EQ(detail.value("count").toString(), c.count);
        EXPECT_EQ(detail.value("date").toString(), c.date);
    }
    useLocale(QStringLiteral("en_US"), true);
    // The new model starts without insights, so they are set again.
    model = make();
    model->setInsights(insights);
    EXPECT_EQ(model->detail(last, 5).value("count").toString(), u"၁ ကြိမ်"_s);
    EXPECT_EQ(model->detail(last, 3).value("count").toString(), tr("No dictations"));
}

TEST_F(Heatmap, BurmeseHasAWiderLabelColumnAndItsOwnWeekdays)
{
    useLocale(QStringLiteral("en_US"), true);
    auto model = make();
    EXPECT_DOUBLE_EQ(model->labelWidth(), 28);
    // The order still comes from the en_US locale, so the Burmese names begin with Sunday. Only
    // the words follow the language.
    EXPECT_EQ(model->weekdayLabels(),
              (QStringList{u"နွေ"_s, u"လာ"_s, u"ဂါ"_s, u"ဟူး"_s, u"တေး"_s, u"ကြာ"_s, u"နေ"_s}));
    EXPECT_EQ(model->monthLabel(QDate(2026, 3, 1), true), u"မတ်"_s);
    useLocale(QStringLiteral("en_US"));
    EXPECT_DOUBLE_EQ(make()->labelWidth(), 20);
}

TEST_F(Heatmap, AtMidnightTheGridMovesOnToTheNewDay)
{
    auto model = make();
    const int last = model->weeks() - 1;
    EXPECT_FALSE(model->grid().back().days[6].future);
    // The spy also sees setNow, which may move the grid by itself, so the test asks for at least
    // one change and not an exact number.
    QSignalSpy gridChanged(model.get(), &HeatmapModel::gridChanged);
    // Saturday 23:59 to Sunday 00:01: a new week begins in en_US.
    clock.setNow(at(QDate(2026, 3, 14), QTime(23, 59)));
    clock.advance(std::chrono::minutes(2));
    EXPECT_GE(gridChanged.count(), 1);
    // The same last column now holds the new week: the grid slid on by one week and kept its
    // number of columns.
    EXPECT_EQ(model->grid()[size_t(last)].start, QDate(2026, 3, 15));
    // Sunday is now today and can be hovered or counted, while Monday is the first day still
    // ahead.
    EXPECT_FALSE(model->grid().back().days[0].future);
    EXPECT_TRUE(model->grid().back().days[1].future);
}

} // namespace
} // namespace olvarin::window::home
