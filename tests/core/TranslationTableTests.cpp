/*
 * Checks the built-in Burmese table as data, together with the lookup and the reader that serve
 * it. Tests of the table's content either walk the raw pairs from builtInPairs() or ask
 * TranslationTable::burmese() for single texts. The first way shows order, repeats and rules that
 * hold for every pair; the second shows what a lookup returns. The last tests build small tables
 * or parse short documents of their own, so they don't depend on the resource.
 */
#include "core/Json.h"
#include "core/Text.h"
#include "core/TranslationTable.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace olvarin;

namespace {

// Reads the raw pairs from the resource, without the table's own check for repeats, so that a test
// can name the repeated text itself.
QList<TranslationPair> builtInPairs()
{
    QFile file(QString::fromLatin1(burmeseTableResource));
    if (!file.open(QIODevice::ReadOnly)) {
        // ASSERT macros can't be used in a function that returns a value. The failure is recorded
        // here and the empty list returned, so a caller that only loops over the pairs still
        // fails.
        ADD_FAILURE() << "the built-in table is not in the resources";
        return {};
    }
    return readTranslationPairs(file.readAll());
}

} // namespace

// The table's first 287 pairs keep their fixed order; texts added since
// follow them.
TEST(BurmeseTable, HoldsEveryPairOnceInItsFixedOrder)
{
    const QList<TranslationPair> pairs = builtInPairs();
    // Stops the test if the list is too short, because index 286 is read below. Texts added at the
    // end make the list longer, so the size is a lower bound.
    ASSERT_GE(pairs.size(), 287);
    // Samples from the start, the middle and the end of the fixed part. A text inserted at index
    // 100, for example, would push the one at 225 to 226 and fail here.
    EXPECT_EQ(pairs.first().english, QStringLiteral("Home"));
    EXPECT_EQ(pairs.at(4).english, QStringLiteral("Voice tests"));
    EXPECT_EQ(pairs.at(225).english,
              QStringLiteral("Say it the way you'd talk, um and all. Olvarin keeps only what you mean."));
    EXPECT_EQ(pairs.at(285).english, QStringLiteral("Reply in # design-team"));
    EXPECT_EQ(pairs.at(286).english,
              QStringLiteral("Ctrl+V is how Olvarin pastes your words. Try another combination."));

    QSet<QString> keys;
    for (const TranslationPair& pair : pairs) {
        // Keys are compared in composed form because the table treats canonically equal spellings
        // as one key.
        const QString key = text::nfc(pair.english);
        EXPECT_FALSE(keys.contains(key)) << pair.english.toStdString();
        keys.insert(key);
    }
    // The constructor throws on a repeated key. The loop above finds the same fault but names the
    // text that causes it.
    EXPECT_NO_THROW(TranslationTable{pairs});
    // Equal sizes show that the shared table drops none of the pairs in the resource.
    EXPECT_EQ(TranslationTable::burmese().size(), pairs.size());
}

TEST(BurmeseTable, EveryValueIsBurmeseAndKeepsPlaceholdersAndLineBreaks)
{
    // One Myanmar character anywhere is enough, so a translation may also contain Latin terms.
    const text::Regex myanmar = *text::Regex::compile(QStringLiteral("\\p{Script=Myanmar}"));
    int lineBreakKeys = 0;
    for (const TranslationPair& pair : builtInPairs()) {
        SCOPED_TRACE(pair.english.toStdString());
        EXPECT_FALSE(pair.english.isEmpty());
        // Trimmed first, so a translation made only of spaces counts as empty.
        EXPECT_FALSE(pair.translation.trimmed().isEmpty());
        // Compares the number of placeholders and not their position, since another word order may
        // move them within the sentence.
        EXPECT_EQ(pair.translation.count(QStringLiteral("%@")), pair.english.count(QStringLiteral("%@")));
        EXPECT_EQ(pair.translation.count(u'\n'), pair.english.count(u'\n'));
        // A platform term, and a language's own name, stay in Latin script.
        if (pair.english != QStringLiteral("Accessibility") && pair.english != QStringLiteral("English")) {
            EXPECT_TRUE(myanmar.contains(pair.translation));
        }
        lineBreakKeys += pair.english.contains(u'\n') ? 1 : 0;
    }
    // Shows that the line break comparison above had real cases to check. A further English text
    // with a line break needs this number raised.
    EXPECT_EQ(lineBreakKeys, 2);
}

TEST(BurmeseTable, KeepsPlatformAndProductTermsInLatinScript)
{
    // A term is looked for as a case-sensitive part of the text, not as a whole word. An English
    // text with "Alt" inside a longer word would therefore need "Alt" in its translation as well.
    const QStringList kept = {QStringLiteral("Accessibility"), QStringLiteral("Fn"),
                              QStringLiteral("Ctrl+C"),        QStringLiteral("Ctrl+V"),
                              QStringLiteral("Super"),         QStringLiteral("Alt"),
                              QStringLiteral("Olvarin"),       QStringLiteral("Groq")};
    // Matches "app" and "apps" as whole words, but not "appearance" or "application". The
    // translation only needs "app", because Burmese adds its own plural word after it.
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

// Texts people met in English in the Burmese interface: the voice tests
// page, the key cap read by a screen reader, the mail's placeholder, the
// message when no microphone is found and the status while a take is saved.
TEST(BurmeseTable, TranslatesTheTextsOnceShownInEnglish)
{
    // Lookups don't trim, so the space that ends "Key " is part of the key, and its translation
    // ends with one too.
    const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("Compare"), QStringLiteral("နှိုင်းယှဉ်ရန်")},
        {QStringLiteral("Speech models"), QStringLiteral("စကားသံ မော်ဒယ်များ")},
        {QStringLiteral("No saved takes"), QStringLiteral("သိမ်းထားတဲ့ အသံ မရှိသေးပါ")},
        {QStringLiteral("Record"), QStringLiteral("အသံသွင်းရန်")},
        {QStringLiteral("Record again"), QStringLiteral("ထပ်အသံသွင်းရန်")},
        {QStringLiteral("Play"), QStringLiteral("ဖွင့်ရန်")},
        {QStringLiteral("Stop"), QStringLiteral("ရပ်ရန်")},
        {QStringLiteral("Guided"), QStringLiteral("လမ်းညွှန်ချက်နဲ့")},
        {QStringLiteral("Save test recordings"), QStringLiteral("စမ်းသပ်အသံများ သိမ်းရန်")},
        {QStringLiteral("Key "), QStringLiteral("ခလုတ် ")},
        {QStringLiteral("Write your message"), QStringLiteral("စာရေးရန်")},
        {QStringLiteral("No microphone was found. Connect one and try again."),
         QStringLiteral("မိုက်ခရိုဖုန်း မတွေ့ပါ။ တစ်ခု ချိတ်ဆက်ပြီး ပြန်ကြိုးစားပါ။")},
        {QStringLiteral("Listening · Saving test audio"),
         QStringLiteral("နားထောင်နေပါတယ် · စမ်းသပ်အသံ သိမ်းနေပါတယ်")},
    };
    // The expected text is wrapped in an optional to match the lookup's result, so a missing key
    // fails the comparison and the loop goes on to the next row.
    for (const auto& [english, burmese] : rows)
        EXPECT_EQ(TranslationTable::burmese().value(english), std::optional<QString>(burmese))
            << english.toStdString();
}

// Texts a view shows side by side (a voice-test column's title and the
// clean-up's outcome, "Polished · Formatted") keep apart in Burmese too.
TEST(BurmeseTable, TextsShownTogetherReadDifferently)
{
    // Texts are compared only within their group. "Polished" is in both groups because it is shown
    // with either set, while "Raw" and "Formatted" are not held against each other.
    const std::vector<QStringList> together{
        {QStringLiteral("Raw"), QStringLiteral("Polished")},
        {QStringLiteral("Polished"), QStringLiteral("Formatted"), QStringLiteral("Original kept"),
         QStringLiteral("No changes needed"), QStringLiteral("Formatting skipped")},
    };
    for (const QStringList& group : together) {
        // A new set for each group, or "Polished" would clash with itself in the second one.
        QSet<QString> seen;
        for (const QString& english : group) {
            const std::optional<QString> burmese = TranslationTable::burmese().value(english);
            // An assertion, because the value is dereferenced below. A missing translation ends
            // the whole test, including the groups not yet reached.
            ASSERT_TRUE(burmese) << english.toStdString();
            EXPECT_FALSE(seen.contains(*burmese))
                << english.toStdString() << " reads as another text beside it: " << burmese->toStdString();
            seen.insert(*burmese);
        }
    }
}

// The texts that speak of this desktop rather than another system's.
TEST(BurmeseTable, HoldsTheLinuxWordingInBothLanguages)
{
    // Several keys use the curly apostrophe ’. It is not canonically equivalent to the straight
    // one, so a key typed with ' would not be found.
    const std::vector<std::pair<QString, QString>> adapted{
        {QStringLiteral("Couldn’t copy. Select the text and press Ctrl+C."),
         QStringLiteral("ကူးလို့ မရပါ။ စာသားကို ရွေးပြီး Ctrl+C နှိပ်ပါ။")},
        {QStringLiteral("Taskbar icon"), QStringLiteral("Taskbar အိုင်ကွန်")},
        {QStringLiteral("The file manager always uses the default icon"),
         QStringLiteral("File manager က မူလ အိုင်ကွန်ကိုပဲ အမြဲ သုံးပါတယ်")},
        {QStringLiteral("Start Olvarin when you log in to this computer"),
         QStringLiteral("ဒီကွန်ပျူတာကို ဝင်တဲ့အခါ Olvarin ကို စဖွင့်ပါ")},
        {QStringLiteral("Allow Olvarin in your system’s startup applications"),
         QStringLiteral("သင့်စနစ်ရဲ့ စဖွင့်ချိန် app များမှာ Olvarin ကို ခွင့်ပြုပါ")},
        {QStringLiteral("Olvarin couldn’t be added to your startup applications."),
         QStringLiteral("Olvarin ကို စဖွင့်ချိန် app များထဲ ထည့်လို့ မရပါ။")},
        {QStringLiteral("Olvarin couldn’t be removed from your startup applications."),
         QStringLiteral("Olvarin ကို စဖွင့်ချိန် app များထဲက ဖယ်လို့ မရပါ။")},
        {QStringLiteral("On this computer"), QStringLiteral("ဒီကွန်ပျူတာပေါ်မှာ")},
        {QStringLiteral("Reset to Ctrl+Alt+Space"), QStringLiteral("Ctrl+Alt+Space ကို ပြန်ထားရန်")},
        {QStringLiteral("Tap Fn alone, or include Super, Ctrl, or Alt with another key."),
         QStringLiteral("Fn တစ်ခုတည်းကို နှိပ်ပါ၊ ဒါမှမဟုတ် Super၊ Ctrl သို့မဟုတ် Alt ကို တခြားခလုတ်တစ်ခုနဲ့ တွဲနှိပ်ပါ။")},
        {QStringLiteral("Fn alone, or Super, Ctrl, Alt with a key. Esc cancels."),
         QStringLiteral("Fn တစ်ခုတည်း၊ ဒါမှမဟုတ် Super၊ Ctrl၊ Alt ကို ခလုတ်တစ်ခုနဲ့ တွဲပါ။ Esc နှိပ်ရင် ပယ်ဖျက်ပါတယ်။")},
        {QStringLiteral("Text only, saved on this computer"),
         QStringLiteral("စာသားသာ၊ ဒီကွန်ပျူတာပေါ်မှာ သိမ်းထားပါတယ်")},
        {QStringLiteral("Open system settings"), QStringLiteral("စနစ် ဆက်တင်များ ဖွင့်ရန်")},
        {QStringLiteral("Transcribing on your computer…"),
         QStringLiteral("သင့်ကွန်ပျူတာပေါ်မှာ စာသားပြောင်းနေပါတယ်…")},
        {QStringLiteral(
             "Allow Olvarin to use the microphone in your system’s sound settings, then try again."),
         QStringLiteral("သင့်စနစ်ရဲ့ အသံ ဆက်တင်များမှာ Olvarin ကို မိုက်ခရိုဖုန်း သုံးခွင့်ပြုပြီး ပြန်ကြိုးစားပါ။")},
        {QStringLiteral("Couldn’t copy. Select the transcript in Olvarin and press Ctrl+C."),
         QStringLiteral("ကူးလို့ မရပါ။ Olvarin ထဲက စာသားကို ရွေးပြီး Ctrl+C နှိပ်ပါ။")},
        {QStringLiteral("Removes everything this computer has shared"),
         QStringLiteral("ဒီကွန်ပျူတာက မျှဝေထားသမျှ အားလုံးကို ဖယ်ရှားပါတယ်")},
        {QStringLiteral("Olvarin lives in the system tray. Press the key in any app and start talking."),
         QStringLiteral("Olvarin က system tray မှာ ရှိပါတယ်။ ဘယ် app ထဲမှာမဆို ခလုတ်ကိုနှိပ်ပြီး စပြောပါ။")},
        {QStringLiteral("Ctrl+V is how Olvarin pastes your words. Try another combination."),
         QStringLiteral("Olvarin က Ctrl+V နဲ့ သင့်စကားလုံးတွေကို ထည့်ပေးပါတယ်။ တခြား ခလုတ်တွဲကို စမ်းကြည့်ပါ။")},
    };
    const TranslationTable& table = TranslationTable::burmese();
    // A missing key gives nullopt, which is unequal to any text, so it fails here just as a wrong
    // translation does.
    for (const auto& [english, burmese] : adapted)
        EXPECT_EQ(table.value(english), burmese) << english.toStdString();
}

TEST(BurmeseTable, NamesNothingOnlyAMacHas)
{
    // The pattern is case-sensitive: "System Settings" is refused, while "Open system settings"
    // passes. Word boundaries keep "Mac" from matching inside "Machine", but "Command" and
    // "Finder" have none and also match within longer words.
    const text::Regex macWords = *text::Regex::compile(QStringLiteral(
        "\\bMac\\b|macOS|Command|\\bOption\\b|[⌘⌃⌥⇧]|System Settings|menu bar|\\bDock\\b|Finder|"
        "Login Items|\\bReset to Fn\\b"));
    // Both sides are checked, since a translation could name a key or menu that its English text
    // no longer mentions.
    for (const TranslationPair& pair : builtInPairs()) {
        EXPECT_FALSE(macWords.contains(pair.english)) << pair.english.toStdString();
        EXPECT_FALSE(macWords.contains(pair.translation)) << pair.translation.toStdString();
    }
}

TEST(TranslationTable, MatchesKeysUnderCanonicalEquivalenceOnly)
{
    // The key is stored with é as one code point, and the second lookup below spells it with two.
    const TranslationTable table({{QStringLiteral("Caf\u00e9"), QStringLiteral("one")},
                                  {QStringLiteral("Open"), QStringLiteral("two")}});
    struct Case {
        QString lookup;
        std::optional<QString> expected;
    };
    // Only the other spelling of é is accepted as the same key. Different case, a space at either
    // end, a mere beginning such as "Ope" and an empty text all find nothing.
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

// Repeats are judged by the same rule as lookups. Two spellings of "Café" would answer to one
// lookup with two different translations, so the constructor throws instead of choosing.
TEST(TranslationTable, RepeatedKeyIsAFaultOfTheTable)
{
    EXPECT_THROW(TranslationTable({{QStringLiteral("Home"), QStringLiteral("a")},
                                   {QStringLiteral("Home"), QStringLiteral("b")}}),
                 std::logic_error);
    EXPECT_THROW(TranslationTable({{QStringLiteral("Caf\u00e9"), QStringLiteral("a")},
                                   {QStringLiteral("Cafe\u0301"), QStringLiteral("b")}}),
                 std::logic_error);
    // Case matters in keys, so "Home" and "home" may stand side by side.
    EXPECT_NO_THROW(TranslationTable(
        {{QStringLiteral("Home"), QStringLiteral("a")}, {QStringLiteral("home"), QStringLiteral("b")}}));
}

TEST(TranslationTable, ReadsOnlyArraysOfStringPairs)
{
    // In the raw string, \n reaches the parser as a backslash and a letter. The parser turns it
    // into the real line break that is expected below.
    const QList<TranslationPair> pairs =
        readTranslationPairs(R"([["Line\nbreak", "a\nb"], ["Press %@", "%@ x"]])");
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs.at(0).english, QStringLiteral("Line\nbreak"));
    EXPECT_EQ(pairs.at(1).translation, QStringLiteral("%@ x"));

    // From the top: no document, an object at the top level, a pair with one item, one with three,
    // one with a number, an object in place of a pair, and a trailing comma, which JSON doesn't
    // allow.
    const char* malformed[] = {
        "",
        "{}",
        R"([["Home"]])",
        R"([["Home", "a", "b"]])",
        R"([["Home", 1]])",
        R"([{"Home": "a"}])",
        R"([["Home", "a"],])",
    };
    // Each of these has to throw, not give an empty or partial list: in the last document the only
    // pair is well formed, yet the whole text is refused.
    for (const char* document : malformed)
        EXPECT_THROW(readTranslationPairs(document), JsonFormatError) << document;
}
