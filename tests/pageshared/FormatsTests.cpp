/*
 * Pins down what InterfaceFormats writes for given locales, and when it announces changes. The
 * fixture owns one Localization and one fake clock, and make() builds a formats object over both,
 * so switching the language or advancing the clock reaches objects that already exist. Some tests
 * compare exact strings, others count signals or the formats held in memory. Days are reckoned in
 * UTC, so results don't depend on the machine's time zone.
 */
#include "pageshared/InterfaceFormats.h"

#include "core/Localization.h"
#include "core/Settings.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin::pages {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Members are built in declaration order, and localization reads settings, so settings must stay
// declared first. The constructor then sets English so that a test starts from a known language.
class Formats : public ::testing::Test {
protected:
    Formats() : settings(test::processRoot() + QStringLiteral("/formats.json")), localization(settings, {})
    {
        localization.setLanguage(AppLanguage::english);
    }

    // Formats in the user's locale (or my_MM when burmese), days in UTC.
    std::unique_ptr<InterfaceFormats> make(const QString& userLocale, bool burmese = false)
    {
        // The language belongs to the shared localization, not to the object returned. A later
        // call therefore also changes what formats made earlier in the same test will write.
        localization.setLanguage(burmese ? AppLanguage::burmese : AppLanguage::english);
        return std::make_unique<InterfaceFormats>(localization, clock, userLocale, QTimeZone::utc());
    }

    Settings settings;
    Localization localization;
    // Saturday 14 March 2026, 09:30 UTC.
    test::FakeClock clock;
};

// Given in UTC like the fixture's zone, so 15:04 is written without any shift.
const QDateTime afternoon(QDate(2026, 3, 14), QTime(15, 4), QTimeZone::utc());

TEST_F(Formats, EachInterfaceLocaleWritesTimesDatesNamesAndNumbersItsOwnWay)
{
    struct Case {
        QString userLocale;
        bool burmese;
        QString locale;
        QString clock;
        QString mediumDate;
        QString month;
        QString whole;
        QString compact;
        // Numbered as weekdayName() numbers its days: 1 is Monday and 7 is Sunday.
        int firstWeekday;
    };
    // The strings are exact, down to the spaces: U+202F, a narrow no-break space, stands before
    // PM. For 1234 the compact form is 1.2K in English, while German keeps 1234 because its short
    // form does not abbreviate thousands. The Myanmar digits run from U+1040 for zero, so U+1041
    // U+1045 is 15.
    const Case cases[] = {
        {"en_US", false, "en_US", u"3:04\u202fPM"_s, "Mar 14, 2026", "March", "12,345", "1.2K", 7},
        {"en_GB", false, "en_GB", "15:04", "14 Mar 2026", "March", "12,345", "1.2K", 1},
        {"de_DE", false, "de_DE", "15:04", "14.03.2026", u"M\u00e4rz"_s, "12.345", "1234", 1},
        // Burmese ignores the user's locale: Myanmar digits and names.
        {"de_DE", true, "my_MM", u"\u1041\u1045:\u1040\u1044"_s,
         u"\u1042\u1040\u1042\u1046\u104a \u1019\u1010\u103a \u1041\u1044"_s, u"\u1019\u1010\u103a"_s,
         u"\u1041\u1042,\u1043\u1044\u1045"_s, u"\u1041.\u1042\u00a0\u1011\u1031\u102c\u1004\u103a"_s, 7},
    };
    for (const Case& c : cases) {
        // The cases share the same expectations, so the locale in the trace tells which one
        // failed.
        SCOPED_TRACE(c.locale.toStdString());
        auto formats = make(c.userLocale, c.burmese);
        EXPECT_EQ(formats->localeName(), c.locale);
        EXPECT_EQ(formats->clockTime(afternoon), c.clock);
        EXPECT_EQ(formats->date(afternoon, InterfaceFormats::DateStyle::Medium), c.mediumDate);
        EXPECT_EQ(formats->monthName(3, InterfaceFormats::NameWidth::Wide), c.month);
        EXPECT_EQ(formats->whole(12345), c.whole);
        EXPECT_EQ(formats->compact(1234), c.compact);
        EXPECT_EQ(formats->firstWeekday(), c.firstWeekday);
    }
}

TEST_F(Formats, CalendarIsGregorianWhateverTheLocalePrefers)
{
    // Thai locales count years in the Buddhist era by default (2569).
    auto formats = make(QStringLiteral("th_TH"));
    // Looks for the number alone, leaving room for any era text the locale puts beside the year. A
    // Buddhist year would be 2026 + 543 = 2569 and would fail.
    EXPECT_TRUE(formats->skeleton(afternoon, QStringLiteral("y")).contains(QStringLiteral("2026")));
}

TEST_F(Formats, WeekdaysCountFromMonday)
{
    auto formats = make(QStringLiteral("en_US"));
    EXPECT_EQ(formats->weekdayName(1, InterfaceFormats::NameWidth::Wide), QStringLiteral("Monday"));
    EXPECT_EQ(formats->weekdayName(7, InterfaceFormats::NameWidth::Abbreviated), QStringLiteral("Sun"));
    // Numbers outside 1 to 7 for weekdays, or 1 to 12 for months, give an empty string rather than
    // wrapping round to a valid name.
    EXPECT_EQ(formats->weekdayName(0, InterfaceFormats::NameWidth::Wide), QString());
    EXPECT_EQ(formats->monthName(13, InterfaceFormats::NameWidth::Wide), QString());
    EXPECT_EQ(formats->skeleton(afternoon, QStringLiteral("EEEE")), QStringLiteral("Saturday"));
}

TEST_F(Formats, SwitchingTheLanguageRebuildsTheFormats)
{
    auto formats = make(QStringLiteral("en_US"));
    // Attached after construction, so it counts the switch alone and not any set-up.
    QSignalSpy changed(formats.get(), &InterfaceFormats::localeChanged);
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(formats->whole(7), u"\u1047"_s);
    localization.setLanguage(AppLanguage::english);
    EXPECT_EQ(formats->whole(7), QStringLiteral("7"));
}

// A closed window's dates need none of the formats made for them; the next
// window's dates read as before, in the language of the moment.
TEST_F(Formats, FormatsLetGoOfAreMadeAgainWhenNextAskedFor)
{
    using Style = InterfaceFormats::DateStyle;
    auto formats = make(QStringLiteral("en_US"));
    const QString time = formats->clockTime(afternoon);
    const QString dayAndMonth = formats->skeleton(afternoon, QStringLiteral("MMMMd"));
    const QString both = formats->dateTime(afternoon, Style::Long, Style::Short);
    // One format each for the clock time, the skeleton and the combined date and time. The count
    // grows as kinds are asked for, not at construction.
    EXPECT_EQ(formats->madeFormats(), 3u);

    formats->letGoOfMadeFormats();
    EXPECT_EQ(formats->madeFormats(), 0u);
    EXPECT_EQ(formats->clockTime(afternoon), time);
    EXPECT_EQ(formats->skeleton(afternoon, QStringLiteral("MMMMd")), dayAndMonth);
    EXPECT_EQ(formats->dateTime(afternoon, Style::Long, Style::Short), both);

    formats->letGoOfMadeFormats();
    // The temporary object is gone after this line, but make() has left the shared localization in
    // Burmese. The older object had just let go of its formats, so its next clock time must be
    // made in Burmese, not in the English it began with.
    const QString burmeseTime = make(QStringLiteral("en_US"), true)->clockTime(afternoon);
    EXPECT_NE(burmeseTime, time);
    EXPECT_EQ(formats->clockTime(afternoon), burmeseTime);
}

TEST_F(Formats, TodayAndYesterdayFollowTheCalendarDay)
{
    auto formats = make(QStringLiteral("en_US"));
    const QDate today = clock.now().date();
    // The first and last seconds of the day both count as today, so the test is on the date and
    // not on the hours elapsed.
    EXPECT_TRUE(formats->isToday(QDateTime(today, QTime(0, 0), QTimeZone::utc())));
    EXPECT_TRUE(formats->isToday(QDateTime(today, QTime(23, 59, 59), QTimeZone::utc())));
    EXPECT_TRUE(formats->isYesterday(QDateTime(today.addDays(-1), QTime(23, 59), QTimeZone::utc())));
    EXPECT_FALSE(formats->isYesterday(QDateTime(today.addDays(-2), QTime(23, 59), QTimeZone::utc())));
    // An invalid date and time belongs to no day.
    EXPECT_FALSE(formats->isToday(QDateTime()));
    // Another zone's evening of the same instant is still today here.
    EXPECT_TRUE(formats->isToday(
        QDateTime(today, QTime(9, 0), QTimeZone::utc()).toTimeZone(QTimeZone("America/Los_Angeles"))));
}

TEST_F(Formats, AnnouncesEachNewDayAtMidnight)
{
    auto formats = make(QStringLiteral("en_US"));
    QSignalSpy dayChanged(formats.get(), &InterfaceFormats::dayChanged);
    // The clock starts at 09:30, and 14 h 29 min later it is 23:59, one minute short of the new
    // day.
    clock.advance(14h + 29min); // 23:59
    EXPECT_EQ(dayChanged.count(), 0);
    clock.advance(1min);
    EXPECT_EQ(dayChanged.count(), 1);
    EXPECT_TRUE(formats->isToday(clock.now()));
    // From midnight exactly one day on is the next midnight. A second signal shows that the wait
    // is set up again after the first.
    clock.advance(24h);
    EXPECT_EQ(dayChanged.count(), 2);
}

} // namespace
} // namespace olvarin::pages
