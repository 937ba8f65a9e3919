#include "design/DesignFixture.h"
#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/page/OnboardingServices.h"
#include "onboarding/sound/OnboardingSound.h"
#include "pages/shared/PageServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/applications/InstalledApplications.h"
#include "platform/audio/FakeSoundVoice.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/desktopsettings/InterfaceSounds.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "support/FakeClock.h"
#include "system/shortcut/FakeFnActionClient.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QTest>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Step = onboarding::OnboardingFlow::Step;

namespace {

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
        OnboardingServices::setClock(&clock);
        OnboardingServices::setApplications(&applications);
        OnboardingServices::install({.settings = &settings,
                                     .interfaceSounds = &interfaceSounds,
                                     .voices = &voices,
                                     .settingsPanes = &panes,
                                     .random = &random});
        pages::PageServices::install(nullptr, &permissions);
        settings.setValue(QStringLiteral("onboardingSound"), false);
    }
    ~OnboardingPage() override
    {
        harness.reset();
        pages::PageServices::install(nullptr, nullptr);
        OnboardingServices::install({});
        OnboardingServices::setApplications(nullptr);
        OnboardingServices::setClock(nullptr);
    }

    QQuickItem* loadPage(int stored)
    {
        settings.setValue(QStringLiteral("onboardingStep"), stored);
        harness.reset();
        harness = std::make_unique<QmlHarness>();
        return harness->loadInline(R"(
import QtQuick
import Olvarin.Onboarding
OnboardingView {
    property int finished: 0
    model: null
    engine: null
    finish: () => finished++
}
)",
                                   {{QStringLiteral("shortcut"), QVariant::fromValue<QObject*>(&shortcut)}},
                                   {1060, 720});
    }
    void pressReturn(QQuickItem* page, Qt::Key key = Qt::Key_Return)
    {
        page->forceActiveFocus();
        QTest::keyClick(&harness->window(), key);
    }

    onboarding::OnboardingFlow* flow(QQuickItem* page)
    {
        return page->property("flow").value<onboarding::OnboardingFlow*>();
    }
    QString stepView(QQuickItem* page)
    {
        QQuickItem* content = child(page, "stepContent");
        auto* item = content->property("item").value<QQuickItem*>();
        return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
    }

    FakeClock clock;
    FakeInstalledApplications applications;
    FakeInterfaceSounds interfaceSounds;
    FakeSoundVoiceFactory voices;
    FakeSettingsPanes panes;
    FixedRandom random;
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    FakeFnActionClient helper;
    GlobalShortcut shortcut{settings, true, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock}};
};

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
        {4, "PracticePlaceholder", "5 / 7", ""},
        // No backend: the sharing question cannot be asked.
        {5, "DoneStep", "7 / 7", ""},
        {6, "DoneStep", "7 / 7", ""},
        {9, "WelcomeStep", "1 / 7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QQuickItem* page = loadPage(c.stored);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(stepView(page).startsWith(QString::fromLatin1(c.view))) << stepView(page).toStdString();
        EXPECT_EQ(page->property("progressLabel").toString(), QString::fromLatin1(c.label));
        EXPECT_EQ(page->property("hero").toString(), QString::fromLatin1(c.hero));
        int dots = 0;
        for (QQuickItem* dot : child(page, "progressDots")->childItems())
            dots += qobject_cast<QQuickItem*>(dot) && dot->width() > 0 ? 1 : 0;
        EXPECT_EQ(dots, 7);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, ReturnPressesTheDefaultButtonOnlyWhileEnabled)
{
    inputs.set(false);
    QQuickItem* page = loadPage(0);
    ASSERT_NE(page, nullptr);
    pressReturn(page);
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    // No microphone: "Continue" is disabled, and so is Return.
    pressReturn(page);
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    inputs.set(true);
    pressReturn(page, Qt::Key_Enter);
    EXPECT_EQ(flow(page)->step(), Step::microphone);
    // Before speech the microphone step has no default button.
    pressReturn(page);
    EXPECT_EQ(flow(page)->step(), Step::microphone);
    // Back slides the earlier step in from above.
    QMetaObject::invokeMethod(findItem(page, QStringLiteral("stepBack")), "clicked");
    EXPECT_EQ(flow(page)->step(), Step::permissions);
    EXPECT_FALSE(flow(page)->forward());
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, DoneFinishesAfterStoringTheStart)
{
    QQuickItem* page = loadPage(6);
    ASSERT_NE(page, nullptr);
    pressReturn(page);
    EXPECT_EQ(page->property("finished").toInt(), 1);
    EXPECT_EQ(settings.integer(QStringLiteral("onboardingStep")), 0);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, SoundButtonTogglesTheStoredSwitch)
{
    QQuickItem* page = loadPage(0);
    ASSERT_NE(page, nullptr);
    QQuickItem* button = child(page, "soundButton");
    EXPECT_EQ(button->property("label").toString(), QStringLiteral("Turn sound on"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingSound")), true);
    EXPECT_EQ(button->property("label").toString(), QStringLiteral("Turn sound off"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(OnboardingPage, EveryStepRendersInBothLanguagesLightAndDark)
{
    inputs.set(true);
    for (const bool burmese : {false, true}) {
        for (const bool dark : {false, true}) {
            setBurmese(burmese);
            prefs.setDark(dark);
            for (int stored = 0; stored <= 6; ++stored) {
                QQuickItem* page = loadPage(stored);
                ASSERT_NE(page, nullptr);
                if (stored == 3)
                    flow(page)->setKeyTest(onboarding::OnboardingFlow::KeyTest::listening);
                clock.advance(1s);
                QTest::qWait(400);
                harness->renderToPng(page, QStringLiteral("onboarding-%1-%2-%3")
                                               .arg(stored)
                                               .arg(burmese ? "my" : "en", dark ? "dark" : "light"));
            }
        }
    }
    // The heard hero and the passed pill.
    QQuickItem* page = loadPage(2);
    flow(page)->setMicHeard(true);
    QTest::qWait(400);
    harness->renderToPng(page, QStringLiteral("onboarding-2-heard"));
    page = loadPage(3);
    flow(page)->setKeyTest(onboarding::OnboardingFlow::KeyTest::passed);
    QTest::qWait(400);
    harness->renderToPng(page, QStringLiteral("onboarding-3-passed"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

} // namespace
