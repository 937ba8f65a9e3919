#include "core/Json.h"
#include "core/Text.h"
#include "core/TranslationTable.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace olvarin;

namespace {

QList<TranslationPair> builtInPairs()
{
    QFile file(QString::fromLatin1(burmeseTableResource));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the built-in table is not in the resources";
        return {};
    }
    return readTranslationPairs(file.readAll());
}

} // namespace

TEST(BurmeseTable, HoldsEveryPairOnceInItsFixedOrder)
{
    const QList<TranslationPair> pairs = builtInPairs();
    ASSERT_EQ(pairs.size(), 286);
    EXPECT_EQ(pairs.first().english, QStringLiteral("Home"));
    EXPECT_EQ(pairs.at(4).english, QStringLiteral("Voice tests"));
    EXPECT_EQ(pairs.at(225).english,
              QStringLiteral("Say it the way you'd talk, um and all. Olvarin keeps only what you mean."));
    EXPECT_EQ(pairs.last().english, QStringLiteral("Reply in # design-team"));

    QSet<QString> keys;
    for (const TranslationPair& pair : pairs) {
        const QString key = text::nfc(pair.english);
        EXPECT_FALSE(keys.contains(key)) << pair.english.toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 286);
    EXPECT_NO_THROW(TranslationTable{pairs});
    EXPECT_EQ(TranslationTable::burmese().size(), 286);
}

TEST(BurmeseTable, EveryValueIsBurmeseAndKeepsPlaceholdersAndLineBreaks)
{
    const text::Regex myanmar = *text::Regex::compile(QStringLiteral("\\p{Script=Myanmar}"));
    int lineBreakKeys = 0;
    for (const TranslationPair& pair : builtInPairs()) {
        SCOPED_TRACE(pair.english.toStdString());
        EXPECT_FALSE(pair.english.isEmpty());
        EXPECT_FALSE(pair.translation.trimmed().isEmpty());
        EXPECT_EQ(pair.translation.count(QStringLiteral("%@")), pair.english.count(QStringLiteral("%@")));
        EXPECT_EQ(pair.translation.count(u'\n'), pair.english.count(u'\n'));
        if (pair.english != QStringLiteral("Accessibility")) {
            EXPECT_TRUE(myanmar.contains(pair.translation));
        }
        lineBreakKeys += pair.english.contains(u'\n') ? 1 : 0;
    }
    EXPECT_EQ(lineBreakKeys, 2);
}

TEST(BurmeseTable, KeepsPlatformAndProductTermsInLatinScript)
{
    const QStringList kept = {QStringLiteral("Accessibility"),  QStringLiteral("Fn"),
                              QStringLiteral("Command–C"),      QStringLiteral("Mac"),
                              QStringLiteral("Olvarin"),        QStringLiteral("Groq"),
                              QStringLiteral("System Settings")};
    const text::Regex appWord = *text::Regex::compile(QStringLiteral("\\bapps?\\b"));
    for (const TranslationPair& pair : builtInPairs()) {
        SCOPED_TRACE(pair.english.toStdString());
        for (const QString& term : kept) {
            if (pair.english.contains(term)) {
                EXPECT_TRUE(pair.translation.contains(term)) << term.toStdString();
            }
        }
        if (appWord.contains(pair.english)) {
            EXPECT_TRUE(pair.translation.contains(QStringLiteral("app")));
        }
    }
}

TEST(TranslationTable, MatchesKeysUnderCanonicalEquivalenceOnly)
{
    const TranslationTable table({{QStringLiteral("Caf\u00e9"), QStringLiteral("one")},
                                  {QStringLiteral("Open"), QStringLiteral("two")}});
    struct Case {
        QString lookup;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("Caf\u00e9"), QStringLiteral("one")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("one")},
        {QStringLiteral("caf\u00e9"), std::nullopt},
        {QStringLiteral("Open"), QStringLiteral("two")},
        {QStringLiteral("open"), std::nullopt},
        {QStringLiteral(" Open"), std::nullopt},
        {QStringLiteral("Open "), std::nullopt},
        {QStringLiteral("Ope"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.value(c.lookup), c.expected) << c.lookup.toStdString();
}

TEST(TranslationTable, RepeatedKeyIsAFaultOfTheTable)
{
    EXPECT_THROW(TranslationTable({{QStringLiteral("Home"), QStringLiteral("a")},
                                   {QStringLiteral("Home"), QStringLiteral("b")}}),
                 std::logic_error);
    EXPECT_THROW(TranslationTable({{QStringLiteral("Caf\u00e9"), QStringLiteral("a")},
                                   {QStringLiteral("Cafe\u0301"), QStringLiteral("b")}}),
                 std::logic_error);
    EXPECT_NO_THROW(TranslationTable(
        {{QStringLiteral("Home"), QStringLiteral("a")}, {QStringLiteral("home"), QStringLiteral("b")}}));
}

TEST(TranslationTable, ReadsOnlyArraysOfStringPairs)
{
    const QList<TranslationPair> pairs =
        readTranslationPairs(R"([["Line\nbreak", "a\nb"], ["Press %@", "%@ x"]])");
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs.at(0).english, QStringLiteral("Line\nbreak"));
    EXPECT_EQ(pairs.at(1).translation, QStringLiteral("%@ x"));

    const char* malformed[] = {
        "",
        "{}",
        R"([["Home"]])",
        R"([["Home", "a", "b"]])",
        R"([["Home", 1]])",
        R"([{"Home": "a"}])",
        R"([["Home", "a"],])",
    };
    for (const char* document : malformed)
        EXPECT_THROW(readTranslationPairs(document), JsonFormatError) << document;
}
