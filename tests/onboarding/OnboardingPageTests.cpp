/*
 * Loads the real onboarding page in QML over fake desktop services and checks it from the outside:
 * which view, buttons and notices it shows, and what reaches the settings, the shortcut, the
 * microphone and the session. The page reads its step from the settings, so a test stores a step
 * and loads the page to begin there. PracticeInThePage adds whole dictations through a session
 * rig, to follow the practice sentence from the step into a take and back out. Some waits use the
 * fake clock, others the event loop or stepped animations, depending on what drives the change.
 * The tests end by checking that QML gave no warnings.
 */
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"
#include "engine/LocalEngine.h"
#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/page/OnboardingServices.h"
#include "onboarding/practice/PracticeStep.h"
#include "onboarding/practice/backdrop/GrainBackdrop.h"
#include "onboarding/sound/OnboardingSound.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/applications/InstalledApplications.h"
#include "platform/audio/FakeSoundVoice.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/desktopsettings/InterfaceSounds.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "platform/processes/FakeProcessProbe.h"
#include "session/SessionFakes.h"
#include "system/shortcut/FakeFnActionClient.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QTest>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Step = onboarding::OnboardingFlow::Step;

namespace {

// Returns the low end of each range, so whatever the page draws by chance is the same on each run.
struct FixedRandom final : onboarding::RandomSource {
    double uniform(double low, double) override { return low; }
    int integer(int low, int) override { return low; }
};

// The onboarding page over fake desktop services: no sound output, no
// microphone beyond the fake inputs, a shortcut service on fake hot keys.
class OnboardingPage : public DesignFixture {
protected:
    OnboardingPage()
    {
        // Only addresses of members are handed over, so the services must live as long as a page
        // uses them.
        onboardingServices = {.settings = &settings,
                              .interfaceSounds = &interfaceSounds,
                              .voices = &voices,
                              .settingsPanes = &panes,
                              .audioInputs = &inputs,
                              .random = &random,
                              .practice = &practiceHost};
        // The tests start with the sound switched off, which the sound button's first label
        // depends on.
        settings.setValue(QStringLiteral("onboardingSound"), false);
    }
    // The harness belongs to the base class and would outlive the members declared here. Dropping
    // it first takes the page away while the services it points to still exist.
    ~OnboardingPage() override { harness.reset(); }
    void prepare(QQmlEngine& engine) override
    {
        // The page gets its services through its engine, so they are handed to that engine rather
        // than set as properties of the page.
        ViewServices::handTo(
            engine,
            {.permissions = &permissions, .applications = &applications, .onboarding = &onboardingServices});
    }

    // Loads the page at a stored step in a new harness. The step is written first because the
    // page's flow reads it from the settings. The inline QML counts calls of finish in a property,
    // which a test can read later.
    QQuickItem* loadPage(int stored)
    {
        settings.setValue(QStringLiteral("onboardingStep"), stored);
        return newHarness().loadInline(
            R"(
import QtQuick
import Olvarin.Onboarding
OnboardingView {
    property int finished: 0
    finish: () => finished++
}
)",
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(rig.dictation.get())},
             {QStringLiteral("shortcut"), QVariant::fromValue<QObject*>(&shortcut)},
             {QStringLiteral("engine"), QVariant::fromValue<QObject*>(&engine)}},
            {1060, 720});
    }
    // Sends a real key press through the window; the page takes the focus first, or its key
    // handling might not see it.
    void pressReturn(QQuickItem* page, Qt::Key key = Qt::Key_Return)
    {
        page->forceActiveFocus();
        QTest::keyClick(&harness->window(), key);
    }

    onboarding::OnboardingFlow* flow(QQuickItem* page)
    {
        return page->property("flow").value<onboarding::OnboardingFlow*>();
    }
    // The class name of a QML component starts with its type name and goes on with a generated
    // part, so callers compare only the beginning. The result is empty while no view is loaded.
    QString stepView(QQuickItem* page)
    {
        QQuickItem* content = child(page, "stepContent");
        auto* item = content->property("item").value<QQuickItem*>();
        return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
    }

    FakeInstalledApplications applications;
    FakeInterfaceSounds interfaceSounds;
    FakeSoundVoiceFactory voices;
    FakeSettingsPanes panes;
    FixedRandom random;
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    // Built from the two fakes above it, so a change to the fake inputs shows in the page's
    // permission rows and buttons.
    pages::Permissions permissions{inputs, accessibility};
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    FakeFnActionClient helper;
    GlobalShortcut shortcut{settings, true, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock}};
    platform::FakeProcessProbe processes;
    LocalEngine engine{clock, processes};
    // The session the practice step dictates through; the sharing prompt is
    // what its next take would carry.
    SessionRig rig;
    // A plain variable that the practice host reads through its last callback. Nothing notices a
    // change by itself, so a test has to emit applicationActiveChanged() after setting it.
    bool active = true;
    onboarding::SessionPracticeHost practiceHost{
        *rig.dictation,
        [this](const QUuid& id) -> std::optional<onboarding::PracticeTake> {
            // Looks the take up by its id in the rig's history. An id that is not there gives no
            // take, which the practice step has to cope with.
            for (const HistoryEntry& entry : rig.history->entries) {
                if (entry.id == id)
                    return onboarding::PracticeTake{entry.text, entry.originalText};
            }
            return std::nullopt;
        },
        [this](const std::optional<QString>& prompt) { rig.improvement->prompt = prompt; },
        [this] { return active; }};
    OnboardingServices onboardingServices;
};

// The count of steps stays at seven although the sharing step cannot be shown here, so a stored 5
// opens the done step with "7 / 7" and not "6 / 7".
TEST_F(OnboardingPage, StoredStepChoosesViewDotsAndHero)
{
    struct Case {
        int stored;
        const char* view;
        const char* label;
        const char* hero;
    };
    const Case cases[] = {
        {-1, "WelcomeStep", "1 / 7", ""},
        {0, "WelcomeStep", "1 / 7", ""},
        {1, "PermissionsStep", "2 / 7", ""},
        {2, "MicrophoneStep", "3 / 7", "meter"},
        {3, "KeyStep", "4 / 7", "pill"},
        {4, "TryStep", "5 / 7", ""},
        // No backend: the sharing question cannot be asked.
        {5, "DoneStep", "7 / 7", ""},
        {6, "DoneStep", "7 / 7", ""},
        {9, "WelcomeStep", "1 / 7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QQuickItem* page = loadPage(c.stored);
        ASSERT_NE(page, nullptr);
        // Compares the beginning only, because of the generated end of the class name.
        EXPECT_TRUE(stepView(page).startsWith(QString::fromLatin1(c.view))) << stepView(page).toStdString();
        EXPECT_EQ(page->property("progressLabel").toString(), QString::fromLatin1(c.label));
        EXPECT_EQ(page->property("hero").toString(), QString::fromLatin1(c.hero));
        int dots = 0;
        // Child items without a width are not dots, as a Repeater among them would be, so only
        // those that take up space are counted.
        for (QQuickItem* dot : child(page, "progressDots")->childItems())
            dots += qobject_cast<QQuickItem*>(dot) && dot->width() > 0 ? 1 : 0;
        EXPECT_EQ(dots, 7);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, ReturnPressesTheDefaultButtonOnlyWhileEnabled)
{
    // Starts without microphone permission, which is what keeps the button of the second step
    // disabled.
    inputs.set(false);
    QQuickItem* page = loadPage(0);
    ASSERT_NE(page, nullptr);
    pressReturn(page);
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    // No microphone: "Continue" is disabled, and so is Return.
    pressReturn(page);
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    // The permission changes while the page is open, so the button has to become enabled without
    // the page being loaded again.
    inputs.set(true);
    pressReturn(page, Qt::Key_Enter);
    EXPECT_EQ(flow(page)->step(), Step::microphone);
    // Before speech the microphone step has no default button.
    pressReturn(page);
    // Return has nothing to press here, so it must not skip the check; only speech moves this step
    // on.
    EXPECT_EQ(flow(page)->step(), Step::microphone);
    // Back slides the earlier step in from above.
    QMetaObject::invokeMethod(findItem(page, QStringLiteral("stepBack")), "clicked");
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    // The flag tells the page the direction of the change, which its slide follows.
    EXPECT_FALSE(flow(page)->forward());
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, DoneFinishesAfterStoringTheStart)
{
    QQuickItem* page = loadPage(6);
    ASSERT_NE(page, nullptr);
    pressReturn(page);
    // The page called finish exactly once, and by then the stored step is back at 0, so the next
    // onboarding starts from the beginning.
    EXPECT_EQ(page->property("finished").toInt(), 1);
    EXPECT_EQ(settings.integer(QStringLiteral("onboardingStep")), 0);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, SoundButtonTogglesTheStoredSwitch)
{
    QQuickItem* page = loadPage(0);
    ASSERT_NE(page, nullptr);
    // The label names what a click will do, not the current state: with sound off it offers to
    // turn it on.
    QQuickItem* button = child(page, "soundButton");
    EXPECT_EQ(button->property("label").toString(), QStringLiteral("Turn sound on"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingSound")), true);
    EXPECT_EQ(button->property("label").toString(), QStringLiteral("Turn sound off"));
    QMetaObject::invokeMethod(button, "clicked");

    // The pointer resting on it shows the house tip with what it will do.
    QTest::mouseMove(&harness->window(), QPoint(1, 1));
    // The first move put the pointer in a corner, so this one enters the button from outside and
    // counts as a hover.
    QTest::mouseMove(&harness->window(),
                     button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    // Kept outside the lambda because the text of the bubble is checked after the wait.
    QObject* bubble = nullptr;
    // The tip opens after a delay in real time, so the test polls for it for up to 3 s and looks
    // the item up anew on each try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* maker = findItem(button, QStringLiteral("hoverTip"));
            bubble = maker ? maker->property("bubble").value<QObject*>() : nullptr;
            return bubble && bubble->property("opened").toBool();
        },
        3000))
        << "the house tip shows";
    // Two clicks have brought the sound back to off, so the tip offers to turn it on.
    EXPECT_EQ(bubble->property("contentItem").value<QQuickItem*>()->property("text").toString(),
              QStringLiteral("Turn sound on"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

// The window going away (closed to the tray) is the onboarding going away:
// the meter stops listening, and starts again when the window comes back.
TEST_F(OnboardingPage, HidingTheWindowStopsTheMeter)
{
    inputs.set(true);
    // The microphone and the key step are the two that use the meter, so both must let go of it.
    for (const int stored : {2, 3}) {
        SCOPED_TRACE(stored);
        QQuickItem* page = loadPage(stored);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(inputs.openTaps(), 1) << "the meter listens on the step";
        // Hiding the window is enough: the page is not unloaded and the step does not change, yet
        // the microphone has to be released.
        harness->window().hide();
        EXPECT_EQ(inputs.openTaps(), 0) << "the meter listens with the window gone";
        // The same page comes back and must open exactly one tap again, not a second one beside a
        // forgotten first.
        harness->window().show();
        EXPECT_EQ(inputs.openTaps(), 1);
        EXPECT_FALSE(stepView(page).isEmpty()) << "the step came back";
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

// "Change" opens the desktop's sound input settings; where no settings
// program starts, the page says so as the main window's pages do.
TEST_F(OnboardingPage, ChangingTheInputOpensTheSettingsOrSaysWhyNot)
{
    inputs.set(true);
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no settings program" : "a settings program");
        // The session's settings panes: the application gives the page the same ones.
        rig.panes.missing = missing;
        // The rig lives through both rounds, so the request recorded in the first one must not
        // count in the second.
        rig.panes.opened.clear();
        QQuickItem* page = loadPage(2);
        ASSERT_NE(page, nullptr);
        QQuickItem* change = findItem(page, QStringLiteral("changeInput"));
        ASSERT_NE(change, nullptr);
        QMetaObject::invokeMethod(change, "clicked");
        // The fake records the request only when a settings program is there to start.
        EXPECT_EQ(rig.panes.opened, missing ? QStringList() : QStringList{QStringLiteral("sound input")});
        QQuickItem* notice = child(page, "sessionNotice");
        ASSERT_NE(notice, nullptr);
        if (missing) {
            // The notice takes no height while it has nothing to say, so a height above zero means
            // that it is showing.
            EXPECT_TRUE(QTest::qWaitFor([&] { return notice->height() > 0; }, 2000));
            EXPECT_EQ(notice->property("text").toString(), SettingsPanes::unavailableMessage());
            // Brought into the page's coordinates, because a notice with a height could still lie
            // outside the visible area.
            const QRectF shown = notice->mapRectToItem(page, QRectF(0, 0, notice->width(), notice->height()));
            EXPECT_TRUE(QRectF(0, 0, page->width(), page->height()).contains(shown)) << "on the page";
        } else {
            // Gives a notice time to slide in, so that a height of zero afterwards means none was
            // raised, and not that it was still on its way.
            playAnimations(300);
            EXPECT_EQ(notice->height(), 0);
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

// The welcome step's language picker shares its whole track between its two
// languages; the permission switches are the settings' own switch.
TEST_F(OnboardingPage, TheWelcomePickerFillsItsTrackAndTheSwitchesAreTheHouseOnes)
{
    inputs.set(true);
    QQuickItem* page = loadPage(0);
    ASSERT_NE(page, nullptr);
    QQuickItem* picker = child(page, "languagePicker");
    ASSERT_NE(picker, nullptr);
    // The checks below measure against this fixed width.
    EXPECT_EQ(picker->width(), 220);
    QQuickItem* first = child(picker, "segment0");
    QQuickItem* second = child(picker, "segment1");
    // The right edge of the second segment in the picker's own coordinates. In a track of 220 with
    // an inset of 3 it has to lie at 217, give or take one pixel.
    const qreal end = second->mapToItem(picker, QPointF(second->width(), 0)).x();
    EXPECT_NEAR(end, picker->width() - 3, 1) << "the track is left empty after the last language";
    // Equal widths rule out that one language takes most of the track while the end still fits.
    EXPECT_NEAR(first->width(), second->width(), 1);

    // Another page is loaded from here, so the picker and its segments above must not be used any
    // more.
    page = loadPage(1);
    ASSERT_NE(page, nullptr);
    for (const char* row : {"microphoneRow", "accessibilityRow"}) {
        QQuickItem* toggle = findItem(child(page, row), QStringLiteral("permissionSwitch"));
        ASSERT_NE(toggle, nullptr) << row;
        // The type behind the switch is checked by its class name, so a look-alike made for this
        // page would fail.
        EXPECT_TRUE(QString::fromLatin1(toggle->metaObject()->className()).startsWith("SettingSwitch"))
            << toggle->metaObject()->className();
    }
    // The microphone was allowed at the start of the test, so its switch has to be on from the
    // first moment.
    EXPECT_TRUE(findItem(child(page, "microphoneRow"), QStringLiteral("permissionSwitch"))
                    ->property("checked")
                    .toBool());
    EXPECT_EQ(qmlWarningCount(), 0);
}

// Renders 28 pictures, seven steps in two languages and two themes, and two more for states that
// speech or a key would bring. The pictures are not compared here; what can fail is loading a page
// or a QML warning.
TEST_F(OnboardingPage, EveryStepRendersInBothLanguagesLightAndDark)
{
    inputs.set(true);
    for (const bool burmese : {false, true}) {
        for (const bool dark : {false, true}) {
            // Language and theme are set before the page loads, so each page is built with them.
            setBurmese(burmese);
            prefs.setDark(dark);
            for (int stored = 0; stored <= 6; ++stored) {
                QQuickItem* page = loadPage(stored);
                ASSERT_NE(page, nullptr);
                // The key step is drawn while it listens, which a page that was just loaded does
                // not do by itself.
                if (stored == 3)
                    flow(page)->setKeyTest(onboarding::OnboardingFlow::KeyTest::listening);
                // The backdrop appears over 1.5 s, the steps' entrances on Qt's animations.
                clock.advance(2s);
                playAnimations(400);
                // The first call fills in the step and the second the two remaining places, giving
                // names such as "onboarding-3-my-dark".
                harness->renderToPng(page, QStringLiteral("onboarding-%1-%2-%3")
                                               .arg(stored)
                                               .arg(burmese ? "my" : "en", dark ? "dark" : "light"));
            }
        }
    }
    // The heard hero and the passed pill.
    QQuickItem* page = loadPage(2);
    clock.advance(2s);
    // Set on the flow directly, so the picture needs no levels from a microphone.
    flow(page)->setMicHeard(true);
    playAnimations(400);
    harness->renderToPng(page, QStringLiteral("onboarding-2-heard"));
    page = loadPage(3);
    clock.advance(2s);
    flow(page)->setKeyTest(onboarding::OnboardingFlow::KeyTest::passed);
    playAnimations(400);
    harness->renderToPng(page, QStringLiteral("onboarding-3-passed"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

// Adds what the practice tests share: access to the step's object, a whole dictation through the
// rig, and clicks limited to the step that is current.
class PracticeInThePage : public OnboardingPage {
public:
    // Follows two properties without checking them, so it may be called only with a page that has
    // loaded.
    onboarding::PracticeStep* practice(QQuickItem* page)
    {
        return page->property("onboarding")
            .value<QObject*>()
            ->property("practice")
            .value<onboarding::PracticeStep*>();
    }
    // A whole dictation through the session: its entry lands in the history.
    void dictate(const QString& heard)
    {
        // The fake engine's answer has to be set before the take ends.
        rig.engine->reply = heard;
        rig.dictation->toggle();
        // The recorder's time and the rig's clock are both moved by two seconds, so the take has
        // the same length from either side. This is the rig's clock, not the fixture's.
        rig.recorder()->time = 2.0;
        rig.clock.advance(2s);
        rig.dictation->stop();
    }
    // A button of the current step, not of one still fading out.
    void click(QQuickItem* page, const char* button)
    {
        QQuickItem* found = findItem(child(page, "stepContent")->property("item").value<QQuickItem*>(),
                                     QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        // Sending "clicked" would work on a hidden button too, so visibility is checked first, as
        // a user could not press it.
        ASSERT_TRUE(found->isVisible()) << button;
        QMetaObject::invokeMethod(found, "clicked");
    }
    QString sentence(onboarding::Practice kind) const
    {
        // Uses the current language, so the expected sentence follows a switch to Burmese.
        return onboarding::suggestion(kind, localization.language());
    }
};

TEST_F(PracticeInThePage, TakesTheDictationAndWalksTheKinds)
{
    using onboarding::Practice;
    QQuickItem* page = loadPage(4);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(stepView(page).startsWith(QStringLiteral("TryStep")));
    onboarding::PracticeStep* step = practice(page);
    EXPECT_EQ(step->chosen(), Practice::message);
    // The sentence is in place as soon as the step is shown, before anything is dictated, so the
    // first take can already carry it.
    EXPECT_EQ(rig.improvement->prompt, sentence(Practice::message));
    EXPECT_TRUE(findItem(page, QStringLiteral("tryScript"))->isVisible());
    // Going on needs a result; until then only skipping or going back leaves this kind.
    EXPECT_FALSE(findItem(page, QStringLiteral("stepNext"))->isEnabled());

    // The take carries the practice sentence, and its entry becomes the card.
    dictate(QStringLiteral("um so I'm running late"));
    ASSERT_EQ(rig.improvement->captures.size(), 1u);
    // The sentence went along with the take itself, and did not merely stay set on the side.
    EXPECT_EQ(rig.improvement->captures[0].prompt, sentence(Practice::message));
    ASSERT_TRUE(step->hasResult());
    // The words as they were heard are kept beside the final text, since the clean-up card needs
    // them.
    EXPECT_EQ(step->originalText(), QStringLiteral("um so I'm running late"));
    EXPECT_TRUE(findItem(page, QStringLiteral("whatOlvarinDid"))->isVisible());
    // The script card leaves as the clean-up card comes in.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return findItem(page, QStringLiteral("tryScript")) == nullptr; }, 3000));
    // There is nothing left to skip once a result is there.
    EXPECT_FALSE(findItem(page, QStringLiteral("stepSecondary"))->isVisible());

    // Continue: the next untried kind, its sentence, the script again.
    click(page, "stepNext");
    EXPECT_EQ(step->chosen(), Practice::email);
    // The result belongs to the message kind; were it kept, the email kind would look done before
    // anyone spoke.
    EXPECT_FALSE(step->hasResult());
    EXPECT_EQ(rig.improvement->prompt, sentence(Practice::email));
    // Going through the kinds happens inside one step, so the stored step does not change.
    EXPECT_EQ(flow(page)->step(), Step::tryIt);
    // The scene swaps to the new kind, the old one leaving as it comes in.
    QQuickItem* swap = findItem(page, QStringLiteral("sceneSwap"));
    ASSERT_NE(swap, nullptr);
    // The swap already names the new scene as current while the earlier one is still leaving.
    EXPECT_EQ(swap->property("current").value<QQuickItem*>()->property("practice").toString(),
              QStringLiteral("email"));
    EXPECT_TRUE(swap->property("running").toBool());
    EXPECT_TRUE(QTest::qWaitFor([swap] { return !swap->property("running").toBool(); }, 3000));
    // Objects given to deleteLater() go away only when this event is handled. Without it the
    // earlier scene could still be found, and the count below would be two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QQuickItem*> scenes = swap->findChildren<QQuickItem*>(QStringLiteral("practiceScene"));
    ASSERT_EQ(scenes.size(), 1);
    EXPECT_EQ(scenes.first()->property("practice").toString(), QStringLiteral("email"));
    // The scene's parent is what the swap fades, so its opacity shows whether the fade was
    // completed.
    EXPECT_EQ(scenes.first()->parentItem()->opacity(), 1);

    // Another application active: its dictations are not practice.
    active = false;
    // The host cannot see the variable change, so the test emits the signal the application would.
    emit practiceHost.applicationActiveChanged();
    // The sentence is taken away and not just ignored, so a dictation into another application
    // carries none.
    EXPECT_EQ(rig.improvement->prompt, std::nullopt);
    active = true;
    emit practiceHost.applicationActiveChanged();
    EXPECT_EQ(rig.improvement->prompt, sentence(Practice::email));

    // Back walks the kinds, then leaves for the key step and clears the prompt.
    click(page, "stepBack");
    EXPECT_EQ(step->chosen(), Practice::message);
    EXPECT_EQ(flow(page)->step(), Step::tryIt);
    // The message kind is the first, so this time Back leaves the practice step itself.
    click(page, "stepBack");
    EXPECT_EQ(flow(page)->step(), Step::key);
    EXPECT_EQ(rig.improvement->prompt, std::nullopt);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeInThePage, EveryWayOutClearsThePrompt)
{
    struct Case {
        const char* name;
        // Takes the fixture as an argument, so the lambdas in the table need no capture. The step
        // expected afterwards is the last member.
        std::function<void(PracticeInThePage&, QQuickItem*)> act;
        Step after;
    };
    const Case cases[] = {
        {"skip before any result",
         [](PracticeInThePage& t, QQuickItem* page) { t.click(page, "stepSecondary"); }, Step::done},
        {"continue after every kind",
         [](PracticeInThePage& t, QQuickItem* page) {
             // There are three kinds, each with a take and a click on Continue. The third click
             // finds no untried kind and leaves the step, going to done because sharing is not
             // available here.
             for (int kind = 0; kind < 3; ++kind) {
                 t.dictate(QStringLiteral("take %1").arg(kind));
                 t.click(page, "stepNext");
             }
         },
         Step::done},
        {"a result from before the step is not taken",
         [](PracticeInThePage& t, QQuickItem* page) {
             // The history already holds an entry at this point, but the step accepts only takes
             // made while it is shown.
             EXPECT_FALSE(t.practice(page)->hasResult());
             t.click(page, "stepBack");
         },
         Step::key},
    };
    // Made before a page is loaded, so there is an older entry that the practice step could
    // wrongly take as its result.
    dictate(QStringLiteral("an earlier dictation"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* page = loadPage(4);
        ASSERT_NE(page, nullptr);
        // The sentence has to be set before the way out is tried, or finding it cleared afterwards
        // would prove nothing.
        ASSERT_NE(rig.improvement->prompt, std::nullopt);
        c.act(*this, page);
        EXPECT_EQ(flow(page)->step(), c.after);
        EXPECT_EQ(rig.improvement->prompt, std::nullopt);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

// A step that is left fades out over the next one, but lets go of what it
// holds at once: the key test gives the shortcut back and the practice stops
// giving its sentence to dictations, while the old view still shows. Coming
// back within the fade, the new view holds them and the old one's end takes
// nothing from it.
TEST_F(PracticeInThePage, ALeftStepFadesOverTheNextAndLetsGoAtOnce)
{
    int dictations = 0;
    // Set before the page loads, so this is the callback the key step borrows and later gives
    // back.
    shortcut.onPress = [&] { ++dictations; };
    const auto pressShortcut = [this] {
        const Shortcut current = shortcut.shortcut();
        hotKeys.sendHotKey(current.keyCode, current.modifiers, false);
        QCoreApplication::processEvents();
        hotKeys.sendHotKey(current.keyCode, current.modifiers, true);
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* name;
        int stored;
        const char* oldView;
        const char* newView;
        // Whether the step holds what it holds while shown.
        std::function<bool()> holds;
    };
    // Each case tells from outside whether the step holds on. For the key step a press is sent,
    // and it is held if the counter did not move, as the press then went to the test. For
    // practice, a sentence being set is the sign.
    const Case cases[] = {
        {"the key step", 3, "KeyStep", "MicrophoneStep",
         [&] {
             const int before = dictations;
             pressShortcut();
             return dictations == before;
         }},
        {"the practice step", 4, "TryStep", "KeyStep", [&] { return rig.improvement->prompt.has_value(); }},
    };
    inputs.set(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* page = loadPage(c.stored);
        ASSERT_NE(page, nullptr);
        // Lets the first view finish its entrance, so that the opacities measured below belong to
        // the change of step.
        playAnimations(600);
        QQuickItem* content = child(page, "stepContent");
        // Checked before leaving, since "let go" means something only if the step held it at
        // first.
        ASSERT_TRUE(c.holds());

        // The fade on a hand clock, whatever the machine's load.
        ManualAnimationDriver driver;
        flow(page)->back();
        // Stops the animation 64 ms in, where both views exist and neither has finished.
        driver.step(64);
        // The view that leaves comes first among the children and the new one second.
        QList<QQuickItem*> views = content->childItems();
        ASSERT_EQ(views.size(), 2) << "the old step stays while it fades";
        auto viewOf = [](QQuickItem* slot) {
            auto* view = slot->property("view").value<QQuickItem*>();
            return view ? QString::fromLatin1(view->metaObject()->className()) : QString();
        };
        EXPECT_TRUE(viewOf(views[0]).startsWith(QLatin1String(c.oldView))) << viewOf(views[0]).toStdString();
        EXPECT_TRUE(viewOf(views[1]).startsWith(QLatin1String(c.newView))) << viewOf(views[1]).toStdString();
        // Remembered for the next look: strictly between 0 and 1 shows that the fade has started
        // and not ended, and a smaller value later that it goes on.
        const qreal leaving = views[0]->opacity();
        EXPECT_GT(leaving, 0);
        EXPECT_LT(leaving, 1);
        EXPECT_FALSE(views[0]->isEnabled()) << "a leaving step takes no clicks";
        // Asked in the middle of the fade, so letting go must come with the change of step and not
        // with the end of the view.
        EXPECT_FALSE(c.holds()) << "let go of at once";
        driver.step(64);
        EXPECT_LT(views[0]->opacity(), leaving) << "it fades";
        EXPECT_GT(views[1]->opacity(), 0);

        // Back within the fade: the new view holds it, and keeps it once the
        // old ones are gone.
        flow(page)->next();
        driver.step(64);
        EXPECT_TRUE(c.holds());
        // Bounded by animation time, not the wall clock: a slow machine plays
        // the same frames, only later.
        for (int played = 0; played < 3000 && content->childItems().size() != 1; played += 16) {
            // At most 188 frames of 16 ms, about three seconds of animation, and fewer if only one
            // view is left earlier.
            driver.step(16);
            // No event loop runs here, so the finished views are deleted only when their deletion
            // is asked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(content->childItems().size(), 1) << "the old views are gone once their fade ends";
        // Asked again after the views have been destroyed: their end must not give the shortcut
        // back or clear the sentence a second time, as both now belong to the new view.
        EXPECT_TRUE(c.holds()) << "the old views' end took nothing from the new one";
        EXPECT_EQ(content->childItems().front()->opacity(), 1);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, KeyStepTakesANewShortcutFromTheRecorder)
{
    QQuickItem* page = loadPage(3);
    ASSERT_NE(page, nullptr);
    // Losing the focus ends a capture, so the window has to be active before one begins.
    harness->window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->window()));
    // Moved away from waiting, so that finding it there after the capture shows a restart.
    flow(page)->setKeyTest(onboarding::OnboardingFlow::KeyTest::listening);
    // Sends a key as if typed in the page's window. The result tells whether the key goes on to
    // the window: false means the recorder took it.
    const auto key = [this](quint32 code, quint64 flags, const char* text) {
        platform::KeyEvent event{platform::KeyEvent::keyDown, code, flags, false, QString::fromLatin1(text)};
        // Names the window the key belongs to, as the recorder listens for a particular one.
        event.window = &harness->window();
        return hotKeys.sendLocal(event);
    };

    QMetaObject::invokeMethod(findItem(page, QStringLiteral("changeKey")), "clicked");
    ASSERT_TRUE(shortcut.capturing());
    // The recorder swallows the keys: a letter alone is refused with a message.
    EXPECT_FALSE(key(0, 0, "a"));
    EXPECT_TRUE(shortcut.capturing());
    EXPECT_TRUE(findItem(page, QStringLiteral("captureError"))->isVisible());
    // Swallowed like the refused letter, but this one is a valid combination, so it becomes the
    // shortcut, ends the capture and restarts the test.
    EXPECT_FALSE(key(2, platform::keyFlags::control, "d"));
    EXPECT_FALSE(shortcut.capturing());
    EXPECT_EQ(shortcut.shortcut().keyCode, 2u);
    EXPECT_EQ(flow(page)->keyTest(), onboarding::OnboardingFlow::KeyTest::waiting);
    // The message from the refused letter must not outlast the capture it belonged to.
    EXPECT_FALSE(findItem(page, QStringLiteral("captureError"))->isVisible());
    // Keys pass again once capture is over.
    EXPECT_TRUE(key(0, 0, "a"));

    // Another window taking the focus ends capture and keeps the shortcut.
    QMetaObject::invokeMethod(findItem(page, QStringLiteral("changeKey")), "clicked");
    ASSERT_TRUE(shortcut.capturing());
    QWindow other;
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    // The window system hands over the focus in its own time, so the test waits for it before
    // looking at the capture.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(shortcut.capturing());
    // Still the key recorded above: an interrupted capture changes nothing.
    EXPECT_EQ(shortcut.shortcut().keyCode, 2u);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(PracticeInThePage, ATallStepScrollsToItsButtons)
{
    struct Case {
        bool burmese;
        int height;
        bool scrolls;
    };
    // At a height of 720 the English step fits and the Burmese one does not; at 600 the English
    // one has to scroll too.
    const Case cases[] = {{false, 720, false}, {true, 720, true}, {false, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.burmese ? "Burmese " : "English ") << c.height);
        setBurmese(c.burmese);
        QQuickItem* page = loadPage(4);
        ASSERT_NE(page, nullptr);
        harness->window().resize(1060, c.height);
        // The page was loaded with a fixed size, so its height is set along with the window's.
        page->setHeight(c.height);
        // A rendered frame lays the step out at its new height.
        harness->render(page);
        QQuickItem* scroller = child(page, "stepScroller");
        // Polled because the layout may settle later; the message prints the state found, which is
        // the opposite of the one expected.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scroller->property("interactive").toBool() == c.scrolls; }))
            << "scrolls: " << !c.scrolls;
        // Scrolls to the very end: with a content of 800 in a view of 720 this would be an offset
        // of 80.
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
        QQuickItem* next = findItem(page, QStringLiteral("stepNext"));
        ASSERT_NE(next, nullptr);
        // Measured in the page's coordinates after scrolling, so the button must lie wholly
        // between the top and the bottom edge to pass.
        const QRectF shown = next->mapRectToItem(page, QRectF(0, 0, next->width(), next->height()));
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), c.height);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

} // namespace
