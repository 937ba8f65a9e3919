/*
 * Turns one set of insights into display strings and matching spoken labels. figures() and
 * tallies() pick the numbers, then hand each to figure() or tally(), which translate the label and
 * pass the number through digits(). The formats object is held by reference and must outlive this
 * one.
 */
#include "FigureTexts.h"

#include "core/Localization.h"

#include <QStringList>

namespace olvarin::window::home {

namespace {
bool burmese()
{
    const Localization* localization = Localization::shared();
    return localization && localization->isBurmese();
}

QString days(qint64 value)
{
    return value == 1 ? QStringLiteral(" day") : QStringLiteral(" days");
}
} // namespace

std::vector<FigureText> FigureTexts::figures(const Insights& shown) const
{
    // figure() translates the caption but not the units, so each unit is translated before it is
    // handed over. An absent pace shows as an en dash.
    std::vector<FigurePart> speaking = durationFigure(shown.speaking);
    for (FigurePart& part : speaking)
        part.unit = tr(part.unit);
    const QString pace =
        shown.wordsPerMinute ? m_formats.whole(*shown.wordsPerMinute) : QStringLiteral("\u2013");
    return {
        figure(QStringLiteral("textFont"), QStringLiteral("Words"),
               {{m_formats.compact(double(shown.words)), {}}}),
        figure(QStringLiteral("mic"), QStringLiteral("Dictations"),
               {{m_formats.whole(shown.dictations), {}}}),
        figure(QStringLiteral("timer"), QStringLiteral("Speaking"), std::move(speaking)),
        figure(QStringLiteral("wave"), QStringLiteral("Pace"), {{pace, tr(QStringLiteral("wpm"))}}),
    };
}

// The spoken label is built from the parts before they are moved into the result. In English,
// "140" with "wpm" under "Pace" reads "Pace: 140 wpm"; a part without a unit contributes its value
// alone.
FigureText FigureTexts::figure(const QString& icon, const QString& label, std::vector<FigurePart> parts) const
{
    QStringList spoken;
    for (FigurePart& part : parts) {
        part.value = digits(part.value);
        spoken << (part.unit.isEmpty() ? part.value : part.value + u' ' + part.unit);
    }
    const QString caption = tr(label);
    return {icon, caption, std::move(parts), caption + QStringLiteral(": ") + spoken.join(u' ')};
}

std::vector<TallyText> FigureTexts::tallies(const Insights& shown) const
{
    return {
        tally(shown.activeDays, QStringLiteral("active")),
        tally(shown.currentStreak, QStringLiteral("streak")),
        tally(shown.longestStreak, QStringLiteral("best")),
    };
}

TallyText FigureTexts::tally(qint64 value, const QString& label) const
{
    // Speech starts from the plain number, while the visible value goes through whole(). In
    // English, 1 and "streak" give "streak: 1 day", and 0 gives "streak: 0 days".
    const QString plain = QString::number(value);
    const QString spoken =
        burmese() ? digits(plain) + u' ' + tr(label) : label + QStringLiteral(": ") + plain + days(value);
    return {digits(m_formats.whole(value)), tr(label), spoken};
}

QString FigureTexts::heatmapName(qint64 activeDays) const
{
    if (burmese()) {
        return QStringLiteral("နေ့စဉ် လှုပ်ရှားမှု။ သုံးခဲ့တဲ့ရက် ") + digits(QString::number(activeDays)) +
               QStringLiteral(" ရက်။");
    }
    return QStringLiteral("Activity by day. ") + QString::number(activeDays) +
           (activeDays == 1 ? QStringLiteral(" active day.") : QStringLiteral(" active days."));
}

} // namespace olvarin::window::home
