/*
 * Checks that a Burmese sentence wrapped on screen breaks only at permitted places while its
 * characters stay as they were. The fixture's load gives one sentence to three narrow texts of
 * different kinds and draws a frame, so that there are laid-out lines to look at. One test
 * inspects those lines; the other selects, copies and types, where any character added for the
 * sake of breaking would show up in the comparison.
 */
#include "core/LineBreaks.h"
#include "design/DesignFixture.h"
#include "support/LayoutCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace olvarin::test {
namespace {

// Holds both spaces and long runs without them, plus a Latin word, so breaking at spaces alone is
// not enough.
const QString burmese = QStringLiteral("မနက်ဖြန် ညနေ ၅ နာရီ နောက်ပိုင်း meeting ကို ရုံးမှာ လုပ်ကြမယ်၊ "
                                       "ကျေးဇူးတင်ပါတယ်ခင်ဗျာ။");

// A wrapped Text, a selectable TextEdit and the notice card (a TextEdit of
// the furniture), all narrow enough to wrap the Burmese sentence.
class DisplayLineBreaking : public DesignFixture {
protected:
    QQuickItem* load()
    {
        setBurmese(true);
        QQuickItem* root = loadDesign(QStringLiteral(R"(
Column {
    property string sentence
    width: 260
    spacing: 12
    Text { objectName: "plain"; width: 170; wrapMode: Text.Wrap; font.pixelSize: 15; text: parent.sentence }
    TextEdit { objectName: "editable"; width: 170; wrapMode: TextEdit.Wrap; font.pixelSize: 15; text: parent.sentence; selectByMouse: true }
    Notice { objectName: "notice"; width: 240; text: parent.sentence; icon: "alertCircle" }
}
)")
                                          .toUtf8(),
                                      {400, 600});
        if (root) {
            // The property is empty until here, and the three texts get the sentence through their
            // bindings. A null root skips this and goes back to the test, whose ASSERT_TRUE stops
            // it.
            root->setProperty("sentence", burmese);
            EXPECT_TRUE(drawNextFrame(harness->window())) << "the texts are laid out on screen";
        }
        return root;
    }
};

TEST_F(DisplayLineBreaking, WrappedBurmeseLinesStartOnlyBetweenWordsAndSyllables)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    int wrapped = 0;
    for (const TextOnScreen& text : textsOnScreen(root)) {
        EXPECT_EQ(text.text, burmese) << text.describe().toStdString();
        EXPECT_GE(text.lines.size(), 3u) << text.describe().toStdString() << " wraps";
        for (size_t i = 0; i < text.lines.size(); ++i) {
            // startsAtBreak runs in step with lines, one flag for each.
            EXPECT_TRUE(text.startsAtBreak[i]) << text.describe().toStdString() << " line " << i
                                               << " starts “" << text.lines[i].toStdString() << "”";
        }
        ++wrapped;
    }
    // Without this count the loop would pass on an empty list. The three are the Text, the
    // TextEdit and the one inside the Notice.
    EXPECT_EQ(wrapped, 3);
    EXPECT_TRUE(layoutProblems(root).isEmpty()) << layoutProblems(root).join(u'\n').toStdString();
}

TEST_F(DisplayLineBreaking, CopyingSelectingAndEditingGiveBackTheOriginalCharacters)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    QQuickItem* editable = child(root, "editable");
    ASSERT_TRUE(editable);
    QMetaObject::invokeMethod(editable, "selectAll");
    EXPECT_EQ(editable->property("selectedText").toString(), burmese);
    // Cleared first, so that the text read back can only come from this copy.
    QGuiApplication::clipboard()->clear();
    QMetaObject::invokeMethod(editable, "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), burmese);

    // An edit at the end, as the history's editor saves it.
    editable->forceActiveFocus();
    QMetaObject::invokeMethod(editable, "deselect");
    // Both the cursor position and QString::size count UTF-16 units, so this is the end of the
    // text.
    editable->setProperty("cursorPosition", burmese.size());
    for (const char key : {' ', 'o', 'k'})
        QTest::keyClick(&harness->window(), key);
    EXPECT_EQ(editable->property("text").toString(), burmese + QStringLiteral(" ok"));
    // One Backspace for each typed character: k, o and the space.
    QTest::keyClick(&harness->window(), Qt::Key_Backspace);
    QTest::keyClick(&harness->window(), Qt::Key_Backspace);
    QTest::keyClick(&harness->window(), Qt::Key_Backspace);
    EXPECT_EQ(editable->property("text").toString(), burmese);
    EXPECT_EQ(child(root, "plain")->property("text").toString(), burmese);
}

} // namespace
} // namespace olvarin::test
