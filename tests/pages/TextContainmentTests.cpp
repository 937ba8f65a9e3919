#include "pages/shared/TextContainment.h"

#include <gtest/gtest.h>

namespace olvarin::pages {
namespace {

TEST(TextContainment, FoldsCaseAndLatinAccentsButKeepsMyanmarSigns)
{
    struct Case {
        const char16_t* text;
        const char16_t* query;
        bool contains;
    };
    const Case cases[] = {
        {u"Meeting at noon", u"MEETING", true},
        {u"Café au lait", u"cafe", true},
        {u"cafe", u"Café", true},
        // Decomposed and composed forms meet in the middle.
        {u"Cafe\u0301", u"caf\u00e9", true},
        // Full case folding: ß is ss.
        {u"Straße", u"STRASSE", true},
        {u"ΣΊΣΥΦΟΣ", u"σισυφος", true},
        {u"Ünïcödé", u"unicode", true},
        // Marks of the extended and supplement blocks go too.
        {u"a\u1AB0b\u1DC0c", u"abc", true},
        // Myanmar vowel signs, medials and tones are part of the word.
        {u"မင်္ဂလာပါ", u"မင်္ဂလာ", true},
        {u"ကို", u"က", true},
        {u"က", u"ကို", false},
        {u"ကြ", u"ကွ", false},
        {u"ပါ", u"ပ\u102C", false},
        {u"hello", u"", true},
        {u"", u"a", false},
        {u"abc", u"abd", false},
        // Outside the Basic Multilingual Plane.
        {u"ok 😀 then", u"😀 T", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(TextContainment::contains(text, query), c.contains)
            << text.toStdString() << " / " << query.toStdString();
    }
}

TEST(TextContainment, AFoldedQueryServesManyTexts)
{
    const TextContainment search(QStringLiteral("RÉSUMÉ"));
    EXPECT_TRUE(search.isIn(QStringLiteral("my resume, attached")));
    EXPECT_FALSE(search.isIn(QStringLiteral("resum")));
    EXPECT_TRUE(search.isInFolded(TextContainment::fold(QStringLiteral("Résumé"))));
    EXPECT_TRUE(TextContainment(QStringLiteral("  ")).isIn(QStringLiteral("a  b")));
    EXPECT_TRUE(TextContainment(QString()).emptyQuery());
}

} // namespace
} // namespace olvarin::pages
