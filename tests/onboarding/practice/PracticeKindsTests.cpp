/*
 * Checks which practices each app language offers, the sentence suggested for each, and the raw
 * names that turn back into a practice. It also covers two text helpers: one shows hyphen lists
 * with bullets, the other writes a date. noteDate() is given its locale and time zone, so the
 * results do not depend on the machine's settings.
 */
#include "onboarding/practice/Practice.h"
#include "onboarding/practice/SceneText.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace Qt::StringLiterals;

TEST(PracticeKinds, OfferedPerLanguageWithTheirSentences)
{
    // The order counts as well. The two languages differ only in the middle entry.
    EXPECT_EQ(practicesFor(AppLanguage::burmese),
              (std::vector{Practice::message, Practice::work, Practice::list}));
    EXPECT_EQ(practicesFor(AppLanguage::english),
              (std::vector{Practice::message, Practice::email, Practice::list}));

    // message and list follow the language; work stays Burmese and email English.
    EXPECT_EQ(suggestion(Practice::message, AppLanguage::english),
              u"Um, I\u2019m running late. I\u2019ll be there at six. Actually, make it seven."_s);
    EXPECT_TRUE(
        suggestion(Practice::message, AppLanguage::burmese).startsWith(u"\u1021\u1004\u103A\u1038\u2026"_s));
    EXPECT_EQ(suggestion(Practice::list, AppLanguage::english),
              u"I need to buy eggs, milk, bread and apples."_s);
    EXPECT_TRUE(suggestion(Practice::list, AppLanguage::burmese).contains(u"\u104A"_s));
    // suggestion() also answers for a practice the language does not offer, such as work under
    // English.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
        EXPECT_TRUE(suggestion(Practice::work, language).contains(u"project report"_s));
        EXPECT_TRUE(suggestion(Practice::work, language).startsWith(u"\u1012\u102E "_s));
        EXPECT_TRUE(suggestion(Practice::email, language).startsWith(u"Hi Ersa, thanks"_s));
    }
}

TEST(PracticeKinds, RawValuesRoundTripAndNothingElseMakesAKind)
{
    for (const Practice practice : allPractices())
        EXPECT_EQ(practiceFromRaw(rawValue(practice)), practice);
    // Near misses: names are matched without trimming or ignoring case.
    for (const QString& raw : {u"Email"_s, u""_s, u" list"_s, u"lists"_s})
        EXPECT_EQ(practiceFromRaw(raw), std::nullopt) << raw.toStdString();
}

TEST(PracticeScene, BulletedTurnsOnlyHyphenSpaceLinesIntoBullets)
{
    struct Case {
        QString text;
        QString shown;
    };
    // Only a hyphen and a space at the very start of a line are replaced, by a bullet and two
    // spaces. An indented " - milk" stays as it is, although Cleanup::breaks() does accept
    // indented items. Empty lines are kept.
    const std::vector<Case> cases = {
        {u"Get:\n- eggs\n- milk"_s, u"Get:\n\u2022  eggs\n\u2022  milk"_s},
        {u"-eggs\n - milk"_s, u"-eggs\n - milk"_s},
        {u""_s, u""_s},
        {u"- "_s, u"\u2022  "_s},
        {u"a - b\n\n- c"_s, u"a - b\n\n\u2022  c"_s},
        {u"- \u1000\u103C\u1000\u103A\u1025"_s, u"\u2022  \u1000\u103C\u1000\u103A\u1025"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulleted(c.text), c.shown) << c.text.toStdString();
}

TEST(PracticeScene, NoteDateFollowsTheLocaleGiven)
{
    // 15:04 UTC is 3:04 on a 12-hour clock. Yangon is six and a half hours ahead, so the same
    // moment is 21:34 there, shown as 9:34.
    const QDateTime when(QDate(2026, 3, 14), QTime(15, 4), QTimeZone::utc());
    // Only the date at the start and the hour are compared, which leaves open how the two are
    // joined.
    const QString english = noteDate(when, u"en_US"_s, QTimeZone::utc());
    EXPECT_TRUE(english.startsWith(u"March 14, 2026"_s)) << english.toStdString();
    EXPECT_TRUE(english.contains(u"3:04"_s)) << english.toStdString();
    const QString burmese = noteDate(when, u"my_MM"_s, QTimeZone::utc());
    // Myanmar digits and month name, no Latin letters.
    EXPECT_TRUE(burmese.contains(u"\u1042\u1040\u1042\u1046"_s)) << burmese.toStdString();
    EXPECT_FALSE(burmese.contains(u"March"_s));
    // The zone decides the hour.
    EXPECT_TRUE(noteDate(when, u"en_US"_s, QTimeZone("Asia/Yangon")).contains(u"9:34"_s));
}
