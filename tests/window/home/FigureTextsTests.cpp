/*
 * Checks how insights become the texts on the home page: four figures with value and unit parts,
 * three tallies and the heatmap's spoken name. The first tests give FigureTexts a fixed set of
 * insights, in English and in Burmese. The later ones put HomeFigures between a history and those
 * texts, and change entries, count-up progress and clock to see the texts follow. A last test
 * covers the intro, which may run once for each HomeIntro object.
 */
#include "HomeFixture.h"

#include "window/home/FigureTexts.h"
#include "window/home/HomeFigures.h"
#include "window/home/HomeIntro.h"

#include <QSignalSpy>

namespace olvarin::window::home {
namespace {

using namespace Qt::StringLiterals;

class FigureTextsTest : public test::HomeFixture {
protected:
    // Words and dictations share the number 1234, so any difference between their texts comes from
    // the formatting alone. The 3900 seconds of speaking make 1 hr 5 min, and the streak of 1
    // calls for the singular.
    static Insights sample()
    {
        Insights insights;
        insights.dictations = 1234;
        insights.words = 1234;
        insights.speaking = 3900;
        insights.wordsPerMinute = 42;
        insights.activeDays = 12;
        insights.currentStreak = 1;
        insights.longestStreak = 7;
        return insights;
    }
    // Joins each part as value|unit. A part without a unit keeps its bar, as in "1.2K|", so a
    // missing unit and a wrong one both show in a comparison.
    static QStringList values(const FigureText& figure)
    {
        QStringList out;
        for (const FigurePart& part : figure.parts)
            out << part.value + u'|' + part.unit;
        return out;
    }
};

TEST_F(FigureTextsTest, WordsAreCompactWhileDictationsAreWholeAndEachCardHasOneSpokenLabel)
{
    const std::vector<FigureText> figures = FigureTexts(*formats).figures(sample());
    ASSERT_EQ(figures.size(), 4u);
    const QStringList icons = {"textFont", "mic", "timer", "wave"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(figures[i].icon, icons[qsizetype(i)]);
    EXPECT_EQ(values(figures[0]), QStringList{"1.2K|"});
    EXPECT_EQ(values(figures[1]), QStringList{"1,234|"});
    EXPECT_EQ(values(figures[2]), (QStringList{"1|hr", "5|min"}));
    EXPECT_EQ(values(figures[3]), QStringList{"42|wpm"});
    // The spoken label joins all parts of a figure with spaces, so two parts read as one phrase:
    // "1 hr 5 min".
    EXPECT_EQ(figures[0].accessibleName, "Words: 1.2K");
    EXPECT_EQ(figures[1].accessibleName, "Dictations: 1,234");
    EXPECT_EQ(figures[2].accessibleName, "Speaking: 1 hr 5 min");
    EXPECT_EQ(figures[3].accessibleName, "Pace: 42 wpm");
}

TEST_F(FigureTextsTest, WithoutEnoughTimedSpeechPaceIsADash)
{
    Insights insights = sample();
    // The pace is optional, and without one the dash takes the number's place while the unit
    // stays.
    insights.wordsPerMinute.reset();
    const FigureText pace = FigureTexts(*formats).figures(insights)[3];
    EXPECT_EQ(values(pace), QStringList{u"\u2013|wpm"_s});
}

TEST_F(FigureTextsTest, TalliesAndTheHeatmapSayDayForOneAndDaysOtherwise)
{
    const FigureTexts texts(*formats);
    const std::vector<TallyText> tallies = texts.tallies(sample());
    ASSERT_EQ(tallies.size(), 3u);
    EXPECT_EQ(tallies[0].value, "12");
    // The visible label leaves out the unit; "day" or "days" appears only in the spoken name.
    EXPECT_EQ(tallies[0].label, "active");
    EXPECT_EQ(tallies[0].accessibleName, "active: 12 days");
    EXPECT_EQ(tallies[1].accessibleName, "streak: 1 day");
    EXPECT_EQ(tallies[2].accessibleName, "best: 7 days");
    EXPECT_EQ(texts.heatmapName(12), "Activity by day. 12 active days.");
    EXPECT_EQ(texts.heatmapName(1), "Activity by day. 1 active day.");
}

TEST_F(FigureTextsTest, BurmeseWritesEveryNumberInMyanmarDigitsWhateverTheUserLocale)
{
    // A German user locale would group 1234 as "1.234", which reads as a
    // decimal next to the Burmese compact words.
    useLocale(QStringLiteral("de_DE"), true);
    const FigureTexts texts(*formats);
    const std::vector<FigureText> figures = texts.figures(sample());
    EXPECT_EQ(values(figures[0]), QStringList{u"၁.၂\u00a0ထောင်|"_s});
    EXPECT_EQ(values(figures[1]), QStringList{u"၁,၂၃၄|"_s});
    // Expected units go through tr, so a reworded translation doesn't break the test.
    EXPECT_EQ(values(figures[2]), (QStringList{u"၁|"_s + tr("hr"), u"၅|"_s + tr("min")}));
    EXPECT_EQ(figures[2].accessibleName, tr("Speaking") + u": ၁ "_s + tr("hr") + u" ၅ "_s + tr("min"));
    // Without this check, a translation that failed to load would give English on both sides and
    // the comparison above would still pass.
    EXPECT_NE(tr("Speaking"), "Speaking");
    const std::vector<TallyText> tallies = texts.tallies(sample());
    EXPECT_EQ(tallies[0].value, u"၁၂"_s);
    // Burmese puts the number before the label, without the colon of the English "active: 12
    // days".
    EXPECT_EQ(tallies[0].accessibleName, u"၁၂ "_s + tr("active"));
    EXPECT_EQ(texts.heatmapName(12), u"နေ့စဉ် လှုပ်ရှားမှု။ သုံးခဲ့တဲ့ရက် ၁၂ ရက်။"_s);
}

TEST_F(FigureTextsTest, TheCountUpShowsScaledFiguresAndTheHeatmapTheFullOnes)
{
    // Two entries on two days: 90 and 30 seconds make 120, shown as 2 min.
    addEntry(at(QDate(2026, 3, 13)), QStringLiteral("one two three four"), 90);
    addEntry(at(QDate(2026, 3, 14), QTime(8, 0)), QStringLiteral("five six"), 30);
    HomeFigures figures(*formats);
    figures.setHistory(history.get());
    EXPECT_EQ(figures.figureTexts()[1].parts[0].value, "2");
    EXPECT_EQ(figures.figureTexts()[2].parts[0].value, "2");
    EXPECT_EQ(figures.figureTexts()[2].parts[0].unit, "min");

    figures.setProgress(0);
    EXPECT_EQ(figures.figureTexts()[0].parts[0].value, "0");
    EXPECT_EQ(figures.figureTexts()[1].parts[0].value, "0");
    EXPECT_EQ(values(figures.figureTexts()[2]), QStringList{"0|sec"});
    EXPECT_EQ(figures.tallyTexts()[0].value, "0");
    // The spoken name keeps the full count of 2 even at progress 0, where the tallies read "0".
    EXPECT_EQ(figures.heatmapName(), "Activity by day. 2 active days.");

    // Half way the speaking time passes through seconds.
    figures.setProgress(0.4);
    // 0.4 of 120 seconds is 48, below a minute, so the unit changes to sec. 0.4 of 2 dictations is
    // 0.8, which is rounded to 1 and not cut to 0.
    EXPECT_EQ(values(figures.figureTexts()[2]), QStringList{"48|sec"});
    EXPECT_EQ(figures.figureTexts()[1].parts[0].value, "1");
}

TEST_F(FigureTextsTest, TheFiguresFollowTheHistoryAndTheDay)
{
    HomeFigures figures(*formats);
    figures.setHistory(history.get());
    // Made after setHistory, so the spy counts only what the entries and the clock cause later.
    QSignalSpy insightsChanged(&figures, &HomeFigures::insightsChanged);
    EXPECT_EQ(figures.insights().dictations, 0);

    const QUuid only = addEntry(at(QDate(2026, 3, 14), QTime(8, 0)));
    EXPECT_EQ(figures.figureTexts()[1].parts[0].value, "1");
    EXPECT_EQ(figures.insights().currentStreak, 1);
    EXPECT_EQ(insightsChanged.count(), 1);

    // Two days later the streak has ended, without any change of the entries.
    clock.advance(std::chrono::hours(48));
    // The only entry is from 14 March and the clock now stands two days on, so nothing continues
    // the streak.
    EXPECT_EQ(figures.insights().currentStreak, 0);
    EXPECT_EQ(figures.tallyTexts()[1].accessibleName, "streak: 0 days");

    history->deleteEntry(only);
    EXPECT_EQ(figures.figureTexts()[1].parts[0].value, "0");
    EXPECT_EQ(figures.insights().activeDays, 0);
}

TEST(HomeIntroOnce, OnlyTheFirstBeginRunsTheIntro)
{
    // A fresh one: the process's own has played once any Home was shown.
    HomeIntro intro;
    EXPECT_FALSE(intro.played());
    EXPECT_TRUE(intro.begin());
    EXPECT_TRUE(intro.played());
    EXPECT_FALSE(intro.begin());
    EXPECT_TRUE(intro.played());
    // The QML factory hands out the process's shared object and makes no new one, which is how an
    // intro already played stays played when Home is built again. It needs neither engine for
    // this, so null will do.
    EXPECT_EQ(HomeIntro::create(nullptr, nullptr), &HomeIntro::shared());
}

} // namespace
} // namespace olvarin::window::home
