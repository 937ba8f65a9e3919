/*
 * Drives the recording pill in two layers. The first tests set phase, elapsed time, status and
 * learned word on a bare PillState and compare the row, padding, texts and layout key it derives
 * from them. The later ones pass such a state to DictationHUD.qml together with a presence and a
 * motion object, then find items by object name and check their geometry, their colours and the
 * signals that clicks raise. Texts depend on a shared Localization, which has to be in place
 * before a text is read and withdrawn before it is destroyed.
 */
#include "app/panel/PanelMotion.h"
#include "app/panel/PillPresence.h"
#include "app/panel/PillState.h"

#include "core/Localization.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "design/ManualAnimationDriver.h"
#include "design/theme/DesignServices.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "support/FakeClock.h"
#include "support/QmlHarness.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::panel;
using Phase = PillState::Phase;
using Row = PillState::Row;

namespace {

// The loops below walk this list, so a phase left out of it is skipped without a failure. A phase
// added here also needs an entry in the table of RowsPaddingAndTextsForEveryPhase, because
// std::map::at throws on a key it does not hold.
const Phase allPhases[] = {Phase::idle,       Phase::preparing,   Phase::listening, Phase::transcribing,
                           Phase::formatting, Phase::readyToCopy, Phase::inserted,  Phase::copied,
                           Phase::learned,    Phase::failed};

class LanguageFixture : public ::testing::Test {
protected:
    // The constructor body runs after the members are built and the destructor body before they
    // are destroyed, so the shared pointer refers to a live object for as long as it is set.
    LanguageFixture() { Localization::setShared(&localization); }
    ~LanguageFixture() override { Localization::setShared(nullptr); }

    Settings settings;
    // Declared after settings, which its initialiser uses; members are built in the order of
    // declaration. The tests count on starting in English.
    Localization localization{settings, {QStringLiteral("en")}};
};

} // namespace

// The expected values follow from a limit of 120 seconds, with nothing shown while more than 15
// remain.
TEST(PillCountdown, AppearsInTheLastFifteenSeconds)
{
    EXPECT_EQ(PillState::countdown(0), std::nullopt);
    // 120 - 104.9 leaves 15.1 seconds, just too many for the countdown to show.
    EXPECT_EQ(PillState::countdown(104.9), std::nullopt);
    EXPECT_EQ(PillState::countdown(105.0), 15);
    // Half a second left still reads as 1, so 0 is not shown before the limit is reached.
    EXPECT_EQ(PillState::countdown(119.5), 1);
    EXPECT_EQ(PillState::countdown(120), 0);
    // Past the limit the value stays at 0 and does not turn negative.
    EXPECT_EQ(PillState::countdown(131.2), 0);
}

// The key joins a phase name with whether a countdown shows. Listening borrows the name of
// preparing, so going from one to the other leaves the key unchanged, while the start of the
// countdown changes it. The number of seconds is not part of the key.
TEST(PillLayout, ListeningKeepsThePreparingShapeAndTheCountdownChangesIt)
{
    EXPECT_EQ(PillState::layoutKey(Phase::preparing, std::nullopt), QStringLiteral("preparing|false"));
    EXPECT_EQ(PillState::layoutKey(Phase::listening, std::nullopt), QStringLiteral("preparing|false"));
    EXPECT_EQ(PillState::layoutKey(Phase::listening, 15), QStringLiteral("preparing|true"));
    EXPECT_EQ(PillState::layoutKey(Phase::readyToCopy, std::nullopt), QStringLiteral("readyToCopy|false"));
    EXPECT_EQ(PillState::layoutKey(Phase::failed, std::nullopt), QStringLiteral("failed|false"));
}

TEST_F(LanguageFixture, RowsPaddingAndTextsForEveryPhase)
{
    // What one phase should give. The outcome is compared only for the delivered and failed rows,
    // so its value in the other entries has no effect.
    struct Expected {
        Row row;
        int padding;
        const char* outcome;
    };
    const std::map<Phase, Expected> expected = {
        {Phase::idle, {Row::idle, 13, "Inserted"}},
        {Phase::preparing, {Row::live, 5, "Inserted"}},
        {Phase::listening, {Row::live, 5, "Inserted"}},
        {Phase::transcribing, {Row::processing, 13, "Inserted"}},
        {Phase::formatting, {Row::processing, 13, "Inserted"}},
        {Phase::readyToCopy, {Row::readyToCopy, 5, "Inserted"}},
        {Phase::inserted, {Row::delivered, 13, "Inserted"}},
        {Phase::copied, {Row::delivered, 13, "Copied"}},
        {Phase::learned, {Row::learned, 13, "Inserted"}},
        {Phase::failed, {Row::failed, 13, "Didn’t work"}},
    };
    PillState pill;
    // One pill goes through the phases in turn, so a value that stuck from the phase before would
    // show up as a mismatch.
    for (Phase phase : allPhases) {
        SCOPED_TRACE(PillState::phaseName(phase).toStdString());
        pill.setPhase(phase);
        EXPECT_EQ(pill.row(), expected.at(phase).row);
        EXPECT_EQ(pill.horizontalPadding(), expected.at(phase).padding);
        if (pill.row() == Row::delivered || pill.row() == Row::failed) {
            // The table holds UTF-8, and the apostrophe in the failed text lies outside Latin-1,
            // so the conversion has to be fromUtf8.
            EXPECT_EQ(pill.outcomeText(), QString::fromUtf8(expected.at(phase).outcome));
        }
    }
}

TEST_F(LanguageFixture, LearnedRowNamesTheWordOrSaysAdded)
{
    PillState pill;
    pill.setPhase(Phase::learned);
    // Without a word the row falls back to a general sentence.
    EXPECT_EQ(pill.learnedText(), QStringLiteral("Added to your dictionary"));
    pill.setLearnedWord(QStringLiteral("Kyaw"));
    EXPECT_EQ(pill.learnedText(), trAdded(QStringLiteral("Kyaw")));
    // The comparison with trAdded would still hold if the translated sentence dropped its
    // argument; this check makes sure that the word itself is there.
    EXPECT_TRUE(pill.learnedText().contains(QStringLiteral("Kyaw")));
}

TEST_F(LanguageFixture, CountdownTextUsesMyanmarDigitsInBurmese)
{
    PillState pill;
    pill.setPhase(Phase::listening);
    pill.setElapsed(105);
    EXPECT_EQ(pill.countdownText(), QStringLiteral("0:15"));
    // Created after the setters, so it counts only what the language change causes. The pill has
    // to announce that change itself, since none of its own values is set in between.
    QSignalSpy changed(&pill, &PillState::stateChanged);
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(pill.countdownText(), QStringLiteral("၀:၁၅"));
    EXPECT_NE(pill.cancelLabel(), QStringLiteral("Cancel dictation (Esc)"));
    // Going back to 104.9 leaves 15.1 seconds, and the text becomes empty instead of reading 0:16.
    pill.setElapsed(104.9);
    EXPECT_EQ(pill.countdownText(), QString());
}

// The status is set once, in English, and translated when the name is read. That is why the second
// check sees the Burmese text without another setStatus call.
TEST_F(LanguageFixture, StatusIsTheAccessibleNameThroughTheTranslation)
{
    PillState pill;
    pill.setStatus(QStringLiteral("Listening"));
    EXPECT_EQ(pill.accessibleName(), QStringLiteral("Listening"));
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(pill.accessibleName(), tr(QStringLiteral("Listening")));
}

namespace {

// Adds the QML view to the language set-up. A test calls load() for a phase and may then change
// pill directly, which reaches the view already loaded through its bindings.
class HudFixture : public LanguageFixture {
protected:
    HudFixture()
    {
        // The fakes are handed over before a view is loaded, so the theme and animations start out
        // with the test's clock and preferences. Both pointers refer to members that are complete
        // by the time this body runs.
        design::DesignServices::handTo(harness.engine(), {.clock = &clock, .systemPrefs = &prefs});
    }

    // Sets the state first and loads the view after it, so the view's first bindings already read
    // the wanted phase. The default of 3 seconds leaves 117, far from the countdown. The size of
    // 380 by 104 is the panel that the geometry checks below calculate with.
    QQuickItem* load(Phase phase, double elapsed = 3, bool contrast = false)
    {
        pill.setPhase(phase);
        pill.setElapsed(elapsed);
        pill.setVoiceLevel(0.7);
        QQuickItem* item =
            harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Olvarin/App/DictationHUD.qml")),
                         {{QStringLiteral("pill"), QVariant::fromValue<QObject*>(&pill)},
                          {QStringLiteral("presence"), QVariant::fromValue<QObject*>(&presence)},
                          {QStringLiteral("motion"), QVariant::fromValue<QObject*>(&motion)},
                          {QStringLiteral("increasedContrast"), contrast}},
                         QSize(380, 104));
        return item;
    }
    // Searches the whole tree below root by object name and returns null if nothing matches, so
    // callers assert the result before they use it.
    QQuickItem* child(QQuickItem* root, const char* name)
    {
        return root->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // The view goes before the objects it reads.
    FakeSystemPrefs prefs;
    test::FakeClock clock;
    PillState pill;
    PillPresence presence;
    PanelMotion motion;
    test::QmlHarness harness;
};

} // namespace

TEST_F(HudFixture, RendersEveryPhaseInEnglishAndBurmese)
{
    for (AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
        localization.setLanguage(language);
        for (Phase phase : allPhases) {
            // The word is set before the load, so the learned row is laid out with it from the
            // start.
            if (phase == Phase::learned)
                pill.setLearnedWord(QStringLiteral("Mingalaba"));
            QQuickItem* hud = load(phase);
            ASSERT_TRUE(hud);
            test::playAnimations(200);
            QQuickItem* capsule = child(hud, "pill");
            ASSERT_TRUE(capsule);
            EXPECT_EQ(capsule->height(), 32);
            EXPECT_GT(capsule->width(), 30);
            // The capsule's lower edge keeps 24 units from the bottom of the 104 high panel. With
            // a height of 32 its y is therefore 104 - 24 - 32 = 48.
            EXPECT_EQ(capsule->y() + capsule->height(), 104 - 24);
            // Phase and language are both in the name, so no picture of this loop replaces
            // another.
            harness.renderToPng(
                hud, QStringLiteral("pill-%1-%2").arg(rawValue(language), PillState::phaseName(phase)));
        }
        pill.setPhase(Phase::listening);
        // 110.2 seconds leave 9.8, so this picture shows the live row with its countdown.
        QQuickItem* counting = load(Phase::listening, 110.2);
        test::playAnimations(400);
        harness.renderToPng(counting, QStringLiteral("pill-%1-countdown").arg(rawValue(language)));
    }
}

// However long the learned word, the message stays inside the panel and the
// Undo chip shows whole; a word that fits is shown as it is.
TEST_F(HudFixture, LearnedWordFitsAndUndoAlwaysShows)
{
    struct Case {
        AppLanguage language;
        QString word;
        bool elided;
    };
    // Repeated often enough to exceed the panel. Its letters carry combining marks, so a cut at an
    // arbitrary code unit could separate a mark from its base.
    const QString longBurmese = QString(QStringLiteral("မင်္ဂလာပါ")).repeated(12);
    const Case cases[] = {
        {AppLanguage::english, QStringLiteral("Kyaw"), false},
        {AppLanguage::english, QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis").repeated(3),
         true},
        {AppLanguage::burmese, QStringLiteral("Kyaw"), false},
        {AppLanguage::burmese, longBurmese, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        localization.setLanguage(c.language);
        pill.setLearnedWord(c.word);
        QQuickItem* hud = load(Phase::learned);
        ASSERT_TRUE(hud);
        test::playAnimations(400);
        QQuickItem* capsule = child(hud, "pill");
        QQuickItem* undo = child(hud, "undoChip");
        QQuickItem* text = child(hud, "learnedText");
        ASSERT_TRUE(capsule && undo && text);
        EXPECT_GE(capsule->x(), 0);
        EXPECT_LE(capsule->x() + capsule->width(), 380);
        // The chip's own position is relative to its parent. Mapped to the hud it can be compared
        // with the capsule's edges.
        const QRectF chip = undo->mapRectToItem(hud, QRectF(0, 0, undo->width(), undo->height()));
        EXPECT_GE(chip.left(), capsule->x());
        EXPECT_LE(chip.right(), capsule->x() + capsule->width());
        const QString shown = text->property("text").toString();
        if (c.elided) {
            // U+2026 is the ellipsis. With the two checks after it, it shows that the middle of
            // the word was removed and both ends were kept.
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(c.word.left(2)));
            EXPECT_TRUE(shown.contains(c.word.right(2)));
            // The cut falls between whole graphemes of the word, on both sides of the ellipsis.
            const QStringList clusters = text::graphemes(c.word);
            // The sentence may put text before the word, so everything up to the word's first two
            // code units is dropped. Head is then what stands before the ellipsis and rest what
            // follows it, including the end of the sentence.
            const QString kept = shown.mid(shown.indexOf(c.word.left(2)));
            const QString head = kept.left(kept.indexOf(QChar(0x2026)));
            const QString rest = kept.mid(kept.indexOf(QChar(0x2026)) + 1);
            bool headOnBoundary = false;
            bool tailOnBoundary = false;
            QString prefix;
            // At step i, prefix holds the clusters before i and suffix those from i on. For a word
            // of clusters a, b, c, d shown as "ab…d" plus more text, head "ab" equals prefix at i
            // = 2 and rest starts with suffix "d" at i = 3.
            for (qsizetype i = 0; i < clusters.size(); ++i) {
                headOnBoundary = headOnBoundary || prefix == head;
                const QString suffix = clusters.mid(i).join(QString());
                // Rest can go on after the word, hence startsWith instead of equality. The loop
                // ends before the suffix becomes empty, which would match any text.
                tailOnBoundary = tailOnBoundary || rest.startsWith(suffix);
                prefix += clusters[i];
            }
            EXPECT_TRUE(headOnBoundary) << head.toStdString();
            EXPECT_TRUE(tailOnBoundary) << rest.toStdString();
        } else {
            EXPECT_EQ(shown, trAdded(c.word));
        }
        // Each language has one long case, so the language alone makes the file name unique.
        if (c.elided)
            harness.renderToPng(hud, QStringLiteral("pill-%1-long-learned-word").arg(rawValue(c.language)));
    }
}

TEST_F(HudFixture, CountdownWidensTheLivePill)
{
    // 100 seconds leave 20, so the pill starts in its narrow form.
    QQuickItem* hud = load(Phase::listening, 100);
    ASSERT_TRUE(hud);
    QQuickItem* capsule = child(hud, "pill");
    QQuickItem* countdown = child(hud, "countdown");
    const qreal narrow = capsule->width();
    EXPECT_FALSE(countdown->isVisible());
    // Only the elapsed time changes, on the view already loaded. The countdown has to appear and
    // widen the capsule through the bindings, without a new load.
    pill.setElapsed(105);
    test::playAnimations(500);
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_GT(capsule->width(), narrow + 10);
}

TEST_F(HudFixture, ButtonsAskTheSessionForTheirActions)
{
    QQuickItem* hud = load(Phase::listening);
    ASSERT_TRUE(hud);
    QSignalSpy dismiss(&pill, &PillState::dismissRequested);
    QSignalSpy finish(&pill, &PillState::finishRequested);
    QSignalSpy copy(&pill, &PillState::copyRequested);
    QSignalSpy undo(&pill, &PillState::undoRequested);
    // A failed ASSERT inside the lambda leaves only the lambda. The test goes on and its signal
    // counts then fail as well.
    auto click = [&](const char* name) {
        QQuickItem* button = child(hud, name);
        ASSERT_TRUE(button) << name;
        // After a change of phase the new row needs time to settle, otherwise the centre worked
        // out next could be that of a button still moving.
        test::playAnimations(200);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    // No session is connected to the pill here, so a request has no one to act on it and both
    // buttons can be clicked in the same listening row.
    click("cancelButton");
    click("finishButton");
    EXPECT_EQ(dismiss.count(), 1);
    EXPECT_EQ(finish.count(), 1);
    pill.setPhase(Phase::readyToCopy);
    click("copyChip");
    click("closeButton");
    EXPECT_EQ(copy.count(), 1);
    // The close button raises the same signal as the cancel button, so the spy goes from 1 to 2.
    EXPECT_EQ(dismiss.count(), 2);
    pill.setPhase(Phase::learned);
    click("undoChip");
    EXPECT_EQ(undo.count(), 1);
}

// The pointer resting on a button or chip of the pill shows what it does in
// the house tooltip (an ink capsule), in the light scheme and the dark one,
// never in Qt's pale default box.
TEST_F(HudFixture, TooltipsAreTheHouseTipInBothSchemes)
{
    struct Case {
        Phase phase;
        const char* control;
        // The control's property holding what it does.
        const char* says;
    };
    const Case cases[] = {
        {Phase::listening, "cancelButton", "label"},
        {Phase::readyToCopy, "copyChip", "tip"},
    };
    for (const bool dark : {false, true}) {
        prefs.setDark(dark);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + (dark ? " dark" : " light"));
            QQuickItem* hud = load(c.phase);
            ASSERT_TRUE(hud);
            test::playAnimations(300);
            QQuickItem* control = child(hud, c.control);
            ASSERT_TRUE(control);
            // The pointer is first parked in the corner, so that the next move enters the control
            // from outside, also when the case before left it at the same place.
            QTest::mouseMove(&harness.window(), QPoint(1, 1));
            QTest::mouseMove(
                &harness.window(),
                control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
            QObject* bubble = nullptr;
            // The tip opens after a delay and its bubble may not exist at first, so both are
            // looked up again on each pass, for up to three seconds.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    QQuickItem* maker = child(control, "hoverTip");
                    bubble = maker ? maker->property("bubble").value<QObject*>() : nullptr;
                    return bubble && bubble->property("opened").toBool();
                },
                3000))
                << "the house tip shows";
            // Evaluates the theme role in the bubble's own QML context, so the expected colour is
            // the one the theme gives for the scheme in force and not a constant copied into the
            // test.
            const auto themeColour = [&](const char* role) {
                QQmlExpression expression(qmlContext(bubble), bubble,
                                          QStringLiteral("OlvarinTheme.") + QLatin1String(role));
                return expression.evaluate().value<QColor>();
            };
            auto* capsule = bubble->property("background").value<QQuickItem*>();
            auto* words = bubble->property("contentItem").value<QQuickItem*>();
            EXPECT_EQ(capsule->property("color").value<QColor>(), themeColour("ink"));
            EXPECT_EQ(words->property("color").value<QColor>(), themeColour("onInk"));
            const QString says = control->property(c.says).toString();
            // Without this check an empty label and an empty tip would count as equal.
            EXPECT_FALSE(says.isEmpty());
            EXPECT_EQ(words->property("text").toString(), says);
            // Rendered from the window's content item, so that a tip drawn outside the hud's own
            // item tree is in the picture too.
            harness.renderToPng(
                harness.window().contentItem(),
                QStringLiteral("pill-tip-%1-%2").arg(QLatin1String(c.control), dark ? "dark" : "light"));
        }
    }
}

TEST_F(HudFixture, IncreasedContrastRingIsWhite)
{
    QQuickItem* hud = load(Phase::inserted, 0, true);
    ASSERT_TRUE(hud);
    test::playAnimations(200);
    const QImage image = harness.render(hud);
    QQuickItem* capsule = child(hud, "pill");
    // A point 0.2 below the top edge falls, once cut to whole numbers, in the capsule's topmost
    // row of pixels, where the ring runs. The horizontal middle keeps clear of the rounded ends.
    const QPointF top = capsule->mapToScene(QPointF(capsule->width() / 2, 0.2));
    // Lightness is the mean of the largest and smallest channel, so only white reaches 255.
    EXPECT_EQ(image.pixelColor(int(top.x()), int(top.y())).lightness(), 255);
}

// A learned word is the user's own text: markup in it is shown as typed,
// nothing turns bold and no image is fetched.
TEST_F(HudFixture, LearnedWordShowsMarkupAsItsOwnCharacters)
{
    QTcpServer listener;
    // Port 0 lets the system choose a free port, which the word then names.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString word =
        QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\"><b>bold</b>").arg(listener.serverPort());
    pill.setLearnedWord(word);
    QQuickItem* hud = load(Phase::learned);
    ASSERT_TRUE(hud);
    test::playAnimations(600);
    // Time for a fetch of the named image to reach the listener, which must not happen.
    QTest::qWait(300);

    QQuickItem* shown = child(hud, "learnedText");
    ASSERT_TRUE(shown);
    // A long word is shortened in its middle to fit the pill; what is left is the typed characters.
    const QString expected = shown->property("text").toString();
    // Only the start of the address is compared, because the cut in the middle can remove the rest
    // of it.
    EXPECT_TRUE(expected.contains(QStringLiteral("<img src=\"http"))) << expected.toStdString();
    EXPECT_TRUE(expected.contains(QStringLiteral("<b>bold</b>"))) << expected.toStdString();
    EXPECT_EQ(connections, 0) << "the view fetched the image named in the word";
    harness.renderToPng(hud, QStringLiteral("pill-learned-markup"));

    // As wide as the same characters laid out as plain text in the same font.
    const qreal width = shown->property("contentWidth").toReal();
    QQuickItem* reference = harness.loadInline(
        "import QtQuick\nText { textFormat: Text.PlainText }",
        {{QStringLiteral("text"), expected}, {QStringLiteral("font"), shown->property("font")}});
    ASSERT_TRUE(reference);
    // The text property returns the source string even where markup is interpreted, so it cannot
    // prove how the word is drawn. Interpreted tags would take up no width of their own and make
    // the content narrower than the plain reference.
    EXPECT_NEAR(width, reference->property("contentWidth").toReal(), 1.0)
        << "the word was not drawn character for character";
}
