/*
 * Checks how the interface language is chosen, stored and announced, and what text, digits,
 * phrases, counts and clock times look like in English and Burmese. A Localization is built on a
 * Settings object and a list of preferred languages; a valid stored language wins over that list.
 * Most tests use the fixture to get an instance in a given language and compare its output with a
 * table of cases. The last test covers the free helper functions, which go through one shared
 * instance and leave text in English when there is none.
 */
#include "core/Localization.h"
#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace olvarin;

namespace {

// The tests write and read this key directly, so it has to be the one under which Localization
// stores its language.
const QString languageKey = QStringLiteral("appLanguage");

// Gives each test settings on a known file, and a Localization on demand in the language it asks
// for.
class LocalizationTest : public ::testing::Test {
protected:
    // Both m_settings and a second Settings opened in a test use this path, so the second one can
    // see what the first has saved.
    QString settingsPath() const { return test::processRoot() + QStringLiteral("/config/settings.json"); }

    // Builds a new instance each time and sets its language outright, so neither a stored value
    // nor a preference affects the result. The new instance replaces the previous one, so a
    // reference from an earlier call must not be used after the next call. Setting the language
    // also saves it to m_settings.
    Localization& inLanguage(AppLanguage language)
    {
        m_localization = std::make_unique<Localization>(m_settings, QStringList{});
        m_localization->setLanguage(language);
        return *m_localization;
    }

    // Declared before m_localization so that it is destroyed after it: the Localization works on
    // these settings and writes to them.
    Settings m_settings{settingsPath()};
    std::unique_ptr<Localization> m_localization;
};

} // namespace

TEST(AppLanguage, RawValuesAreStrict)
{
    EXPECT_EQ(appLanguageFromRaw(QStringLiteral("en")), AppLanguage::english);
    EXPECT_EQ(appLanguageFromRaw(QStringLiteral("my")), AppLanguage::burmese);
    // A raw value has to match exactly: upper case, a region, a trailing space or the language's
    // full name all give nullopt instead of a near match.
    for (const char* raw : {"", "EN", "My", "my-MM", "en ", "english", "burmese"})
        EXPECT_EQ(appLanguageFromRaw(QString::fromUtf8(raw)), std::nullopt) << raw;
    EXPECT_EQ(rawValue(AppLanguage::english), QStringLiteral("en"));
    EXPECT_EQ(rawValue(AppLanguage::burmese), QStringLiteral("my"));
}

TEST_F(LocalizationTest, StartUpLanguageFromStoredValueThenPreferredLanguages)
{
    struct Case {
        const char* name;
        QVariant stored; // invalid: absent
        QStringList preferred;
        AppLanguage expected;
    };
    const QStringList englishOnly = {QStringLiteral("en-US"), QStringLiteral("en")};
    // Burmese comes last here, so a case that expects Burmese from this list shows that the whole
    // list is searched and not just its first entry.
    const QStringList burmeseFurtherDown = {QStringLiteral("en-US"), QStringLiteral("de"),
                                            QStringLiteral("my-MM")};
    // A preferred tag counts as Burmese when it starts with lower-case "my", so "my-MM" and
    // "my_MM" match while "MY" and "en-my" do not. With no match the language is English. The
    // stored value is held to the strict raw values instead: a stored "my-MM" is invalid, and that
    // case turns Burmese only because of its preferred list.
    const Case cases[] = {
        {"absent, no preferred languages", {}, {}, AppLanguage::english},
        {"absent, English preferred", {}, englishOnly, AppLanguage::english},
        {"absent, my-MM further down", {}, burmeseFurtherDown, AppLanguage::burmese},
        {"absent, plain my", {}, {QStringLiteral("my")}, AppLanguage::burmese},
        {"absent, POSIX my_MM", {}, {QStringLiteral("en"), QStringLiteral("my_MM")}, AppLanguage::burmese},
        {"absent, upper-case MY is not a prefix match", {}, {QStringLiteral("MY")}, AppLanguage::english},
        {"absent, my only inside the tag", {}, {QStringLiteral("en-my")}, AppLanguage::english},
        {"stored en wins over Burmese preference", QStringLiteral("en"), burmeseFurtherDown,
         AppLanguage::english},
        {"stored my wins over English preference", QStringLiteral("my"), englishOnly, AppLanguage::burmese},
        {"stored invalid text, English preferred", QStringLiteral("fr"), englishOnly, AppLanguage::english},
        {"stored invalid text, Burmese preferred", QStringLiteral("my-MM"), burmeseFurtherDown,
         AppLanguage::burmese},
        {"stored empty text, Burmese preferred", QString(), burmeseFurtherDown, AppLanguage::burmese},
        {"stored non-text, Burmese preferred", true, burmeseFurtherDown, AppLanguage::burmese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant stands for an absent key, and the key is removed so that nothing
        // from the previous case remains. A null QString still makes a valid QVariant, so the
        // empty-text case stores a value and takes the first branch.
        if (c.stored.isValid())
            m_settings.setValue(languageKey, c.stored);
        else
            m_settings.remove(languageKey);
        // Read back from the settings so that the check below compares like with like, for an
        // absent key as well as for a stored one.
        const QVariant before = m_settings.value(languageKey);
        const Localization localization(m_settings, c.preferred);
        EXPECT_EQ(localization.language(), c.expected);
        // The start-up value is never written back.
        EXPECT_EQ(m_settings.value(languageKey), before);
    }
}

TEST_F(LocalizationTest, SavesEveryWriteAndAnnouncesOnlyRealChanges)
{
    {
        // The preference only takes effect while no valid language is stored. The block ends the
        // life of this instance before the settings are opened again below.
        Localization localization(m_settings, {QStringLiteral("my-MM")});
        // The spy counts from here on, so anything that happened during construction is left out.
        QSignalSpy changes(&localization, &Localization::languageChanged);

        // Setting the default it already shows still saves it.
        localization.setLanguage(AppLanguage::burmese);
        // Saving matters even without a change: from now on the language no longer depends on the
        // preferred list. No signal is sent, since the language shown stays the same.
        EXPECT_EQ(m_settings.string(languageKey), QStringLiteral("my"));
        EXPECT_EQ(changes.count(), 0);

        localization.setLanguage(AppLanguage::english);
        EXPECT_EQ(m_settings.string(languageKey), QStringLiteral("en"));
        EXPECT_EQ(changes.count(), 1);
        EXPECT_FALSE(localization.isBurmese());

        localization.setLanguageCode(QStringLiteral("my"));
        EXPECT_EQ(changes.count(), 2);
        EXPECT_EQ(localization.languageCode(), QStringLiteral("my"));

        // An unknown code is ignored as a whole: no signal, no change of language, and the stored
        // "my" is not overwritten.
        localization.setLanguageCode(QStringLiteral("fr"));
        EXPECT_EQ(changes.count(), 2);
        EXPECT_EQ(localization.language(), AppLanguage::burmese);
        EXPECT_EQ(m_settings.string(languageKey), QStringLiteral("my"));
        // Brings the file up to date before a second Settings object reads it.
        m_settings.sync();
    }
    // The preference given here is English, so a Burmese result can only come from the file.
    Settings reopened(settingsPath());
    EXPECT_EQ(Localization(reopened, {QStringLiteral("en")}).language(), AppLanguage::burmese);
}

TEST_F(LocalizationTest, StoredValueOverwritesAnInvalidOne)
{
    // This is no valid language, and the preferred list is empty, so the instance starts in
    // English. Setting English is then no change and sends no signal, but it still replaces the
    // bad value.
    m_settings.setValue(languageKey, QStringLiteral("klingon"));
    Localization localization(m_settings, {});
    QSignalSpy changes(&localization, &Localization::languageChanged);
    localization.setLanguage(AppLanguage::english);
    EXPECT_EQ(m_settings.string(languageKey), QStringLiteral("en"));
    EXPECT_EQ(changes.count(), 0);
}

TEST(LocalizationPreferredLanguages, IncludeTheLanguageVariable)
{
    // The environment belongs to the whole process, so the variable is put back as soon as the
    // tags have been read, before the checks.
    const QByteArray saved = qgetenv("LANGUAGE");
    // The double colon leaves an empty entry between the two languages, which must not turn up as
    // an empty tag.
    qputenv("LANGUAGE", "my_MM::en_GB");
    const QStringList tags = Localization::systemPreferredLanguages();
    qputenv("LANGUAGE", saved);
    EXPECT_TRUE(tags.contains(QStringLiteral("my_MM")));
    EXPECT_TRUE(tags.contains(QStringLiteral("en_GB")));
    EXPECT_FALSE(tags.contains(QString()));
    // A language may be named by more than one source, but it is listed once.
    EXPECT_EQ(tags.count(QStringLiteral("my_MM")), 1);
}

TEST_F(LocalizationTest, EnglishInterfaceLeavesEveryTextAlone)
{
    // English is the language of the keys themselves, so nothing is looked up. "Voice Tests" keeps
    // its capital, and joined text and digits pass through unchanged.
    const Localization& english = inLanguage(AppLanguage::english);
    for (const char* text : {"Home", "Voice Tests", "Listening · Saving test audio", "Press %@", "", "12:05"})
        EXPECT_EQ(english.tr(QString::fromUtf8(text)), QString::fromUtf8(text));
    EXPECT_EQ(english.digits(QStringLiteral("12:05")), QStringLiteral("12:05"));
}

TEST_F(LocalizationTest, BurmeseTranslatesWholeKeysExactly)
{
    const Localization& burmese = inLanguage(AppLanguage::burmese);
    struct Case {
        QString text;
        QString expected;
    };
    // A text is translated only if it equals a key character for character, including the curly
    // apostrophe and the one-character ellipsis: "Settings…" is found and "Settings..." is not.
    // Text that is not found comes back unchanged. The %@ marker is kept for the caller to fill
    // in, and may move, because Burmese puts the verb after it.
    const Case cases[] = {
        {QStringLiteral("Home"), QStringLiteral("ပင်မ")},
        {QStringLiteral("Settings…"), QStringLiteral("ဆက်တင်များ…")},
        {QStringLiteral("Voice tests"), QStringLiteral("အသံ စမ်းသပ်ချက်")},
        {QStringLiteral("Voice Tests"), QStringLiteral("အသံ စမ်းသပ်ချက်")},
        {QStringLiteral("Accessibility"), QStringLiteral("Accessibility")},
        {QStringLiteral("Allow Accessibility"), QStringLiteral("Accessibility ခွင့်ပြုပါ")},
        {QStringLiteral("Lets Olvarin type into other apps"),
         QStringLiteral("တခြား app တွေထဲ Olvarin က စာရိုက်ထည့်ပေးနိုင်ဖို့")},
        {QStringLiteral("wpm"), QStringLiteral("လုံး/မိနစ်")},
        {QStringLiteral("Added to your dictionary"), QStringLiteral("အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ")},
        {QStringLiteral("Couldn’t copy. Select the transcript in Olvarin and press Ctrl+C."),
         QStringLiteral("ကူးလို့ မရပါ။ Olvarin ထဲက စာသားကို ရွေးပြီး Ctrl+C နှိပ်ပါ။")},
        {QStringLiteral("The speech engine isn’t ready yet. Check it in Settings."),
         QStringLiteral("စကားသံ အင်ဂျင် အသင့်မဖြစ်သေးပါ။ ဆက်တင်များမှာ စစ်ကြည့်ပါ။")},
        {QStringLiteral("Couldn’t open your desktop’s settings. Open them yourself and allow Olvarin there."),
         QStringLiteral("သင့်စနစ်ရဲ့ ဆက်တင်များကို ဖွင့်လို့ မရပါ။ ကိုယ်တိုင် ဖွင့်ပြီး အဲဒီမှာ Olvarin ကို ခွင့်ပြုပါ။")},
        {QStringLiteral("Press %@ to start, and again when you’re done."),
         QStringLiteral("စဖို့ %@ ကိုနှိပ်ပါ၊ ပြီးရင် ထပ်နှိပ်ပါ။")},
        {QStringLiteral("Say “hello”"), QStringLiteral("“မင်္ဂလာပါ” လို့ ပြောကြည့်ပါ")},
        {QStringLiteral("Reply in # design-team"), QStringLiteral("# design-team မှာ ပြန်ရေးရန်")},
        // No case folding, no trimming, no typographic substitutes.
        {QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("HOME"), QStringLiteral("HOME")},
        {QStringLiteral(" Home"), QStringLiteral(" Home")},
        {QStringLiteral("Home\n"), QStringLiteral("Home\n")},
        {QStringLiteral("Settings..."), QStringLiteral("Settings...")},
        {QStringLiteral("That's it"), QStringLiteral("That's it")},
        {QStringLiteral("Not a key at all"), QStringLiteral("Not a key at all")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(burmese.tr(c.text), c.expected) << c.text.toStdString();
}

TEST_F(LocalizationTest, BurmeseTranslatesJoinedTextPieceByPiece)
{
    const Localization& burmese = inLanguage(AppLanguage::burmese);
    struct Case {
        QString text;
        QString expected;
    };
    // The separator is a middle dot with one space on either side. "Home  · Home" has two spaces
    // before the dot, so its first piece is "Home " with a space left over. That is not a key and
    // stays, while the second piece is translated. Empty pieces are kept, so " · " comes back as
    // it was, and a piece without a translation does not stop the others.
    const Case cases[] = {
        {QStringLiteral("Listening · Saving test audio"),
         QStringLiteral("နားထောင်နေပါတယ် · စမ်းသပ်အသံ သိမ်းနေပါတယ်")},
        {QStringLiteral("Listening · 12 takes"), QStringLiteral("နားထောင်နေပါတယ် · 12 takes")},
        {QStringLiteral("3 words · Today · Yesterday"), QStringLiteral("3 words · ဒီနေ့ · မနေ့က")},
        {QStringLiteral(" · "), QStringLiteral(" · ")},
        {QStringLiteral(" · Home"), QStringLiteral(" · ပင်မ")},
        {QStringLiteral("Home · "), QStringLiteral("ပင်မ · ")},
        {QStringLiteral("Home · home"), QStringLiteral("ပင်မ · home")},
        // Pieces are whole: neither trimmed nor split again.
        {QStringLiteral("Home  · Home"), QStringLiteral("Home  · ပင်မ")},
        {QStringLiteral("Home ·  Home"), QStringLiteral("ပင်မ ·  Home")},
        {QStringLiteral("Home·Home"), QStringLiteral("Home·Home")},
        {QStringLiteral("Home - History"), QStringLiteral("Home - History")},
        // Another dot is not the separator.
        {QStringLiteral("Home • History"), QStringLiteral("Home • History")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(burmese.tr(c.text), c.expected) << c.text.toStdString();
}

TEST_F(LocalizationTest, DigitsBecomeMyanmarOnlyInBurmese)
{
    struct Case {
        QString text;
        QString burmese;
    };
    // Only the ASCII digits 0 to 9 are replaced, one for one and wherever they stand in the text,
    // so the letters and punctuation around them keep their places.
    const Case cases[] = {
        {QStringLiteral("12:05"), QStringLiteral("၁၂:၀၅")},
        {QStringLiteral("0123456789"), QStringLiteral("၀၁၂၃၄၅၆၇၈၉")},
        {QStringLiteral("Take 3 of 10, 2.5 s"), QStringLiteral("Take ၃ of ၁၀, ၂.၅ s")},
        // Other digits and look-alikes stay as they are.
        {QStringLiteral("٣ ５ ²"), QStringLiteral("٣ ５ ²")},
        {QStringLiteral("၁၂"), QStringLiteral("၁၂")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // Each call replaces the instance made by the one before, so the result is used at once
        // and no reference is kept.
        EXPECT_EQ(inLanguage(AppLanguage::burmese).digits(c.text), c.burmese) << c.text.toStdString();
        EXPECT_EQ(inLanguage(AppLanguage::english).digits(c.text), c.text) << c.text.toStdString();
    }
}

TEST_F(LocalizationTest, PhraseBuildersFollowEachLanguagesWordOrder)
{
    const Localization& english = inLanguage(AppLanguage::english);
    EXPECT_EQ(english.trAdded(QStringLiteral("Mandalay")), QStringLiteral("Added “Mandalay”"));
    // The last argument alone decides whether the sentence about the fix is added. An empty
    // misspelling with false leaves it out; with true it appears with empty quotation marks.
    EXPECT_EQ(english.trLearned(QStringLiteral("Mandalay"), QString(), false),
              QStringLiteral("Added “Mandalay” to your dictionary"));
    EXPECT_EQ(english.trLearned(QStringLiteral("Mandalay"), QStringLiteral("Mandale"), true),
              QStringLiteral("Added “Mandalay” to your dictionary · Fixes “Mandale” automatically"));
    EXPECT_EQ(english.trLearned(QStringLiteral("Mandalay"), QString(), true),
              QStringLiteral("Added “Mandalay” to your dictionary · Fixes “” automatically"));

    // From here on the reference named english is no longer valid.
    const Localization& burmese = inLanguage(AppLanguage::burmese);
    // The builders never pass their word through the table.
    EXPECT_EQ(burmese.trAdded(QStringLiteral("Home")), QStringLiteral("“Home” ကို အဘိဓာန်ထဲ ထည့်ပြီး"));
    EXPECT_EQ(burmese.trLearned(QStringLiteral("Mandalay"), QString(), false),
              QStringLiteral("“Mandalay” ကို အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ"));
    EXPECT_EQ(burmese.trLearned(QStringLiteral("Mandalay"), QStringLiteral("Mandale"), true),
              QStringLiteral("“Mandalay” ကို အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ။ “Mandale” ကို အလိုအလျောက် ပြင်ပေးပါမယ်"));
    EXPECT_EQ(burmese.trLearned(QStringLiteral("Mandalay"), QString(), true),
              QStringLiteral("“Mandalay” ကို အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ။ “” ကို အလိုအလျောက် ပြင်ပေးပါမယ်"));
}

TEST_F(LocalizationTest, DictationCounts)
{
    struct Case {
        qint64 count;
        QString english;
        QString burmese;
    };
    // English uses the singular for 1 only, so 0 takes the plural. Burmese has one form for each
    // count and writes the number in its own digits. 1024 has no thousands separator in either
    // language.
    const Case cases[] = {
        {0, QStringLiteral("0 dictations"), QStringLiteral("၀ ကြိမ်")},
        {1, QStringLiteral("1 dictation"), QStringLiteral("၁ ကြိမ်")},
        {2, QStringLiteral("2 dictations"), QStringLiteral("၂ ကြိမ်")},
        {1024, QStringLiteral("1024 dictations"), QStringLiteral("၁၀၂၄ ကြိမ်")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inLanguage(AppLanguage::english).trDictations(c.count), c.english);
        EXPECT_EQ(inLanguage(AppLanguage::burmese).trDictations(c.count), c.burmese);
    }
}

TEST_F(LocalizationTest, ClockTimeCountsWholeMinutesAndSeconds)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // 9223372036854775807 is 153722867280912930 times 60 plus 7. This is the time shown for
    // anything that does not fit into a signed 64-bit number of seconds.
    const QString largest = QStringLiteral("153722867280912930:07"); // 2^63 - 1 seconds
    struct Case {
        double seconds;
        QString expected;
    };
    // Fractions are cut off, not rounded: 59.999 stays 0:59. Minutes do not roll over into hours,
    // so 3725, which is 62 times 60 plus 5, gives 62:05. The largest double below 2^63 is 2^63 -
    // 1024 and still converts exactly. From 2^63 on the value is held at the largest time, because
    // converting such a double to a 64-bit integer is undefined in C++. Negative values and NaN
    // give 0:00.
    const Case cases[] = {
        {0, QStringLiteral("0:00")},
        {9.99, QStringLiteral("0:09")},
        {59.999, QStringLiteral("0:59")},
        {60, QStringLiteral("1:00")},
        {3725, QStringLiteral("62:05")},
        {std::nextafter(9223372036854775808.0, 0.0), QStringLiteral("153722867280912913:04")},
        // Inputs no caller produces still give a time, never a crash.
        {-0.0, QStringLiteral("0:00")},
        {-0.5, QStringLiteral("0:00")},
        {-75, QStringLiteral("0:00")},
        {-infinity, QStringLiteral("0:00")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0:00")},
        {-std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0:00")},
        {9223372036854775808.0, largest},
        {1e300, largest},
        {std::numeric_limits<double>::max(), largest},
        {infinity, largest},
    };
    const Localization& english = inLanguage(AppLanguage::english);
    for (const Case& c : cases)
        EXPECT_EQ(english.clockTime(c.seconds), c.expected) << c.seconds;
    EXPECT_EQ(inLanguage(AppLanguage::burmese).clockTime(75), QStringLiteral("၁:၁၅"));
}

TEST_F(LocalizationTest, FreeHelpersReadTheSharedInstance)
{
    // An assertion that stops the test, because the next two checks are about having no shared
    // instance. Without one, text comes back unchanged and times keep ASCII digits.
    ASSERT_EQ(Localization::shared(), nullptr);
    EXPECT_EQ(tr(QStringLiteral("Home")), QStringLiteral("Home"));
    EXPECT_EQ(clockTime(75), QStringLiteral("1:15"));
    {
        // Starts in Burmese only while the settings hold no valid language, since a stored one
        // would win. The block makes the instance end before the final check.
        Localization localization(m_settings, {QStringLiteral("my")});
        Localization::setShared(&localization);
        EXPECT_EQ(tr(QStringLiteral("Home")), QStringLiteral("ပင်မ"));
        EXPECT_EQ(digits(QStringLiteral("12:05")), QStringLiteral("၁၂:၀၅"));
        EXPECT_EQ(clockTime(75), QStringLiteral("၁:၁၅"));
        EXPECT_EQ(trAdded(QStringLiteral("x")), QStringLiteral("“x” ကို အဘိဓာန်ထဲ ထည့်ပြီး"));
        // The free function takes an optional instead of a text and a flag: nullopt leaves out the
        // sentence about the fix, whereas an empty QString, used below, keeps it with empty
        // quotation marks.
        EXPECT_EQ(trLearned(QStringLiteral("x"), std::nullopt), QStringLiteral("“x” ကို အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ"));
        EXPECT_EQ(trDictations(1), QStringLiteral("၁ ကြိမ်"));

        // The helpers ask the shared instance on each call, so a change of language shows in the
        // next result without setting the instance again.
        localization.setLanguage(AppLanguage::english);
        EXPECT_EQ(tr(QStringLiteral("Home")), QStringLiteral("Home"));
        EXPECT_EQ(trLearned(QStringLiteral("x"), QString()),
                  QStringLiteral("Added “x” to your dictionary · Fixes “” automatically"));
        EXPECT_EQ(trDictations(1), QStringLiteral("1 dictation"));
    }
    // A destroyed instance is no longer shared.
    EXPECT_EQ(Localization::shared(), nullptr);
}
