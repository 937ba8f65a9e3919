/*
 * Checks the usage figures that Insights::compute derives from transcript entries: totals,
 * speaking rate, entries per calendar day and streaks. Each compute call gets the entries, a time
 * zone and a fixed current time, so the results do not depend on the clock or zone of the machine.
 * Heatmap levels and scaling are tested mainly on figures filled in by hand. Two further tests
 * compare text::WordCounter, which counts piece by piece, with text::words over the whole text, on
 * random samples from fixed seeds so that a failure repeats.
 */
#include "stores/Insights.h"

#include "core/Text.h"
#include "core/Uuid.h"

#include <gtest/gtest.h>
#include <random>

using namespace olvarin;

namespace {

// Berlin is one hour ahead of UTC in winter and two in summer. Yangon is 6 hours 30 minutes ahead
// all year, so a late UTC evening is already the next day there.
const QTimeZone berlin("Europe/Berlin");
const QTimeZone yangon("Asia/Yangon");

// Gives each entry a fresh id and leaves the original text and the note absent. Without a duration
// the entry is untimed: its words count, but they stay out of the speaking rate.
TranscriptEntry at(const QDateTime& time, const QString& text = QStringLiteral("word"),
                   std::optional<double> duration = std::nullopt)
{
    return TranscriptEntry{newUuid(),   ReferenceDate::fromDateTime(time), text, duration, std::nullopt,
                           std::nullopt};
}

QDateTime local(int year, int month, int day, int hour, int minute, const QTimeZone& zone = berlin)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

// Entries at noon on the given days of March 2026, Berlin time.
std::vector<TranscriptEntry> onMarchDays(std::initializer_list<int> days)
{
    // Noon is far enough from midnight that the hour lost on 29 March cannot move an entry to
    // another day.
    std::vector<TranscriptEntry> entries;
    for (const int day : days)
        entries.push_back(at(local(2026, 3, day, 12, 0)));
    return entries;
}

// Fills only perDay and busiestDay; the other figures keep their defaults. This lets a test choose
// the counts directly instead of building that many entries.
Insights withCounts(std::map<QDate, qint64> perDay)
{
    Insights figures;
    figures.perDay = std::move(perDay);
    // busiestDay has to match the largest count in the map, because level() measures a day against
    // it. Counts of 1 and 2 give 2; an empty map leaves the default.
    for (const auto& [day, count] : figures.perDay)
        figures.busiestDay = std::max(figures.busiestDay, count);
    return figures;
}

} // namespace

TEST(Insights, NoEntriesGiveZeroFigures)
{
    // Nothing may be derived from zero entries or zero seconds. The rate is absent rather than 0,
    // and a day that perDay does not hold has level 0.
    const Insights figures = Insights::compute({}, berlin, local(2026, 3, 14, 9, 0));
    EXPECT_EQ(figures, Insights{});
    EXPECT_FALSE(figures.wordsPerMinute);
    EXPECT_EQ(figures.level(QDate(2026, 3, 14)), 0);
}

TEST(Insights, EntriesDatedBeyondAnyCalendarStillCountOnce)
{
    const QDateTime now = local(2026, 3, 14, 9, 0);
    std::vector<TranscriptEntry> entries = onMarchDays({14});
    // Both dates lie far outside what QDateTime can represent, one ahead and one back. They still
    // count as dictations, 1 + 2 = 3, but must not be clamped onto 14 March. The noon entry there
    // is three hours later than now and counts on its day all the same.
    for (const double seconds : {1e300, -1e300}) {
        entries.push_back(TranscriptEntry(newUuid(), ReferenceDate{seconds}, QStringLiteral("word")));
    }
    const Insights figures = Insights::compute(entries, berlin, now);
    EXPECT_EQ(figures.dictations, 3);
    EXPECT_EQ(figures.perDay.at(QDate(2026, 3, 14)), 1);
}

TEST(Insights, CountsWordsSpeakingTimeAndRateOverTimedEntriesOnly)
{
    const QDateTime now = local(2026, 3, 14, 9, 0);
    const QDateTime morning = local(2026, 3, 14, 8, 0);
    struct Case {
        const char* name;
        std::vector<TranscriptEntry> entries;
        qint64 words;
        double speaking;
        std::optional<qint64> wordsPerMinute;
    };
    // Ten, ten and five words. The punctuation in the last line must neither count as words nor
    // join its neighbours.
    const QString twentyFive = QStringLiteral("one two three four five six seven eight nine ten "
                                              "one two three four five six seven eight nine ten "
                                              "one, two. three - four five!");
    // The rate is words times 60 over seconds: 25 words in 10 seconds give 150, and 7 in 20 give
    // 21. A total of 9.9 seconds is too short for a rate, 10 is enough. In the last case 7 + 3 + 2
    // = 12 words count, but only the 7 timed ones enter the rate; all 12 would give 36. Durations
    // of 0 and -3 leave the speaking time at 20.
    const Case cases[] = {
        {"no durations",
         {at(morning, QStringLiteral("Hello, world!")), at(morning, QStringLiteral("a b c"))},
         5,
         0,
         std::nullopt},
        {"9.9 seconds", {at(morning, twentyFive, 9.9)}, 25, 9.9, std::nullopt},
        {"25 words in 10 seconds", {at(morning, twentyFive, 10)}, 25, 10, 150},
        {"7 words in 20 seconds", {at(morning, QStringLiteral("a b c d e f g"), 20)}, 7, 20, 21},
        {"untimed words stay out of the rate",
         {at(morning, QStringLiteral("a b c d e f g"), 20), at(morning, QStringLiteral("x y z"), 0),
          at(morning, QStringLiteral("p q"), -3)},
         12,
         20,
         21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Insights figures = Insights::compute(c.entries, berlin, now);
        EXPECT_EQ(figures.dictations, qint64(c.entries.size()));
        EXPECT_EQ(figures.words, c.words);
        EXPECT_DOUBLE_EQ(figures.speaking, c.speaking);
        EXPECT_EQ(figures.wordsPerMinute, c.wordsPerMinute);
    }
}

TEST(Insights, BurmeseWordsAreCountedByTheWordBreakRules)
{
    // "Today the weather is good", written without spaces between words.
    const QString burmese =
        QStringLiteral(u"\u101A\u1014\u1031\u1037\u101B\u102C\u101E\u102E\u1025\u1010\u102F"
                       u"\u1000\u1031\u102C\u1004\u103A\u1038\u1010\u101A\u103A");
    const Insights figures =
        Insights::compute({at(local(2026, 3, 14, 8, 0), burmese)}, berlin, local(2026, 3, 14, 9, 0));
    // The equality below would also hold if both sides took the text for a single word, so this
    // first demands that it was split at all.
    EXPECT_GT(figures.words, 1);
    EXPECT_EQ(figures.words, qint64(text::words(burmese).size()));
}

TEST(Insights, DaysBeginAtLocalMidnight)
{
    // The first two entries are two minutes apart yet belong to different days, while the last two
    // are almost 18 hours apart and share one. Grouping by elapsed time would get both wrong.
    const auto figures = Insights::compute(
        {at(local(2026, 3, 10, 23, 59)), at(local(2026, 3, 11, 0, 1)), at(local(2026, 3, 11, 18, 0))}, berlin,
        local(2026, 3, 11, 20, 0));
    EXPECT_EQ(figures.perDay, (std::map<QDate, qint64>{{QDate(2026, 3, 10), 1}, {QDate(2026, 3, 11), 2}}));
    EXPECT_EQ(figures.activeDays, 2);
    EXPECT_EQ(figures.busiestDay, 2);
}

TEST(Insights, TheSameInstantsFallOnTheDaysOfTheTimeZoneUsed)
{
    // 20:00 UTC on 13 March is 21:00 in Berlin but 02:30 on 14 March in Yangon.
    const QDateTime evening(QDate(2026, 3, 13), QTime(20, 0), QTimeZone::utc());
    const QDateTime now(QDate(2026, 3, 14), QTime(6, 0), QTimeZone::utc());
    // now and the entries are given in UTC, so the days can only come from the zone passed to
    // compute.
    const std::vector entries{at(evening), at(evening.addDays(-1))};

    const Insights inBerlin = Insights::compute(entries, berlin, now);
    // The map is sorted by date, so begin() is the earliest day and rbegin() the latest. In Berlin
    // the entries fall on 12 and 13 March, in Yangon on 13 and 14 March.
    EXPECT_EQ(inBerlin.perDay.begin()->first, QDate(2026, 3, 12));
    EXPECT_EQ(inBerlin.currentStreak, 2); // yesterday and the day before, none yet today

    const Insights inYangon = Insights::compute(entries, yangon, now);
    EXPECT_EQ(inYangon.perDay.rbegin()->first, QDate(2026, 3, 14));
    EXPECT_EQ(inYangon.currentStreak, 2); // today and yesterday
    // Two days later it is 16 March in Yangon and the last entry is from the 14th. The whole of
    // the 15th passed without one, so the streak is over.
    EXPECT_EQ(Insights::compute(entries, yangon, now.addDays(2)).currentStreak, 0);
}

TEST(Insights, DaylightSavingDaysAreOneDayEach)
{
    // 29 March 2026 has 23 hours in Berlin, 25 October 2026 has 25.
    for (const QDate change : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
        SCOPED_TRACE(change.toString().toStdString());
        // The entries sit half an hour either side of both midnights around the change. A fixed
        // winter offset would put 00:30 on 30 March at 23:30 on the 29th and count three entries
        // there instead of two.
        const auto figures = Insights::compute({at(QDateTime(change.addDays(-1), QTime(23, 30), berlin)),
                                                at(QDateTime(change, QTime(0, 30), berlin)),
                                                at(QDateTime(change, QTime(23, 30), berlin)),
                                                at(QDateTime(change.addDays(1), QTime(0, 30), berlin))},
                                               berlin, QDateTime(change.addDays(1), QTime(8, 0), berlin));
        EXPECT_EQ(figures.perDay,
                  (std::map<QDate, qint64>{{change.addDays(-1), 1}, {change, 2}, {change.addDays(1), 1}}));
        // Days must be stepped by calendar date: neighbouring midnights are 23 or 25 hours apart
        // here, so steps of 24 hours could miss a day.
        EXPECT_EQ(figures.longestStreak, 3);
        EXPECT_EQ(figures.currentStreak, 3);
    }
}

TEST(Insights, Streaks)
{
    struct Case {
        const char* name;
        // The list does not own its numbers. The arrays behind it live as long as cases, because
        // the table is initialised in place from braces.
        std::initializer_list<int> days;
        int today;
        qint64 current;
        qint64 longest;
    };
    // The current streak ends today or, if today has no entry yet, yesterday; otherwise it is 0.
    // In the first case days 5 and 6 make the current streak of 2, while days 1 to 3 make the
    // longest, 3. With entries on 12 and 14 the gap on the 13th cuts both down to 1.
    const Case cases[] = {
        {"days 1, 2, 3, 5 and 6", {1, 2, 3, 5, 6}, 6, 2, 3},
        {"yesterday and the day before, none today", {12, 13}, 14, 2, 2},
        {"today and the day before yesterday", {12, 14}, 14, 1, 1},
        {"last entry two days ago", {10, 11, 12}, 14, 0, 3},
        {"across the change to summer time", {27, 28, 29, 30, 31}, 31, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto figures = Insights::compute(onMarchDays(c.days), berlin, local(2026, 3, c.today, 21, 0));
        EXPECT_EQ(figures.currentStreak, c.current);
        EXPECT_EQ(figures.longestStreak, c.longest);
    }
}

TEST(Insights, LevelsAreShadesOfTheBusiestDayInQuarters)
{
    const QDate day(2026, 3, 1);
    struct Case {
        const char* name;
        qint64 count;
        qint64 busiest;
        int level;
    };
    // A level is the quarter that the count reaches, with an exact boundary in the lower one: 3 of
    // 10 is 30 percent and gives 2, 5 of 20 is exactly 25 percent and gives 1, 16 of 20 is 80
    // percent and gives 4. Small counts are not stretched: 1 of 2 stays 1 although half would give
    // 2, and 3 of 3 stays 3.
    const Case cases[] = {
        {"1 against a busiest day of 2", 1, 2, 1},
        {"3 against 10", 3, 10, 2},
        {"the busiest day itself", 10, 10, 4},
        {"few dictations count as they are", 3, 3, 3},
        {"a quarter exactly", 5, 20, 1},
        {"just over three quarters", 16, 20, 4},
        {"no dictations", 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second day exists only to set the maximum; the level is asked of the first.
        const Insights figures = withCounts({{day, c.count}, {day.addDays(1), c.busiest}});
        EXPECT_EQ(figures.level(day), c.level);
    }
    EXPECT_EQ(withCounts({{day, 2}}).level(day.addDays(5)), 0);
}

TEST(Insights, ScaledCountsUpEverythingButTheHeatmap)
{
    // The figures need not agree with each other, since scaling treats each on its own. Several
    // are odd so that halving them ends in .5 and shows the rounding.
    Insights figures = withCounts({{QDate(2026, 3, 1), 3}});
    figures.dictations = 3;
    figures.words = 41;
    figures.speaking = 12.5;
    figures.wordsPerMinute = 150;
    figures.activeDays = 1;
    figures.currentStreak = 1;
    figures.longestStreak = 5;

    const Insights half = figures.scaled(0.5);
    EXPECT_EQ(half.dictations, 2); // 1.5 rounds away from zero
    // 20.5 becomes 21, and the longest streak of 2.5 becomes 3. Rounding halves to the nearest
    // even number would give 20 and 2.
    EXPECT_EQ(half.words, 21);
    EXPECT_DOUBLE_EQ(half.speaking, 6.25);
    EXPECT_EQ(half.wordsPerMinute, 75);
    EXPECT_EQ(half.activeDays, 1);
    EXPECT_EQ(half.longestStreak, 3);
    EXPECT_EQ(half.perDay, figures.perDay);
    EXPECT_EQ(half.busiestDay, 3);

    // Negative factors are held at 0. A rate that was present becomes 0 and not absent, and the
    // heatmap keeps its counts even here.
    for (const double zeroLike : {0.0, -2.0}) {
        const Insights zero = figures.scaled(zeroLike);
        EXPECT_EQ(zero.dictations, 0);
        EXPECT_EQ(zero.speaking, 0);
        EXPECT_EQ(zero.wordsPerMinute, 0);
        EXPECT_EQ(zero.perDay, figures.perDay);
    }
    // Factors above 1 are held at 1. NaN compares false with every number, so it needs care to end
    // up as the whole as well; if it reached the speaking time, the equality would fail.
    for (const double whole : {1.0, 1.5, std::nan("")})
        EXPECT_EQ(figures.scaled(whole), figures);
}

// Words are counted a piece between spaces at a time, ASCII pieces by hand;
// the result must equal the break iterator's count over the whole text.
TEST(Insights, WordCountsAgreeWithTheWordBreakRules)
{
    const QString alphabet =
        QStringLiteral(u"aZq09 .,:;'\"-_!?\n\t/\u00E9\u1000\u1004\u103A\u102D\u0301\u00AD\u200D\u2019");
    // The standard fixes this generator's output for a given seed, so each run tests the same
    // samples.
    std::mt19937 random(5);
    text::WordCounter counter;
    for (int round = 0; round < 6000; ++round) {
        QString sample;
        const int length = 1 + int(random() % 24);
        for (int i = 0; i < length; ++i)
            sample += alphabet.at(int(random() % alphabet.size()));
        // ASSERT ends the test at the first mismatch, so one failing sample is printed and not
        // thousands.
        ASSERT_EQ(counter.count(sample), qint64(text::words(sample).size())) << sample.toStdString();
    }
    // Spaces cut this into five pieces, yet six words are expected: a piece may hold more than one
    // word.
    EXPECT_EQ(counter.count(QStringLiteral("It's 3,500.25 e.g. a.b:c don't")), 6);
}

// Makes invisible characters readable in failure messages: "a " prints as "U+0061 U+0020 ".
// Surrogate pairs print as one code point, and a lone surrogate shows as the replacement character
// U+FFFD.
std::string codePoints(const QString& text)
{
    std::string out;
    for (const char32_t c : text.toUcs4())
        out += QString::asprintf("U+%04X ", unsigned(c)).toStdString();
    return out;
}

// The counter cuts texts after spaces and remembers the counts of pieces it
// has seen; across scripts, marks after spaces, runs of spaces and emoji
// sequences its counts must still equal the break iterator's over the whole
// text. One counter serves every sample, so remembered pieces are reused.
TEST(Insights, WordCountsOfMixedScriptsAgreeWithTheWordBreakRules)
{
    // The single space is repeated to make it more frequent. The two lone surrogates can be drawn
    // next to each other and then form a whole emoji, U+1F600; apart, they test malformed text.
    const std::vector<QString> tokens = {
        // ASCII letters, digits, separators and joiners
        "a",
        "Z",
        "q",
        "0",
        "9",
        " ",
        " ",
        " ",
        " ",
        "  ",
        ".",
        ",",
        ":",
        ";",
        "'",
        "\"",
        "-",
        "_",
        "!",
        "?",
        "\n",
        "\t",
        "\r\n",
        "/",
        "#",
        "@",
        "$",
        "%",
        "&",
        "*",
        "+",
        "=",
        "<",
        ">",
        "[",
        "]",
        "|",
        "~",
        "`",
        "^",
        "Thiha",
        "o'clock",
        "3,500.25",
        "e.g.",
        "mya@example.org",
        // Latin beyond ASCII, spaces and format characters
        QStringLiteral(u"\u00E9"),
        QStringLiteral(u"\u0301"),
        QStringLiteral(u"\u00DF"),
        QStringLiteral(u"\u00B7"),
        QStringLiteral(u"\u00BD"),
        QStringLiteral(u"\u00A0"),
        QStringLiteral(u"\u00AD"),
        QStringLiteral(u"\u2019"),
        QStringLiteral(u"\u2018"),
        QStringLiteral(u"\u2000"),
        QStringLiteral(u"\u3000"),
        QStringLiteral(u"\u200B"),
        QStringLiteral(u"\u200C"),
        QStringLiteral(u"\u200D"),
        QStringLiteral(u"\u2060"),
        QStringLiteral(u"\uFEFF"),
        QStringLiteral(u"\u2028"),
        QStringLiteral(u"\uFF13"),
        QStringLiteral(u"\u0661"),
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)),
        // Burmese words, syllables, marks, digits and punctuation
        QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B"),
        QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C"),
        QStringLiteral(u"\u1005\u102C\u1021\u102F\u1015\u103A"),
        QStringLiteral(u"\u1000\u1031\u102C\u1004\u103A\u1038\u1010\u101A\u103A"),
        QStringLiteral(u"\u101A\u1014\u1031\u1037\u101B\u102C\u101E\u102E\u1025\u1010\u102F"),
        QStringLiteral(u"\u1000"),
        QStringLiteral(u"\u1004"),
        QStringLiteral(u"\u103A"),
        QStringLiteral(u"\u1039"),
        QStringLiteral(u"\u102D"),
        QStringLiteral(u"\u1031"),
        QStringLiteral(u"\u1038"),
        QStringLiteral(u"\u104A"),
        QStringLiteral(u"\u104B"),
        QStringLiteral(u"\u1040"),
        QStringLiteral(u"\u1041"),
        QStringLiteral(u"\uAA60"),
        // Thai, Chinese, Japanese, Hebrew
        QStringLiteral(u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"),
        QStringLiteral(u"\u4E2D\u6587"),
        QStringLiteral(u"\u3072\u3089\u304C\u306A"),
        QStringLiteral(u"\u30AB\u30BF\u30AB\u30CA"),
        QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD"),
        QStringLiteral(u"\u05E6\u05D4\"\u05DC"),
        // Emoji: plain, joined, flags, skin tone
        QStringLiteral(u"\U0001F600"),
        QStringLiteral(u"\U0001F468\u200D\U0001F469"),
        QStringLiteral(u"\U0001F1F2\U0001F1F2"),
        QStringLiteral(u"\U0001F44D\U0001F3FD"),
    };
    // Adds each ASCII character except NUL, control characters included, so that ASCII rules are
    // met beyond the hand-picked tokens.
    std::vector<QString> allTokens = tokens;
    for (char16_t c = 1; c < 0x80; ++c)
        allTokens.push_back(QString(QChar(c)));
    std::mt19937 random(11);
    text::WordCounter counter;
    for (int round = 0; round < 20000; ++round) {
        QString sample;
        const int length = 1 + int(random() % 16);
        // About a third of the draws are spaces, on top of those in the tokens. That gives many
        // short pieces, which are likely to recur, and runs of spaces.
        for (int i = 0; i < length; ++i)
            sample += random() % 3 == 0 ? QStringLiteral(" ") : allTokens[random() % allTokens.size()];
        // The counter carries what it remembers from earlier rounds, so a failing sample may pass
        // when tried alone with a fresh counter.
        ASSERT_EQ(counter.count(sample), qint64(text::words(sample).size())) << codePoints(sample);
    }
}
