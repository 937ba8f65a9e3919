/*
 * Loads the ImproveStep and DoneStep items as real QML and checks their texts, their reaction to
 * keys and what their buttons do. Each test builds a small root item whose properties count the
 * step's callbacks, so the C++ side reads the outcome back through property(). One
 * ImprovementSharing object is used by both sides: a take captured in C++ changes the text of a
 * step already on screen, and a click in the step changes what the service reports. Time in the
 * done step's strip moves when a test advances the fixture's clock.
 */
#include "design/DesignFixture.h"
#include "pageshared/ViewServices.h"
#include "platform/applications/InstalledApplications.h"
#include "voicetests/sharing/ImprovementSharing.h"

#include "formatting/PolishService.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

// The English text is also the key passed to localization.tr, so it has to match the step's
// wording exactly, curly apostrophes and line break included.
const QString explanationShort = QStringLiteral(
    "There’s very little recorded Burmese speech, so voice tools still struggle with it.\nThe more Burmese "
    "speakers share, the better it gets for all of us.");
const QString explanationLong =
    QStringLiteral("There’s very little recorded Burmese speech, so voice tools still struggle with it. The "
                   "takes you just did "
                   "are included.\nThe more Burmese speakers share, the better it gets for all of us.");

// The sharing and done steps with their actions counted, over a sharing
// service whose backend is never reached and fixture applications.
class SharingSteps : public DesignFixture {
protected:
    // The members, sharing included, are constructed before this body runs, so the setting below
    // is written after the service exists.
    SharingSteps()
    {
        // Only the first entry names std::pair: the element type is deduced from it, and the other
        // braces convert to that type.
        for (const auto& [id, colour] : {std::pair{"thunderbird", Qt::darkBlue},
                                         {"firefox", Qt::darkRed},
                                         {"org.gnome.gedit", Qt::darkGreen}}) {
            const QString path = processRoot() + QStringLiteral("/%1.png").arg(id);
            QImage icon(64, 64, QImage::Format_ARGB32);
            // A new QImage holds undefined pixels; without this fill the area outside the rounded
            // square would be noise.
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.setBrush(QColor(colour));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRect(4, 4, 56, 56), 14, 14);
            // The painter has to let go of the image before it is saved.
            painter.end();
            icon.save(path);
            applications.installed[id] = {id, path};
        }
        settings.setValue(QStringLiteral("improveSharing"), false);
        recording = processRoot() + QStringLiteral("/take.wav");
        QFile file(recording);
        file.open(QIODevice::WriteOnly);
        file.write("RIFF....WAVE");
    }
    // The loaded QML refers to sharing and applications, which are destroyed before the base
    // class's members. Dropping the harness here ends the QML first.
    ~SharingSteps() override { harness.reset(); }
    void prepare(QQmlEngine& engine) override
    {
        ViewServices::handTo(engine, {.applications = &applications});
    }

    // The root notes whether the service had been asked before it counts the call to next, which
    // lets a test check the order of answer and step change.
    QQuickItem* loadImprove()
    {
        return newHarness().loadInline(R"(
import QtQuick
import Olvarin.Design
import Olvarin.Onboarding
import Olvarin.VoiceTests
Rectangle {
    id: root
    required property ImprovementSharing service
    property int backs: 0
    property int nexts: 0
    property bool askedWhenNext: false
    color: OlvarinTheme.window
    ImproveStep {
        objectName: "step"
        anchors.fill: parent
        sharing: root.service
        back: function() { root.backs++ }
        next: function() { root.askedWhenNext = root.service.asked; root.nexts++ }
    }
})",
                                       {{QStringLiteral("service"), QVariant::fromValue(&sharing)}},
                                       {800, 620});
    }

    QQuickItem* loadDone(const QString& shortcutLabel)
    {
        return newHarness().loadInline(R"(
import QtQuick
import Olvarin.Design
import Olvarin.Onboarding
Rectangle {
    id: root
    required property string label
    property int finished: 0
    color: OlvarinTheme.window
    DoneStep {
        objectName: "step"
        anchors.fill: parent
        shortcutLabel: root.label
        finish: function() { root.finished++ }
    }
})",
                                       {{QStringLiteral("label"), shortcutLabel}}, {800, 560});
    }

    // Captures the same file under a fresh UUID each time, so repeated calls give distinct takes.
    void holdPracticeTake()
    {
        sharing.capture(recording, QUuid::createUuid(), QStringLiteral("Practice"), QStringLiteral("heard"),
                        {});
    }

    // Sends two keys, Return and then Enter on the keypad, so a step that acts on both counts two
    // calls. Keys go to the window, and the forced focus is what routes them to the step.
    void pressReturn(QQuickItem* root)
    {
        child(root, "step")->forceActiveFocus();
        QTest::keyClick(&harness->window(), Qt::Key_Return);
        QTest::keyClick(&harness->window(), Qt::Key_Enter);
    }

    FakeInstalledApplications applications;
    QString recording;
    // A backend nobody answers: held takes are copied, answers recorded.
    ImprovementSharing sharing{settings, clock,
                               PolishService::backend(QUrl(QStringLiteral("http://127.0.0.1:9"))),
                               DeviceTokenFile(processRoot() + QStringLiteral("/token")),
                               ImprovementSharing::Places{processRoot() + QStringLiteral("/improve"),
                                                          processRoot() + QStringLiteral("/ledger.json")}};
};

// An item without a text property also gives an empty string.
QString textOf(QQuickItem* item)
{
    return item->property("text").toString();
}

} // namespace

// Runs four rounds, two languages by two looks. The explanation item is fetched once per round and
// read before and after the capture, so the text must change in place without a reload.
TEST_F(SharingSteps, ExplanationNamesThePracticeTakesOnlyWhenSomeAreHeld)
{
    for (const bool burmese : {false, true}) {
        for (const bool dark : {false, true}) {
            setBurmese(burmese);
            prefs.setDark(dark);
            const QString suffix =
                QStringLiteral("%1-%2").arg(burmese ? "my" : "en", dark ? "dark" : "light");
            QQuickItem* root = loadImprove();
            ASSERT_NE(root, nullptr);
            QQuickItem* explanation = child(root, "improveExplanation");
            EXPECT_EQ(textOf(explanation), burmese ? localization.tr(explanationShort) : explanationShort);
            harness->renderToPng(root, QStringLiteral("improve-step-%1").arg(suffix));

            holdPracticeTake();
            EXPECT_EQ(textOf(explanation), burmese ? localization.tr(explanationLong) : explanationLong);
            // In the Burmese rounds this proves that a translation exists, as tr must differ from
            // the English; in the English rounds it only asks for a text that is not empty.
            EXPECT_NE(localization.tr(explanationLong), burmese ? explanationLong : QString());
            harness->renderToPng(root, QStringLiteral("improve-step-held-%1").arg(suffix));
            // Refusing discards the held take, so the next round starts from the short text again.
            sharing.answer(false);
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(SharingSteps, ReturnNeverConsentsOnlyTheButtonsAnswer)
{
    holdPracticeTake();
    QQuickItem* root = loadImprove();
    ASSERT_NE(root, nullptr);
    pressReturn(root);
    EXPECT_EQ(root->property("nexts").toInt(), 0);
    EXPECT_FALSE(sharing.asked());
    EXPECT_EQ(sharing.heldCount(), 1);

    // Both answers are given on the same loaded step, no first and then yes, which is why nexts
    // ends at 2. The held take goes with the first answer.
    const std::tuple<const char*, bool> answers[] = {{"stepSecondary", false}, {"stepNext", true}};
    for (const auto& [button, share] : answers) {
        // Raises the button's signal by name, so no mouse position or layout matters.
        QMetaObject::invokeMethod(child(root, button), "clicked");
        EXPECT_TRUE(sharing.asked()) << button;
        EXPECT_EQ(sharing.enabled(), share) << button;
        EXPECT_EQ(sharing.heldCount(), 0);
        // The answer is recorded before the step changes.
        EXPECT_TRUE(root->property("askedWhenNext").toBool());
    }
    EXPECT_EQ(root->property("nexts").toInt(), 2);
    QMetaObject::invokeMethod(child(root, "stepBack"), "clicked");
    EXPECT_EQ(root->property("backs").toInt(), 1);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(SharingSteps, DoneStepShowsTheShortcutAndReturnFinishes)
{
    const char* labels[] = {"Fn", "Ctrl+Alt+D"};
    for (const bool burmese : {false, true}) {
        // Every round loads a new root, so finished starts at 0: the two keys bring it to 2 and
        // the button to 3.
        for (const char* label : labels) {
            setBurmese(burmese);
            prefs.setDark(burmese);
            QQuickItem* root = loadDone(QString::fromLatin1(label));
            ASSERT_NE(root, nullptr);
            QQuickItem* dictate = child(root, "dictateKey");
            EXPECT_EQ(dictate->property("label").toString(), QString::fromLatin1(label));
            // Let the strip type part of its first line.
            clock.advance(350ms + 55ms * 8);
            // The clock has moved 350 + 8 * 55 = 790 ms by now. The label goes into the name in
            // lower case, as in done-step-en-ctrl+alt+d.
            harness->renderToPng(root, QStringLiteral("done-step-%1-%2")
                                           .arg(burmese ? "my" : "en", QString::fromLatin1(label).toLower()));
            pressReturn(root);
            EXPECT_EQ(root->property("finished").toInt(), 2);
            QMetaObject::invokeMethod(child(root, "startUsing"), "clicked");
            EXPECT_EQ(root->property("finished").toInt(), 3);
        }
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(SharingSteps, StripShowsOneIconPerSpotAndTheCaretAlone)
{
    QQuickItem* root = loadDone(QStringLiteral("Fn"));
    ASSERT_NE(root, nullptr);
    // Three applications are installed, so the icons run from 0 to 2 and index 3 must be missing.
    EXPECT_NE(findItem(root, QStringLiteral("everywhereIcon2")), nullptr);
    EXPECT_EQ(findItem(root, QStringLiteral("everywhereIcon3")), nullptr);
    clock.advance(350ms + 55ms * 40 + 1300ms);
    // The second spot is active: its icon is full size and opaque.
    QQuickItem* second = child(root, "everywhereIcon1");
    // The clock jumped 350 + 2200 + 1300 = 3850 ms, but the opacity may still be on its way, so it
    // is polled for up to 3 seconds instead of read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->opacity() == 1.0; }, 3000));
    EXPECT_LT(child(root, "everywhereIcon0")->opacity(), 1.0);

    // The list is emptied before the step is loaded again, so the new strip has no application to
    // show and must fall back to the bare caret with an empty line.
    applications.installed.clear();
    prefs.setReduceMotion(true);
    root = loadDone(QStringLiteral("Fn"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(findItem(root, QStringLiteral("everywhereIcon0")), nullptr);
    EXPECT_FALSE(child(root, "everywherePill")->isVisible());
    EXPECT_TRUE(child(root, "everywhereCaret")->isVisible());
    EXPECT_EQ(textOf(child(root, "everywhereLine")), QString());
    harness->renderToPng(root, QStringLiteral("done-step-no-spots"));
    EXPECT_EQ(qmlWarningCount(), 0);
}
