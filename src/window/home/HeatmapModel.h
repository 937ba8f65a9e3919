#pragma once

#include "HomeFigures.h"

#include "stores/Insights.h"

#include "core/Clock.h"
#include "pageshared/InterfaceFormats.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace olvarin::window::home {

// The size of the day squares and how many weeks fit in a grid area.
struct HeatmapGeometry {
    static constexpr double smallest = 13;
    static constexpr double largest = 30;
    static constexpr double gap = 5;
    // Height of the grid area when the squares are smallest.
    static constexpr double minimumHeight = 7 * smallest + 6 * gap + 22;

    double cell = smallest;
    int weeks = 6;

    // labelWidth: the weekday label column's width.
    static HeatmapGeometry fit(double width, double height, double labelWidth);
};

// One day square of the grid.
struct HeatmapDay {
    QDate date;
    int level = 0;
    qint64 count = 0;
    bool future = false;
};

// One week column, oldest first; the last one is the current week.
struct HeatmapWeek {
    QDate start;
    QString monthLabel;
    std::vector<HeatmapDay> days;
};

// The calendar of the activity card: weeks × 7 days ending with the current
// week, each day with its activity level, the weekday and month labels in
// the interface language, the hovered square and where its bubble opens.
// Days begin at midnight in the formats' time zone; the week starts on the
// interface locale's first weekday.
class HeatmapModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(
        olvarin::window::home::HomeFigures* figures READ figures WRITE setFigures NOTIFY figuresChanged)
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaChanged)
    Q_PROPERTY(double labelWidth READ labelWidth NOTIFY gridChanged)
    Q_PROPERTY(double cell READ cell NOTIFY gridChanged)
    Q_PROPERTY(int weeks READ weeks NOTIFY gridChanged)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY gridChanged)
    // Per week: monthLabel, levels (7 ints), future (7 bools).
    Q_PROPERTY(QVariantList columns READ columns NOTIFY gridChanged)
    // The weeks that carry a month label: column and label.
    Q_PROPERTY(QVariantList monthMarks READ monthMarks NOTIFY gridChanged)
    // The legend's last word ("More").
    Q_PROPERTY(QString legendMore READ legendMore NOTIFY gridChanged)
    Q_PROPERTY(int hoverColumn READ hoverColumn NOTIFY hoverChanged)
    Q_PROPERTY(int hoverRow READ hoverRow NOTIFY hoverChanged)
public:
    enum class BubbleSide { Leading, Centre, Trailing };
    Q_ENUM(BubbleSide)

    // Made in QML: with the formats and clock handed to the engine.
    explicit HeatmapModel(QObject* parent = nullptr);
    HeatmapModel(const pages::InterfaceFormats& formats, Clock& clock, QObject* parent = nullptr);

    HomeFigures* figures() const { return m_figures; }
    void setFigures(HomeFigures* figures);
    double areaWidth() const { return m_width; }
    void setAreaWidth(double width);
    double areaHeight() const { return m_height; }
    void setAreaHeight(double height);

    // The figures drawn when no HomeFigures is set.
    void setInsights(const Insights& insights);

    double labelWidth() const;
    double cell() const { return m_geometry.cell; }
    int weeks() const { return m_geometry.weeks; }
    QStringList weekdayLabels() const;
    QString legendMore() const;
    const std::vector<HeatmapWeek>& grid() const { return m_grid; }
    QVariantList columns() const;
    QVariantList monthMarks() const;

    // Pointer over a square: entering one that is not in the future hovers
    // it; leaving clears the hover only while it is still that square.
    Q_INVOKABLE void enter(int column, int row);
    Q_INVOKABLE void leave(int column, int row);
    // The pointer at (x, y) in the grid's coordinates (the label column
    // first): hovers the square under it, or none over a gap or a label.
    Q_INVOKABLE void point(double x, double y);
    Q_INVOKABLE void pointerLeft();
    int hoverColumn() const { return m_hoverColumn; }
    int hoverRow() const { return m_hoverRow; }

    Q_INVOKABLE olvarin::window::home::HeatmapModel::BubbleSide bubbleSide(int column) const;
    // The hover bubble of a square: "count" (the dictations, or "No
    // dictations") and "date" (weekday, month and day).
    Q_INVOKABLE QVariantMap detail(int column, int row) const;

    // The label of a week column beginning on start: its month's
    // abbreviated name when the week begins in the first seven days of the
    // month (for the leftmost column only on the 1st), otherwise empty.
    QString monthLabel(const QDate& start, bool first) const;

    void classBegin() override;
    void componentComplete() override {}

signals:
    void figuresChanged();
    void areaChanged();
    void gridChanged();
    void hoverChanged();

private:
    const Insights& insights() const;
    const HeatmapDay* day(int column, int row) const;
    void rebuild();
    void setHover(int column, int row);

    void drawWith(const pages::InterfaceFormats& formats, Clock& clock);

    const pages::InterfaceFormats* m_formats = nullptr;
    Clock* m_clock = nullptr;
    QPointer<HomeFigures> m_figures;
    Insights m_ownInsights;
    double m_width = 0;
    double m_height = 0;
    HeatmapGeometry m_geometry;
    std::vector<HeatmapWeek> m_grid;
    int m_hoverColumn = -1;
    int m_hoverRow = -1;
};

} // namespace olvarin::window::home
