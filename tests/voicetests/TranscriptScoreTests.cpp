#include "voicetests/TranscriptScore.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace olvarin;
using TranscriptScore::Errors;

namespace {

// The plain one-row distance over UTF-32 texts, to hold the fast one to.
int rowDistance(const std::u32string& a, const std::u32string& b)
{
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (size_t i = 0; i < a.size(); ++i) {
        std::vector<int> next(b.size() + 1);
        next[0] = int(i + 1);
        for (size_t j = 0; j < b.size(); ++j)
            next[j + 1] = std::min({row[j] + (a[i] == b[j] ? 0 : 1), row[j + 1] + 1, next[j] + 1});
        row = std::move(next);
    }
    return row.back();
}

QString fromUtf32(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

} // namespace

TEST(TranscriptScore, CountsScalarEdits)
{
    struct Case {
        const char16_t* reference;
        const char16_t* hypothesis;
        std::optional<Errors> expected;
    };
    const Case cases[] = {
        {u"", u"abc", std::nullopt},
        {u" \n\t\r\u2028\u0085", u"abc", std::nullopt},
        {u"abc", u"abd", Errors{1, 3}},
        {u"abc", u"ab", Errors{1, 3}},
        {u"abc", u"abcd", Errors{1, 3}},
        {u"abc", u"", Errors{3, 3}},
        {u"abc", u"abc", Errors{0, 3}},
        {u"a b\nc", u"abc", Errors{0, 3}},
        {u"kitten", u"sitting", Errors{3, 6}},
        // Burmese: a decomposed ဦ equals the precomposed one after NFC.
        {u"\u1025\u102E\u1038", u"\u1026\u1038", Errors{0, 2}},
        // A no-break space is white space and is dropped.
        {u"\u1019\u1014\u1000\u103A\u00A0\u1016\u103C\u1014\u103A",
         u"\u1019\u1014\u1000\u103A\u1016\u103C\u1014\u103A", Errors{0, 8}},
        // A zero-width space is not white space: it counts.
        {u"\u1019\u1014\u1000\u103A", u"\u1019\u1014\u200B\u1000\u103A", Errors{1, 4}},
        // Every mark counts on its own, not per visible cluster.
        {u"\u1000\u103B\u1031\u102C\u1004\u103A\u1038", u"\u1000\u1031\u102C\u1004\u103A\u1038",
         Errors{1, 7}},
        // Scalars beyond the basic plane count once each.
        {u"\U0001F600x", u"x", Errors{1, 2}},
    };
    for (const Case& c : cases) {
        const QString reference = QString::fromUtf16(c.reference);
        EXPECT_EQ(TranscriptScore::errors(reference, QString::fromUtf16(c.hypothesis)), c.expected)
            << qPrintable(reference);
    }
}

TEST(TranscriptScore, AgreesWithThePlainRowAcrossWordBoundaries)
{
    std::mt19937 random(20240531);
    // A small alphabet makes many matches; lengths cross 64 and 128.
    const std::u32string alphabet = U"\u1000\u1001\u1002\u103Aab";
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<size_t> length(0, 200);
        std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
        std::u32string a(length(random) + 1, U'a');
        std::u32string b(length(random), U'a');
        for (char32_t& c : a)
            c = alphabet[letter(random)];
        for (char32_t& c : b)
            c = alphabet[letter(random)];
        const auto errors = TranscriptScore::errors(fromUtf32(a), fromUtf32(b));
        ASSERT_TRUE(errors);
        ASSERT_EQ(errors->edits, rowDistance(a, b)) << "lengths " << a.size() << ", " << b.size();
        ASSERT_EQ(errors->count, int(a.size()));
    }
}
