/*
 * Checks where Burmese, mixed and English text may wrap, first by asking for the break positions
 * directly and then by laying text out with Qt and looking at where its lines start. The layout
 * tests switch display line breaking on themselves, so they do not depend on the order in which
 * they run. Widths are derived from the measured pieces between breaks, so that a line is not
 * forced to split a word for lack of room.
 */
#include "core/LineBreaks.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace olvarin::text {
namespace {

// Burmese and mixed sentences as people dictate them.
const char16_t* const sentences[] = {
    u"ညနေ ၅ နာရီ နောက်ပိုင်း",
    u"မင်္ဂလာပါ ကျွန်တော် Olvarin သုံးနေပါတယ်။",
    u"မနက်ဖြန် meeting ကို ၁၀ နာရီမှာ Zoom နဲ့ လုပ်ကြမယ်၊ slides တွေ ပြင်ထားပါ။",
    u"ဒီနေ့ ရာသီဥတု သာယာပါတယ်",
    u"ကျေးဇူးတင်ပါတယ်ခင်ဗျာ။ နောက်တစ်ခေါက် ထပ်တွေ့ကြတာပေါ့။",
    u"ဆရာမကြီးရဲ့အိမ်ကိုသွားပြီးစာအုပ်တွေယူခဲ့ပါ",
    u"Please send the report by Friday, ပြီးရင် ကျွန်မကို email ပို့ပေးပါ။",
    u"သင့်စနစ်ရဲ့ ဆက်တင်များကို ဖွင့်လို့ မရပါ။ ကိုယ်တိုင် ဖွင့်ပြီး အဲဒီမှာ Olvarin ကို ခွင့်ပြုပါ။",
    u"ဆက်တင် ပြောင်းလဲမှုတွေကို သိမ်းလို့ မရပါ။ အခု ဖွင့်ထားစဉ်အတွင်း ဆက်အလုပ်လုပ်ပါတယ်။ မပိတ်ခင် ပြန်ကြိုးစားပါ။",
    u"Olvarin ကို စဖွင့်ချိန် app များထဲ ထည့်လို့ မရပါ။",
    u"Olvarin က Ctrl+V နဲ့ သင့်စကားလုံးတွေကို ထည့်ပေးပါတယ်။ တခြား ခလုတ်တွဲကို စမ်းကြည့်ပါ။",
    u"Fn ကို ယူလို့ မရပါ။ တခြား shortcut ကို စမ်းပါ၊ ဒါမှမဟုတ် Accessibility ဖွင့်ပြီးနောက် Olvarin ကို ပြန်ဖွင့်ပါ။",
};

// Holds the index of the first character of each line, and the text of the lines put together
// again, which shows whether wrapping dropped or added anything.
struct Layout {
    std::vector<qsizetype> starts;
    QString joined;
};

// Measuring and laying out must use the same font, or the widths from widestPiece would not fit
// the lines made by layOut. The size is in pixels, like the widths.
QFont textFont()
{
    QFont font;
    font.setPixelSize(15);
    return font;
}

// The width of the widest piece between two breaks: no narrower line can
// hold the text without breaking inside a word.
qreal widestPiece(const QString& text)
{
    const QFontMetricsF metrics(textFont());
    qreal widest = 0;
    qsizetype from = 0;
    // The last break is the end of the text, so the final piece is measured too. "one two" breaks
    // at 4 and 7, which gives the pieces "one " and "two".
    for (const qsizetype at : lineBreaks(text)) {
        // Trimmed because a space at the end of a line may hang over the edge and needs no room.
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(from, at - from).trimmed()));
        from = at;
    }
    return widest;
}

Layout layOut(const QString& text, qreal width)
{
    const QFont font = textFont();
    QTextLayout layout(text, font);
    QTextOption option;
    // With this mode Qt breaks at any character once no permitted break fits. A width below
    // widestPiece would therefore start lines inside words, and the checks on line starts would
    // fail.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Layout result;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up. The width has to be set before
    // the line is read, since it decides how much text the line takes and where the next one
    // begins.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        result.starts.push_back(line.textStart());
        result.joined += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return result;
}

TEST(LineBreaks, BurmeseBreaksBetweenWordsAndSyllablesOnly)
{
    const QString evening = QString::fromUtf16(u"ညနေ ၅ နာရီ နောက်ပိုင်း");
    // Positions count UTF-16 units: the first word and its space fill 0 to 3, the digit and its
    // space 4 and 5, the third word and its space 6 to 10. The last word runs from 11 to 21, so 22
    // is the end of the text.
    EXPECT_EQ(lineBreaks(evening), (std::vector<qsizetype>{4, 6, 11, 22}));
    // Never before a vowel sign, a medial, the asat or a tone mark.
    for (const char16_t* sentence : sentences) {
        const QString text = QString::fromUtf16(sentence);
        for (const qsizetype at : lineBreaks(text)) {
            // The end of the text counts as a break but has no character after it, so reading one
            // there would be out of range.
            if (at == text.size())
                continue;
            const QChar next = text.at(at);
            EXPECT_FALSE(next.isMark()) << text.toStdString() << " at " << at;
            // A sentence's mark stays with its last word.
            EXPECT_NE(next, QChar(u'။')) << text.toStdString() << " at " << at;
            EXPECT_NE(next, QChar(u'၊')) << text.toStdString() << " at " << at;
            EXPECT_TRUE(isLineBreak(text, at));
        }
        // Position 14 would cut off the consonant that closes the first syllable. Position 16 lies
        // between two whole syllables, yet is no break either, because they belong to one word.
        EXPECT_FALSE(isLineBreak(evening, 14)) << "inside နောက်";
        EXPECT_FALSE(isLineBreak(evening, 16)) << "inside နောက်ပိုင်း";
    }
    // Empty text has no breaks, not even one at its end.
    EXPECT_TRUE(lineBreaks(QString()).empty());
    EXPECT_EQ(lineBreaks(u"one two"), (std::vector<qsizetype>{4, 7}));
}

TEST(LineBreaks, LaidOutLinesStartOnlyWhereIcuAllows)
{
    setDisplayLineBreaking(true);
    for (const char16_t* sentence : sentences) {
        const QString text = QString::fromUtf16(sentence);
        // The 2 pixels of slack keep rounding between the measured and the laid-out width from
        // forcing a break inside the widest piece. The factors below then move the wraps to other
        // places.
        const qreal widest = widestPiece(text) + 2;
        for (const qreal width : {widest, widest * 1.3, widest * 1.7, widest * 2.5}) {
            const Layout layout = layOut(text, width);
            EXPECT_EQ(layout.joined, text) << "no character added or lost";
            // The first line starts at 0, so isLineBreak has to accept 0 although lineBreaks does
            // not list it.
            for (const qsizetype start : layout.starts) {
                EXPECT_TRUE(isLineBreak(text, start))
                    << text.toStdString() << " at " << width << " px: a line starts with “"
                    << text.mid(start, 6).toStdString() << "”";
            }
        }
    }
}

// Every width a window can give the text, a pixel apart: a sentence's mark
// never starts a line of its own.
TEST(LineBreaks, NoWidthStartsALineWithASentenceMark)
{
    setDisplayLineBreaking(true);
    for (const char16_t* sentence : sentences) {
        const QString text = QString::fromUtf16(sentence);
        const qreal full = QFontMetricsF(textFont()).horizontalAdvance(text) + 4;
        // Starts just above the narrowest width that can hold the widest piece and stops where the
        // whole text fits on one line and nothing wraps any more.
        for (qreal width = widestPiece(text) + 1; width < full; width += 1) {
            const Layout layout = layOut(text, width);
            for (const qsizetype start : layout.starts) {
                EXPECT_TRUE(isLineBreak(text, start))
                    << text.toStdString() << " at " << width << " px: a line starts with “"
                    << text.mid(start, 6).toStdString() << "”";
            }
        }
    }
}

TEST(LineBreaks, DocumentsBreakTheSameWay)
{
    setDisplayLineBreaking(true);
    // The newline splits the text into two blocks, each with a layout of its own. Line starts are
    // relative to their block, which is why they are checked against block.text() and not the full
    // text.
    const QString text =
        QString::fromUtf16(sentences[2]) + QLatin1Char('\n') + QString::fromUtf16(sentences[0]);
    QTextDocument document;
    QFont font;
    font.setPixelSize(15);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setTextWidth(110);
    document.size(); // lays it out
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i, ++lines) {
            const qsizetype start = block.layout()->lineAt(i).textStart();
            EXPECT_TRUE(isLineBreak(block.text(), start))
                << "a line starts with “" << block.text().mid(start, 6).toStdString() << "”";
        }
    }
    // Two blocks have at least two lines even without wrapping, and a line at position 0 proves
    // little. More than four lines show that real wraps were checked.
    EXPECT_GT(lines, 4) << "the text wraps";
    EXPECT_EQ(document.toPlainText(), text) << "the document's text is untouched";
}

TEST(LineBreaks, EnglishWrapsAsQtWrapsIt)
{
    const QString english =
        QStringLiteral("The quick brown fox jumps over the lazy dog, then naps until noon.");
    setDisplayLineBreaking(false);
    // The same text and width are laid out with the setting off and then on, so a difference in
    // the line starts could only come from the setting.
    const Layout before = layOut(english, 120);
    setDisplayLineBreaking(true);
    const Layout after = layOut(english, 120);
    EXPECT_EQ(before.starts, after.starts);
}

} // namespace
} // namespace olvarin::text
