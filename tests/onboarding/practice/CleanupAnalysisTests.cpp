/*
 * Checks how spoken text is compared with its final version and turned into styled runs. Word keys
 * drive a diff of the two texts, and marked() joins that diff into plain and removed runs.
 * languages() looks at the final text alone, while breaks() carries the line starts of the final
 * text over to the raw words. The last test ties these together, since analysis() has to pick the
 * right one for a given Practice. Runs are compared exactly, so spaces and run boundaries count as
 * much as the words.
 */
#include "onboarding/practice/analysis/CleanupAnalysis.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace olvarin::onboarding;
using namespace Qt::StringLiterals;

namespace olvarin::onboarding {
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of the type it prints.
void PrintTo(const StyledRun& run, std::ostream* out)
{
    // The style's numeric value is the index, so the order has to match the enumerators of
    // RunStyle. A new style needs an entry here, or printing it would read past the end.
    static const char* styles[] = {"plain", "removed", "emphasised"};
    *out << "{\"" << run.text.toStdString() << "\", " << styles[int(run.style)] << "}";
}
namespace RawSpeech {
// Nested in RawSpeech for the same lookup. "removed" stands for kept == false, meaning the final
// text left the word out.
void PrintTo(const DiffEntry& entry, std::ostream* out)
{
    *out << "{\"" << entry.text.toStdString() << "\", " << (entry.kept ? "kept" : "removed") << "}";
}
} // namespace RawSpeech
} // namespace olvarin::onboarding

namespace {

constexpr RunStyle plain = RunStyle::plain;
constexpr RunStyle removed = RunStyle::removed;
constexpr RunStyle bold = RunStyle::emphasised;

// One table row. The name is printed when the row fails, as the runs alone don't tell which rule
// broke.
struct Case {
    const char* name;
    QString original;
    QString final;
    // Runs in reading order, with neighbours of the same style already merged; an empty list when
    // there is nothing to show.
    StyledText expected;
};

} // namespace

TEST(RawSpeech, KeysKeepLettersMarksAndDigitsLowerCased)
{
    // Case, punctuation and the curly apostrophe are dropped, so "Um," and "um" count as the same
    // word.
    EXPECT_EQ(RawSpeech::key(u"Um,"_s), u"um"_s);
    EXPECT_EQ(RawSpeech::key(u"I\u2019m"_s), u"im"_s);
    // A token of nothing but punctuation or emoji has an empty key. diff() keeps such tokens
    // whatever the final text says, as the dash in the next test shows.
    EXPECT_EQ(RawSpeech::key(u"\u104A"_s), u""_s);
    EXPECT_EQ(RawSpeech::key(u"\u2014"_s), u""_s);
    EXPECT_EQ(RawSpeech::key(u"\U0001F44D"_s), u""_s);
    // The hyphen is dropped without splitting the word, so the key stays one piece.
    EXPECT_EQ(RawSpeech::key(u"GPT-4o!"_s), u"gpt4o"_s);
    // Consonant, medial, vowel sign, asat and tone mark all stay.
    EXPECT_EQ(RawSpeech::key(u"\u1000\u103C\u1031\u102C\u1004\u103A\u1038\u104B"_s),
              u"\u1000\u103C\u1031\u102C\u1004\u103A\u1038"_s);
}

TEST(RawSpeech, DiffMarksWhatTheFinalTextLeftOut)
{
    using Entries = std::vector<RawSpeech::DiffEntry>;
    // The final text has one "I" for two spoken ones: the first copy is matched and the second is
    // the one removed.
    EXPECT_EQ(RawSpeech::diff(u"I I think"_s, u"I think"_s),
              (Entries{{u"I"_s, true}, {u"I"_s, false}, {u"think"_s, true}}));
    // Entries stand for raw words, so an empty raw text gives none, however long the final text
    // is.
    EXPECT_EQ(RawSpeech::diff(u""_s, u"anything"_s), Entries{});
    // With no final text both words are removed, yet the dash stays kept because its key is empty.
    EXPECT_EQ(RawSpeech::diff(u"Hello, \u2014 world"_s, u""_s),
              (Entries{{u"Hello,"_s, false}, {u"\u2014"_s, true}, {u"world"_s, false}}));
    // Matching goes by key, but the entry holds the raw word with its own case and comma. The
    // double space adds no empty entry.
    EXPECT_EQ(RawSpeech::diff(u"Hello,  there"_s, u"hello there!"_s),
              (Entries{{u"Hello,"_s, true}, {u"there"_s, true}}));
    // Words only the final text has are not listed.
    EXPECT_EQ(RawSpeech::diff(u"send it"_s, u"please send it now"_s),
              (Entries{{u"send"_s, true}, {u"it"_s, true}}));
}

TEST(RawSpeech, MarkedStrikesRemovedWordsWithTheSpaceBeforeThem)
{
    // A space goes with the word after it: "the the cat" gives "the" plain, " the" removed and "
    // cat" plain. Words are rejoined with single spaces, so tabs and line breaks of the raw text
    // are lost here. The lone section mark stays plain although the final text attaches it to the
    // word before.
    const std::vector<Case> cases = {
        {"change of mind",
         u"Um, I\u2019m running late. I\u2019ll be there at six. Actually, make it seven."_s,
         u"I\u2019m running late. I\u2019ll be there at seven."_s,
         {{u"Um,"_s, removed},
          {u" I\u2019m running late. I\u2019ll be there at"_s, plain},
          {u" six. Actually, make it"_s, removed},
          {u" seven."_s, plain}}},
        {"repetition",
         u"the the cat"_s,
         u"the cat"_s,
         {{u"the"_s, plain}, {u" the"_s, removed}, {u" cat"_s, plain}}},
        {"empty raw text", u""_s, u"Hello"_s, {}},
        {"empty final text",
         u"well \u2014 ok"_s,
         u""_s,
         {{u"well"_s, removed}, {u" \u2014"_s, plain}, {u" ok"_s, removed}}},
        {"whitespace rejoined", u"a\t\tb\nc"_s, u"a b c"_s, {{u"a b c"_s, plain}}},
        {"Burmese filler and particles",
         u"\u1021\u1004\u103A\u1038\u2026 \u1019\u1014\u1000\u103A\u1016\u103C\u1014\u103A \u1021\u102C\u1038\u1010\u101A\u103A\u104B"_s,
         u"\u1019\u1014\u1000\u103A\u1016\u103C\u1014\u103A \u1021\u102C\u1038\u1010\u101A\u103A\u104B"_s,
         {{u"\u1021\u1004\u103A\u1038\u2026"_s, removed},
          {u" \u1019\u1014\u1000\u103A\u1016\u103C\u1014\u103A \u1021\u102C\u1038\u1010\u101A\u103A\u104B"_s,
           plain}}},
        {"lone section mark never struck",
         u"\u1000\u103C\u1000\u103A\u1025 \u104A \u1006\u1014\u103A"_s,
         u"\u1000\u103C\u1000\u103A\u1025\u104A \u1006\u1014\u103A"_s,
         {{u"\u1000\u103C\u1000\u103A\u1025 \u104A \u1006\u1014\u103A"_s, plain}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawSpeech::marked(c.original, c.final), c.expected) << c.name;
}

TEST(Cleanup, LanguagesEmphasisesPiecesWithLatinLetters)
{
    // A piece between whitespace is bold as a whole once it holds an unaccented Latin letter, so
    // "Friday" takes its Burmese particle along. Whitespace always goes to the plain runs, which
    // keeps "project" and "report" apart, and unlike in marked() it is left exactly as written.
    const std::vector<Case> cases = {
        {"work sentence",
         {},
         u"\u1012\u102E project report \u1000\u102D\u102F Friday \u1019\u1010\u102D\u102F\u1004\u103A\u1001\u1004\u103A \u1041\u1045 \u104B"_s,
         {{u"\u1012\u102E "_s, plain},
          {u"project"_s, bold},
          {u" "_s, plain},
          {u"report"_s, bold},
          {u" \u1000\u102D\u102F "_s, plain},
          {u"Friday"_s, bold},
          {u" \u1019\u1010\u102D\u102F\u1004\u103A\u1001\u1004\u103A \u1041\u1045 \u104B"_s, plain}}},
        {"double spaces and line breaks kept",
         {},
         u"a  \u1000\n\u1001 b"_s,
         {{u"a"_s, bold}, {u"  \u1000\n\u1001 "_s, plain}, {u"b"_s, bold}}},
        {"English word with a Burmese particle",
         {},
         u"Friday\u1000\u102D\u102F"_s,
         {{u"Friday\u1000\u102D\u102F"_s, bold}}},
        {"digits and other letters are not English",
         {},
         u"2026 \u00e9\u1000"_s,
         {{u"2026 \u00e9\u1000"_s, plain}}},
        {"empty", {}, u""_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cleanup::languages(c.final), c.expected) << c.name;
}

TEST(Cleanup, BreaksMarkWhereTheFinalTextStartsALine)
{
    const QString mark = u"\u23CE "_s;
    const QString bullet = u"\u2022 "_s;
    const QString listRaw = u"eggs milk bread"_s;
    const QString listFinal = u"- Eggs\n- Milk\n- Bread"_s;
    // The final lines start with "Hi", "Thanks" and "Best". The first line needs no break before
    // it, so only "thanks" and "best" get a mark. The raw wording is shown unchanged, without the
    // capitals and full stop of the final text.
    EXPECT_EQ(Cleanup::breaks(u"hi there thanks for the help best regards"_s,
                              u"Hi there,\nThanks for the help.\nBest regards"_s, false),
              (StyledText{{u"hi there "_s, plain},
                          {mark, bold},
                          {u"thanks for the help "_s, plain},
                          {mark, bold},
                          {u"best regards"_s, plain}}));
    // For a hyphen item the bullet follows the mark in the same bold run. "eggs" begins the first
    // line and gets neither.
    EXPECT_EQ(Cleanup::breaks(listRaw, listFinal, true), (StyledText{{u"eggs "_s, plain},
                                                                     {mark + bullet, bold},
                                                                     {u"milk "_s, plain},
                                                                     {mark + bullet, bold},
                                                                     {u"bread"_s, plain}}));
    // The same texts without the list flag: the breaks are still found, but no bullet is added.
    EXPECT_EQ(
        Cleanup::breaks(listRaw, listFinal, false),
        (StyledText{
            {u"eggs "_s, plain}, {mark, bold}, {u"milk "_s, plain}, {mark, bold}, {u"bread"_s, plain}}));

    // Line starts are searched forward through the raw words. In "eggs milk eggs" the line "Milk"
    // is found at the second word, "Eggs" at the third, and the last "Milk" has no word left to
    // match. A failed search does not move the cursor: "Groceries:" is not found, yet "eggs" still
    // matches the very first word.
    const std::vector<Case> cases = {
        // The heading counts as the first line, so the first raw word is marked.
        {"an added heading is marked nowhere yet counts as the first line",
         u"eggs milk"_s,
         u"Groceries:\n\n  - Eggs\t\n- Milk"_s,
         {{mark + bullet, bold}, {u"eggs "_s, plain}, {mark + bullet, bold}, {u"milk"_s, plain}}},
        {"a line found only before the cursor leaves no mark",
         u"eggs milk eggs"_s,
         u"Milk\nEggs\nMilk"_s,
         {{u"eggs milk "_s, plain}, {mark, bold}, {u"eggs"_s, plain}}},
        {"other bullet characters are not items",
         u"eggs milk"_s,
         u"\u2022 Eggs\n\u2022 Milk"_s,
         {{u"eggs milk"_s, plain}}},
        {"Burmese list",
         u"\u1000\u103C\u1000\u103A\u1025\u104A \u1006\u1014\u103A\u104A \u1006\u102E"_s,
         u"- \u1000\u103C\u1000\u103A\u1025\n- \u1006\u1014\u103A\n- \u1006\u102E"_s,
         {{u"\u1000\u103C\u1000\u103A\u1025\u104A "_s, plain},
          {mark + bullet, bold},
          {u"\u1006\u1014\u103A\u104A "_s, plain},
          {mark + bullet, bold},
          {u"\u1006\u102E"_s, plain}}},
        {"empty texts", u""_s, u""_s, {}},
    };
    // The list flag is on for each row, so the cursor case also shows that a line without a hyphen
    // gets the mark alone.
    for (const Case& c : cases)
        EXPECT_EQ(Cleanup::breaks(c.original, c.final, true), c.expected) << c.name;
}

TEST(Cleanup, EachKindShowsItsOwnAnalysis)
{
    // The expected values come from the functions tested above, so only the choice between them is
    // checked. The texts make all four results differ: "um" is removed in one, the English words
    // are bold in another, and the two kinds of breaks differ by the bullet.
    const QString raw = u"um eggs milk"_s;
    const QString final = u"- Eggs\n- Milk"_s;
    EXPECT_EQ(Cleanup::analysis(Practice::message, raw, final), RawSpeech::marked(raw, final));
    EXPECT_EQ(Cleanup::analysis(Practice::work, raw, final), Cleanup::languages(final));
    EXPECT_EQ(Cleanup::analysis(Practice::email, raw, final), Cleanup::breaks(raw, final, false));
    EXPECT_EQ(Cleanup::analysis(Practice::list, raw, final), Cleanup::breaks(raw, final, true));
}
