/*
 * Loads the practice QML in a design harness, sets its properties and checks the items found by
 * object name, saving pictures along the way. PracticeViews builds its scenes from short QML
 * snippets: load() adds the imports, and render() runs the animations before it takes the picture.
 * PracticeStepView adds a session rig, a host on top of it and a PracticeStep to load the complete
 * step view. Where a test also counts QML warnings, a broken binding fails it even when the
 * checked values are right.
 */
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"
#include "onboarding/practice/PracticeStep.h"
#include "onboarding/practice/analysis/AnalysisText.h"
#include "onboarding/practice/backdrop/GrainBackdrop.h"
#include "session/SessionFakes.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace olvarin::test {
namespace {

const QString listResult = u"Groceries:\n- Eggs\n- Milk"_s;

class PracticeViews : public DesignFixture {
protected:
    QQuickItem* load(const QByteArray& body, QSize size = {640, 420})
    {
        return loadDesign("import Olvarin.Onboarding\nimport Olvarin.Session\n" + body, size);
    }
    void useDark(bool dark) { prefs.setDark(dark); }
    // After the entrance animations have run.
    QString render(QQuickItem* item, const QString& name)
    {
        // The animations run first, so the picture shows the settled state.
        // ScriptCardSpringsBetweenStagesOnly, which wants a moment in between, calls
        // harness->renderToPng() directly.
        playAnimations(400);
        return harness->renderToPng(item, name);
    }
};

struct Look {
    bool burmese;
    bool dark;
    // Becomes part of the picture's name: {true, true} gives my-dark, {false, false} gives
    // en-light.
    QString name() const { return QString(burmese ? u"my"_s : u"en"_s) + (dark ? u"-dark"_s : u"-light"_s); }
};
// Other tests pick from this by index: 0 is English light, 1 Burmese light, 3 Burmese dark.
// Reordering it would change what they cover without failing them.
const std::vector<Look> looks = {{false, false}, {true, false}, {false, true}, {true, true}};

TEST_F(PracticeViews, EachSceneBeforeAndAfterItsResult)
{
    struct Kind {
        QString practice;
        QString result;
    };
    const std::vector<Kind> kinds = {
        {u"message"_s, u"I\u2019m running late. I\u2019ll be there at seven."_s},
        {u"work"_s,
         u"\u1012\u102E project report \u1000\u102D\u102F Friday "
         u"\u1019\u1010\u102D\u102F\u1004\u103A\u1001\u1004\u103A "
         u"\u1015\u103C\u102E\u1038\u1021\u1031\u102C\u1004\u103A \u101C\u102F\u1015\u103A\u1015\u1031\u1038\u1015\u102B"_s},
        {u"email"_s,
         u"Hi Ersa,\n\nThanks for your help today. I\u2019ll send the file tomorrow morning.\n\nBest,\nPem"_s},
        {u"list"_s, listResult},
    };
    for (const Look& look : looks) {
        setBurmese(look.burmese);
        useDark(look.dark);
        for (const Kind& kind : kinds) {
            for (const bool arrived : {false, true}) {
                // A QML string literal in double quotes cannot hold a raw line break, so each one
                // is first turned into the two characters backslash and n. The replacement works
                // on a copy because kind is const. The three-argument arg() fills the places in
                // one pass, so a percent sign in a result is not taken for a placeholder.
                QQuickItem* scene =
                    load(QStringLiteral(R"(
PracticeScene { width: 600; height: 290; practice: "%1"; hasResult: %2; result: %3 }
)")
                             .arg(kind.practice, arrived ? u"true"_s : u"false"_s,
                                  u"\""_s + QString(kind.result).replace(u"\n"_s, u"\\n"_s) + u"\""_s)
                             .toUtf8(),
                         {600, 290});
                ASSERT_TRUE(scene);
                render(scene, u"scene-%1-%2-%3"_s.arg(kind.practice, arrived ? u"after"_s : u"before"_s,
                                                      look.name()));
            }
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, DocumentsShowBulletsWhileInputFieldsKeepHyphens)
{
    for (const QString& practice : {u"email"_s, u"list"_s}) {
        QQuickItem* scene = load(
            QStringLiteral(
                R"(PracticeScene { practice: "%1"; hasResult: true; result: "Groceries:\n- Eggs\n- Milk" })")
                .arg(practice)
                .toUtf8());
        ASSERT_TRUE(scene);
        QQuickItem* body = child(scene, "landingBody");
        ASSERT_TRUE(body);
        // A line that begins with a hyphen and a space gets a bullet and two spaces instead; the
        // line without a hyphen stays as it is.
        EXPECT_EQ(body->property("text").toString(), u"Groceries:\n\u2022  Eggs\n\u2022  Milk"_s)
            << practice.toStdString();
    }
    for (const QString& practice : {u"message"_s, u"work"_s}) {
        QQuickItem* scene = load(
            QStringLiteral(
                R"(PracticeScene { practice: "%1"; hasResult: true; result: "Groceries:\n- Eggs\n- Milk" })")
                .arg(practice)
                .toUtf8());
        ASSERT_TRUE(scene);
        QQuickItem* field = child(scene, "waitingResult");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("text").toString(), listResult) << practice.toStdString();
    }
    // An empty result is an empty body, not the placeholder.
    QQuickItem* empty = load(R"(PracticeScene { practice: "list"; hasResult: true; result: "" })");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(child(empty, "landingPlaceholder")->isVisible());
    EXPECT_TRUE(child(empty, "landingBody")->isVisible());
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, AClippedMailBodyAndALongReply)
{
    // Thirty lines, far more than a scene 290 high can show. The doubled backslash leaves a
    // backslash and n in the text, which the QML parser turns into a line break.
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += u"Line %1 of a long e-mail body.\\n"_s.arg(i + 1);
    QQuickItem* mail = load(
        QStringLiteral(
            R"(PracticeScene { width: 600; height: 290; practice: "email"; hasResult: true; result: "%1" })")
            .arg(longText)
            .toUtf8(),
        {600, 290});
    ASSERT_TRUE(mail);
    QQuickItem* body = child(mail, "mailBody");
    EXPECT_LT(body->height(), 160);
    EXPECT_TRUE(body->clip());
    render(mail, u"scene-email-clipped"_s);

    QQuickItem* chat = load(
        R"(PracticeScene { width: 600; height: 290; practice: "message"; hasResult: true; result: "I’m running late, the bus broke down on the bridge and everyone had to walk the rest of the way. I’ll be there at seven, maybe a little after. Save me a seat!" })",
        {600, 290});
    ASSERT_TRUE(chat);
    // The field grows (with its animation) until it holds every line.
    QQuickItem* field = child(chat, "chatField");
    QQuickItem* reply = child(chat, "waitingResult");
    // The height is animated and the text wraps during layout, so the condition is polled while
    // events are processed, for up to two seconds. At least three lines are demanded first, or a
    // field that has not wrapped yet could pass with a height for one line.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return reply->property("lineCount").toInt() >= 3 &&
                   field->height() >= reply->implicitHeight() + 14;
        },
        2000))
        << "lines " << reply->property("lineCount").toInt() << ", field " << field->height() << " for "
        << reply->implicitHeight();
    EXPECT_GT(field->height(), 40);
    render(chat, u"scene-message-long"_s);
    EXPECT_EQ(qmlWarningCount(), 0);
}

// A dictated reply in the chat field takes the field's whole width before
// it wraps: its last word goes to a new line only when it does not fit
// beside the caret, also after the scene was narrower or wider before.
TEST_F(PracticeViews, AReplyWrapsOnlyWhenItsLastWordDoesNotFit)
{
    struct Case {
        const char* name;
        QString practice;
        QString result;
        // Applied one after the other to the same scene; the last one is the width that is
        // checked.
        std::vector<int> widths;
    };
    const QString english =
        u"I\u2019m running late, the bus broke down on the bridge. I\u2019ll be there at seven, save me a seat!"_s;
    const QString burmese =
        u"\u1012\u102E project report \u1000\u102D\u102F Friday \u1019\u1010\u102D\u102F\u1004\u103A"
        u"\u1001\u1004\u103A \u1015\u103C\u102E\u1038\u1021\u1031\u102C\u1004\u103A "
        u"\u101C\u102F\u1015\u103A\u1015\u1031\u1038\u1015\u102B"_s;
    // The width changes catch a text that keeps the wrapping of an earlier width. From 420 to 600
    // it has to take up the new room, from 900 to 600 it has to give some back, and at 1100 it may
    // end up on one line.
    const Case cases[] = {
        {"as shown", u"message"_s, english, {600}},
        {"after a narrower scene", u"message"_s, english, {420, 600}},
        {"after a wider scene", u"message"_s, english, {900, 600}},
        {"widened until it fits", u"message"_s, english, {600, 1100}},
        {"a Burmese post", u"work"_s, burmese, {420, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* scene = load(
            QStringLiteral(
                R"(PracticeScene { width: %1; height: 290; practice: "%2"; hasResult: true; result: "%3" })")
                .arg(c.widths.front())
                .arg(c.practice, c.result)
                .toUtf8(),
            {1200, 400});
        ASSERT_TRUE(scene);
        // The first width was already set at load; it is repeated so that the layout settles there
        // before the next one arrives.
        for (const int width : c.widths) {
            scene->setWidth(width);
            playAnimations(50);
        }
        playAnimations(400);
        QQuickItem* text = child(scene, "waitingResult");
        ASSERT_TRUE(text);
        QQuickItem* field = text->parentItem();
        // The room the field gives the text: all of it but the caret after it.
        // (The empty filler after the caret is room too.)
        qreal others = 0;
        int shown = 0;
        // Adds up the widths of the visible neighbours of the text and counts the visible items,
        // the text included, because the spacing lies between them.
        for (QQuickItem* each : field->childItems()) {
            // A plain Item reports exactly this class name, while Text, Rectangle and other types
            // report their own.
            const bool filler = QLatin1String(each->metaObject()->className()) == QLatin1String("QQuickItem");
            if (each->isVisible() && !filler) {
                others += each == text ? 0 : each->width();
                ++shown;
            }
        }
        // With n visible items there are n - 1 gaps. For a field 300 wide, a caret of 2 and a
        // spacing of 4, the room is 300 - 2 - 4 = 294.
        const qreal room = field->width() - others - (shown - 1) * field->property("spacing").toReal();
        const int lines = text->property("lineCount").toInt();
        EXPECT_EQ(text->property("truncated").toBool(), false);
        // A wrapped text has to fill the room to within 2, which a width kept from a narrower
        // scene would miss. A text on one line may be shorter and just must not stick out.
        if (lines > 1)
            EXPECT_NEAR(text->width(), room, 2) << "wrapped in " << text->width() << " of " << room;
        else
            EXPECT_LE(text->width(), room + 1);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

// Selected text in the mail and note bodies stays readable.
TEST_F(PracticeViews, SelectedTextInTheDocumentsStaysInk)
{
    for (const QString& practice : {u"email"_s, u"list"_s}) {
        QQuickItem* scene =
            load(QStringLiteral(R"(PracticeScene { practice: "%1"; hasResult: true; result: "Eggs" })")
                     .arg(practice)
                     .toUtf8());
        ASSERT_TRUE(scene);
        QQuickItem* body = child(scene, "landingBody");
        EXPECT_EQ(body->property("selectedTextColor").value<QColor>(),
                  body->property("color").value<QColor>())
            << practice.toStdString();
    }
}

TEST_F(PracticeViews, CleanupCardsShowTheAnalysisOfTheirKind)
{
    struct Card {
        QString practice;
        QString original;
        QString final;
        QString shown;
    };
    // With no original, the work card shows the delivered text. In the email the three line breaks
    // of the delivered text appear as three return signs between the original words. In the list
    // each break brings a bullet too, while the first item's bullet is left out: eggs, then a sign
    // and a bullet before milk and again before bread.
    const std::vector<Card> cards = {
        {u"message"_s, u"Um, I\u2019m late. Actually, at seven."_s, u"I\u2019m late, at seven."_s,
         u"Um, I\u2019m late. Actually, at seven."_s},
        {u"work"_s,
         {},
         u"\u1012\u102E project report \u1000\u102D\u102F Friday"_s,
         u"\u1012\u102E project report \u1000\u102D\u102F Friday"_s},
        {u"email"_s, u"hi ersa thanks for today best pem"_s, u"Hi Ersa,\nThanks for today.\nBest,\nPem"_s,
         u"hi ersa \u23CE thanks for today \u23CE best \u23CE pem"_s},
        {u"list"_s, u"eggs milk bread"_s, u"- Eggs\n- Milk\n- Bread"_s,
         u"eggs \u23CE \u2022 milk \u23CE \u2022 bread"_s},
    };
    for (const Look& look : {looks[0], looks[3]}) {
        setBurmese(look.burmese);
        useDark(look.dark);
        for (const Card& card : cards) {
            QQuickItem* root =
                load(QStringLiteral(
                         R"(WhatOlvarinDid { width: 560; practice: "%1"; original: "%2"; delivered: "%3" })")
                         .arg(card.practice, card.original, QString(card.final).replace(u"\n"_s, u"\\n"_s))
                         .toUtf8(),
                     {560, 200});
            ASSERT_TRUE(root);
            auto* analysis = qobject_cast<AnalysisText*>(child(root, "cleanupAnalysis"));
            ASSERT_TRUE(analysis);
            EXPECT_EQ(analysis->text(), card.shown) << card.practice.toStdString();
            EXPECT_GT(analysis->height(), 10);
            render(root, u"cleanup-%1-%2"_s.arg(card.practice, look.name()));
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, ScriptCardFollowsThePhase)
{
    using Phase = Dictation::Phase;
    struct Case {
        Phase phase;
        const char* sentence;
        const char* button; // none while working
        double quoteOpacity;
    };
    // The phases fall into three stages: rest, listening and working. Failed, copied and inserted
    // look like idle, with the start button back in place; the quote is dimmed to 0.45 just in the
    // working stage.
    const std::vector<Case> cases = {
        {Phase::idle, "restSentence", "startButton", 1},
        {Phase::preparing, "listeningSentence", "finishButton", 1},
        {Phase::listening, "listeningSentence", "finishButton", 1},
        {Phase::transcribing, "workingSentence", nullptr, 0.45},
        {Phase::formatting, "workingSentence", nullptr, 0.45},
        {Phase::failed, "restSentence", "startButton", 1},
        {Phase::copied, "restSentence", "startButton", 1},
        {Phase::inserted, "restSentence", "startButton", 1},
    };
    const char* sentences[] = {"restSentence", "listeningSentence", "workingSentence"};
    const char* buttons[] = {"startButton", "finishButton"};
    for (const Look& look : {looks[0], looks[1]}) {
        setBurmese(look.burmese);
        for (const Case& c : cases) {
            QQuickItem* card = load(
                QStringLiteral(
                    R"(TryScript { width: 600; practice: "message"; key: "Ctrl+Alt+Space"; phase: %1; ready: true })")
                    .arg(int(c.phase))
                    .toUtf8(),
                {600, 160});
            ASSERT_TRUE(card);
            // Goes through all the sentences, not just the expected one, so that a leftover from
            // another stage is noticed too.
            for (const char* sentence : sentences)
                EXPECT_EQ(child(card, sentence)->isVisible(), qstrcmp(sentence, c.sentence) == 0)
                    << int(c.phase) << sentence;
            // A null button in the case makes the expectation false for both names, so neither may
            // be visible while working.
            for (const char* button : buttons)
                EXPECT_EQ(child(card, button)->isVisible(), c.button && qstrcmp(button, c.button) == 0)
                    << int(c.phase) << button;
            EXPECT_DOUBLE_EQ(child(card, "scriptQuote")->opacity(), c.quoteOpacity);
            render(card, u"script-%1-%2"_s.arg(int(c.phase)).arg(look.name()));
        }
    }
    // Not ready: the button shows, looks disabled and cannot be pressed.
    // What a person sees is the opacity of the button and all it sits in.
    auto seenOpacity = [](QQuickItem* item) {
        // Multiplies the opacities from the item up to the root, since an item's own opacity does
        // not include that of its parents. A button at 1 in a row at 0.42 gives 0.42. The pointer
        // is a copy, so walking up leaves the caller's unchanged.
        double opacity = 1;
        for (; item; item = item->parentItem())
            opacity *= item->opacity();
        return opacity;
    };
    for (const bool ready : {false, true}) {
        QQuickItem* card =
            load(QStringLiteral(R"(TryScript { practice: "list"; key: "Ctrl+Alt+Space"; ready: %1 })")
                     .arg(ready ? "true" : "false")
                     .toUtf8());
        ASSERT_TRUE(card);
        QQuickItem* start = child(card, "startButton");
        EXPECT_TRUE(start->isVisible());
        EXPECT_EQ(start->isEnabled(), ready);
        EXPECT_NEAR(seenOpacity(start), ready ? 1.0 : 0.42, 0.01) << "ready " << ready;
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, ScriptCardSpringsBetweenStagesOnly)
{
    using Phase = Dictation::Phase;
    for (const bool reduced : {false, true}) {
        prefs.setReduceMotion(reduced);
        QQuickItem* card = load(
            R"(TryScript { width: 600; practice: "message"; key: "Ctrl+Alt+Space"; phase: Dictation.Phase.idle })",
            {600, 160});
        ASSERT_TRUE(card);
        QQuickItem* rest = child(card, "restSentence");
        QQuickItem* listening = child(card, "listeningSentence");
        QQuickItem* quote = child(card, "scriptQuote");
        // How long the driver runs on after the first 48 of a change. With reduced motion the
        // change must be complete at 48 + 128 = 176, otherwise at 48 + 1500 = 1548.
        const int settle = reduced ? 128 : 1500;
        {
            // Rest to listening: the sentences cross-fade. (A driver per
            // change: each starts its clock when the animations start.)
            ManualAnimationDriver driver;
            card->setProperty("phase", int(Phase::preparing));
            // Stops in the middle of the fade, where both sentences are partly visible; a change
            // without animation would already show the listening sentence at 1.
            driver.step(48);
            EXPECT_GT(listening->opacity(), 0);
            EXPECT_LT(listening->opacity(), 1);
            EXPECT_GT(rest->opacity(), 0);
            if (!reduced)
                harness->renderToPng(card, u"script-mid-rest-to-listening"_s);
            driver.step(settle);
            EXPECT_EQ(listening->opacity(), 1);
            // Opacity 0 alone does not make isVisible() false in Qt Quick, so the outgoing
            // sentence must really be hidden.
            EXPECT_FALSE(rest->isVisible());
        }
        {
            // Within the listening stage nothing moves.
            ManualAnimationDriver driver;
            // Preparing and listening share one sentence and one button, so a fade restarted by
            // this change would show as an opacity below 1 after 16.
            card->setProperty("phase", int(Phase::listening));
            driver.step(16);
            EXPECT_EQ(listening->opacity(), 1);
            EXPECT_EQ(child(card, "finishButton")->parentItem()->opacity(), 1);
        }
        {
            // Listening to working: the quote dims with the spring.
            ManualAnimationDriver driver;
            card->setProperty("phase", int(Phase::transcribing));
            driver.step(48);
            EXPECT_GT(quote->opacity(), 0.45);
            EXPECT_LT(quote->opacity(), 1);
            if (!reduced)
                harness->renderToPng(card, u"script-mid-listening-to-working"_s);
            driver.step(settle);
            EXPECT_DOUBLE_EQ(quote->opacity(), 0.45);
            EXPECT_FALSE(child(card, "finishButton")->isVisible());
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, TabsShowTheKindsAndTheirChecks)
{
    for (const Look& look : {looks[0], looks[3]}) {
        setBurmese(look.burmese);
        useDark(look.dark);
        // The second kind is picked in QML from the current language, so one snippet serves both
        // looks. List is chosen but not tried, which keeps the two marks apart.
        QQuickItem* tabs = load(R"(
LetsWrite { kinds: ["message", Localization.language === "my" ? "work" : "email", "list"]; chosen: "list"; tried: ["message"] }
)",
                                {480, 60});
        ASSERT_TRUE(tabs);
        EXPECT_TRUE(child(tabs, "tried-message")->isVisible());
        EXPECT_FALSE(child(tabs, "tried-list")->isVisible());
        QQuickItem* underline = child(tabs, "tabUnderline");
        EXPECT_TRUE(underline->isVisible());
        render(tabs, u"tabs-%1"_s.arg(look.name()));
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeViews, BackdropDissolvesBetweenScenesAndDrawsWithoutShaders)
{
    // The alias passes the inner backdrop's scene out to the root, so the test can change it with
    // setProperty() on the view.
    QQuickItem* view = load(R"(
Rectangle {
    property alias scene: backdrop.scene
    color: OlvarinTheme.window
    OnboardingBackdrop { id: backdrop; objectName: "backdrop"; anchors.fill: parent; scene: "bell" }
}
)",
                            {900, 640});
    ASSERT_TRUE(view);
    auto* state = child(view, "backdrop")->property("transition").value<GrainBackdrop*>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->shownText(), u"bell"_s);
    EXPECT_TRUE(state->animating());
    // The transition is timed by the fixture's clock, so the test moves that clock by hand and
    // then calls tick() on the state.
    clock.advance(1500ms);
    state->tick();
    EXPECT_TRUE(state->settled());
    render(view, u"backdrop-bell-settled"_s);
    view->setProperty("scene", u"lanterns"_s);
    clock.advance(650ms);
    state->tick();
    EXPECT_EQ(state->leavingText(), u"bell"_s);
    // 650 ms after the change the dissolve is exactly half way, with bell still leaving. Bell had
    // settled before the change, so this is a dissolve between two complete scenes.
    EXPECT_DOUBLE_EQ(state->progress(), 0.5);
    render(view, u"backdrop-mid-dissolve"_s);
    EXPECT_EQ(qmlWarningCount(), 0);
}

class PracticeStepView : public PracticeViews {
protected:
    PracticeStepView()
    {
        rig.applicationActive = true;
        step.appeared();
    }
    // The view goes before the step it shows.
    ~PracticeStepView() override { harness.reset(); }

    class Host final : public PracticeHost {
    public:
        explicit Host(SessionRig& rig) : m_rig(rig)
        {
            connect(rig.dictation.get(), &Dictation::latestEntryIdChanged, this,
                    &PracticeHost::latestEntryIDChanged);
        }
        std::optional<QUuid> latestEntryID() const override { return m_rig.dictation->latestEntryID(); }
        std::optional<PracticeTake> entry(const QUuid& id) const override
        {
            for (const HistoryEntry& entry : m_rig.history->entries) {
                if (entry.id == id)
                    return PracticeTake{entry.text, entry.originalText};
            }
            return std::nullopt;
        }
        void setPracticePrompt(const std::optional<QString>& value) override { prompt = value; }
        bool applicationActive() const override { return true; }
        std::optional<QString> prompt;

    private:
        SessionRig& m_rig;
    };

    // The order is needed: host connects to rig, and step uses host. These members are destroyed
    // before those of the base class, which include the harness, so the destructor resets the
    // harness first; otherwise the view would outlive the step it points to.
    SessionRig rig;
    Host host{rig};
    PracticeStep step{host, localization};
};

TEST_F(PracticeStepView, LoadsWithItsButtonsAndTheScriptCard)
{
    newHarness();
    // Loads the QML file from its resource address and hands over the model, the step and the
    // other values as properties. An empty QJSValue is undefined in QML, so back and next have no
    // function here.
    QQuickItem* view = harness->load(QUrl(u"qrc:/qt/qml/Olvarin/Onboarding/practice/TryStep.qml"_s),
                                     {{u"model"_s, QVariant::fromValue(rig.dictation.get())},
                                      {u"step"_s, QVariant::fromValue(&step)},
                                      {u"shortcutLabel"_s, u"Ctrl+Alt+Space"_s},
                                      {u"engineReady"_s, true},
                                      {u"back"_s, QVariant::fromValue(QJSValue())},
                                      {u"next"_s, QVariant::fromValue(QJSValue())}},
                                     {720, 680});
    ASSERT_TRUE(view);
    EXPECT_TRUE(child(view, "tryScript")->isVisible());
    // Before a result the cleanup card is not in the view at all, rather than there and hidden.
    EXPECT_EQ(findItem(view, u"whatOlvarinDid"_s), nullptr);
    render(view, u"trystep-before"_s);
    EXPECT_EQ(qmlWarningCount(), 0);
}

} // namespace
} // namespace olvarin::test
