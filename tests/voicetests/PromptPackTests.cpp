/*
 * Pins the two built-in Burmese prompt packs: their sizes, ids and styles by position, some texts
 * word for word, the split that follows from an id, and the writing rules for the texts. The tests
 * read the packs through their static accessors and change nothing, so they can run in any order.
 * Whoever edits a pack has to keep these ids stable, because the split is looked up by id.
 */
#include "voicetests/TestRecording.h"

#include "core/Text.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

struct Positioned {
    size_t position; // from 1
    const char* id;
    const char* style;
};

// The result points into the pack itself, not into a copy. It is null when neither pack has the
// id, so callers test it before use.
const RecordingPrompt* findPrompt(const QString& id)
{
    for (const auto* pack : {&RecordingPrompt::everydayBurmese(), &RecordingPrompt::trainingBurmese()})
        for (const RecordingPrompt& prompt : *pack)
            if (prompt.id == id)
                return &prompt;
    return nullptr;
}

std::vector<RecordingPrompt> allPrompts()
{
    std::vector<RecordingPrompt> all = RecordingPrompt::everydayBurmese();
    all.insert(all.end(), RecordingPrompt::trainingBurmese().begin(),
               RecordingPrompt::trainingBurmese().end());
    return all;
}

// Takes ASCII letters only. QChar::isLetter would accept Burmese letters too and make the test for
// mixed prompts meaningless.
bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

TEST(PromptPacks, SizesIdsAndStylesByPosition)
{
    const auto& everyday = RecordingPrompt::everydayBurmese();
    const auto& training = RecordingPrompt::trainingBurmese();
    // The sizes are asserted, not just expected, because the tables below index up to positions 25
    // and 60.
    ASSERT_EQ(everyday.size(), 25u);
    ASSERT_EQ(training.size(), 60u);
    // The rows are the first and last prompt of each style: 1 to 15 normal, 16 to 20 fast, 21 to
    // 25 spontaneous.
    const Positioned everydayCases[] = {
        {1, "everyday-my-v1-1", "normal"},        {15, "everyday-my-v1-15", "normal"},
        {16, "everyday-my-v1-16", "fast"},        {20, "everyday-my-v1-20", "fast"},
        {21, "everyday-my-v1-21", "spontaneous"}, {25, "everyday-my-v1-25", "spontaneous"},
    };
    for (const Positioned& c : everydayCases) {
        EXPECT_EQ(everyday[c.position - 1].id, QString::fromUtf8(c.id));
        EXPECT_EQ(everyday[c.position - 1].style, QString::fromUtf8(c.style));
    }
    // Here the number in the id restarts with each style. With 30 normal and 15 fast prompts ahead
    // of it, position 46 is mixed-1.
    const Positioned trainingCases[] = {
        {1, "training-my-v1-normal-1", "normal"},
        {30, "training-my-v1-normal-30", "normal"},
        {31, "training-my-v1-fast-1", "fast"},
        {45, "training-my-v1-fast-15", "fast"},
        {46, "training-my-v1-mixed-1", "mixed"},
        {55, "training-my-v1-mixed-10", "mixed"},
        {56, "training-my-v1-spontaneous-1", "spontaneous"},
        {60, "training-my-v1-spontaneous-5", "spontaneous"},
    };
    for (const Positioned& c : trainingCases) {
        EXPECT_EQ(training[c.position - 1].id, QString::fromUtf8(c.id));
        EXPECT_EQ(training[c.position - 1].style, QString::fromUtf8(c.style));
    }
    for (size_t i = 0; i < everyday.size(); ++i)
        EXPECT_EQ(everyday[i].id, QStringLiteral("everyday-my-v1-%1").arg(i + 1));
}

TEST(PromptPacks, FixedTextsAreKeptWordForWord)
{
    const std::pair<const char*, const char16_t*> fixed[] = {
        {"everyday-my-v1-1", u"မနက်ဖြန် မိုးရွာမလား။ ထီးယူသွားဖို့ လိုမလား။"},
        {"everyday-my-v1-16", u"ငါ အခု လမ်းမှာပဲရှိသေးတယ်။ ကားပိတ်နေလို့ နည်းနည်းနောက်ကျမယ်။ ရောက်ခါနီးရင် ဖုန်းဆက်လိုက်မယ်။"},
        {"everyday-my-v1-21", u"ဒီမနက် နိုးလာပြီး ဘာတွေလုပ်ခဲ့လဲ။"},
        {"everyday-my-v1-25", u"အိမ်မှာ ရှာမတွေ့တဲ့ပစ္စည်းတစ်ခု ဘယ်မှာထားမိလဲ ပြန်စဉ်းစားပြောပါ။"},
        {"training-my-v1-normal-1", u"ရေခဲသေတ္တာထဲက ရေဘူးလေး ထုတ်ပေးဦး။ ရေအေးနည်းနည်း သောက်ချင်လို့။"},
        {"training-my-v1-fast-1",
         u"ငါ အောက်ထပ်ရောက်နေပြီ။ ဓာတ်လှေကား စောင့်ရတာကြာလို့ လှေကားကပဲ တက်လာခဲ့မယ်။ တံခါးလေး ဖွင့်ထားပေးဦး။"},
        {"training-my-v1-mixed-1", u"ဒီ file ကို PDF ပြောင်းပြီး email နဲ့ ပို့ပေးပါ။"},
        {"training-my-v1-mixed-9", u"Deadline ကို Monday လို့ မှတ်ထားတာ။ Calendar ထဲမှာတော့ Tuesday ဖြစ်နေတယ်။"},
        {"training-my-v1-spontaneous-1", u"အိမ်အလုပ်တစ်ခုကို ဘယ်လိုလုပ်ရမလဲဆိုတာ မသိသေးတဲ့သူကို အဆင့်လိုက် ရှင်းပြပါ။"},
    };
    for (const auto& [id, text] : fixed) {
        const RecordingPrompt* prompt = findPrompt(QString::fromUtf8(id));
        ASSERT_NE(prompt, nullptr) << id;
        EXPECT_EQ(prompt->text, QString::fromUtf16(text)) << id;
    }
}

TEST(PromptPacks, SplitFollowsTheIdAlone)
{
    struct Case {
        const char* id;
        std::optional<RecordingSplit> split;
    };
    // The numbers 26 and mixed-11 lie one past the end of their runs, and one id differs only in
    // its capital letter. An id therefore has to match exactly; a familiar prefix is not enough.
    const Case cases[] = {
        {"everyday-my-v1-3", RecordingSplit::test},
        {"everyday-my-v1-25", RecordingSplit::test},
        {"training-my-v1-mixed-4", RecordingSplit::training},
        {"training-my-v1-spontaneous-5", RecordingSplit::training},
        {"everyday-my-v1-26", std::nullopt},
        {"training-my-v1-mixed-11", std::nullopt},
        {"Everyday-my-v1-3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Text and style belong to no prompt with these ids, so a split that looked at either
        // would show up here.
        const RecordingPrompt prompt{QString::fromUtf8(c.id), QStringLiteral("edited text"),
                                     QStringLiteral("fast")};
        EXPECT_EQ(prompt.split(), c.split) << c.id;
    }
}

TEST(PromptPacks, IdsAndTextsAreDistinct)
{
    QSet<QString> ids;
    QSet<QString> texts;
    for (const RecordingPrompt& prompt : allPrompts()) {
        EXPECT_FALSE(ids.contains(prompt.id)) << qPrintable(prompt.id);
        EXPECT_FALSE(texts.contains(prompt.text)) << qPrintable(prompt.id);
        ids.insert(prompt.id);
        texts.insert(prompt.text);
    }
    // 25 everyday prompts and 60 training prompts.
    EXPECT_EQ(ids.size(), 85);
}

TEST(PromptPacks, TextsFollowTheWritingRules)
{
    const QString fullStop = QStringLiteral(u"\u104B");
    for (const RecordingPrompt& prompt : allPrompts()) {
        SCOPED_TRACE(prompt.id.toStdString());
        const QString& t = prompt.text;
        EXPECT_TRUE(t.endsWith(fullStop));
        EXPECT_EQ(t, text::nfc(t));
        EXPECT_FALSE(t.contains(QStringLiteral("  ")));
        EXPECT_EQ(t, t.trimmed());
        for (QChar zeroWidth : {u'\u200B', u'\u200C', u'\u200D', u'\u2060', u'\uFEFF'})
            EXPECT_FALSE(t.contains(zeroWidth));
        // Sentences are separated by exactly one plain space.
        for (qsizetype at = t.indexOf(fullStop); at >= 0 && at + 1 < t.size();
             at = t.indexOf(fullStop, at + 1)) {
            // The loop condition leaves out the final full stop, which has nothing after it.
            // Reading at + 2 counts on the text ending in a full stop, so that a separating space
            // has a character behind it.
            EXPECT_EQ(t.at(at + 1), u' ');
            EXPECT_NE(t.at(at + 2), u' ');
        }
        // ASCII digits and Latin punctuation other than the hyphen fail here; numbers have to be
        // written in Burmese characters or in words.
        for (QChar c : t)
            EXPECT_TRUE(c == u' ' || c == u'-' || c == u'\u104A' || c == fullStop.at(0) || isLatinLetter(c) ||
                        (c >= u'\u1000' && c <= u'\u109F'))
                << int(c.unicode());
        const bool hasLatin = std::any_of(t.begin(), t.end(), isLatinLetter);
        // This holds both ways: a mixed prompt needs a Latin letter, and a prompt of another style
        // may not have one.
        EXPECT_EQ(hasLatin, prompt.style == QLatin1String("mixed"));
    }
}
