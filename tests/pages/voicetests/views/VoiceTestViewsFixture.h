#pragma once

#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"
#include "session/SessionFakes.h"
#include "voicetests/StoreFixture.h"

#include "core/Uuid.h"
#include "pages/voicetests/GuidedPlaces.h"
#include "pages/voicetests/VoiceTestDesk.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audio/FakeTakePlayer.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/folders/FolderOpener.h"
#include "session/TestStoreAdapter.h"

#include <QDir>
#include <QTest>

namespace olvarin::test {

// The Voice tests page as the window builds it: the session controller on
// fakes over a real test store in the test's own folder, the interface
// formats, and the desk with a fake clipboard and folder opener.
class VoiceTestViews : public DesignFixture {
protected:
    VoiceTestViews()
        : root(processRoot() + QStringLiteral("/views-") + uuidText(newUuid()) +
               QStringLiteral("/TestRecordings")),
          session(true, {}, [this](SessionRig& rig) {
              auto made = std::make_unique<TestRecordings>(rig.clock, players, root);
              store = made.get();
              rig.testStore = std::make_unique<TestRecordingsAdapter>(std::move(made));
          })
    {
        // The fixture's settings file outlives a case run in the same process.
        for (const QString& key :
             {GuidedPlaces::trainingPackKey, GuidedPlaces::testIndexKey, GuidedPlaces::trainingIndexKey})
            settings.remove(key);
        QDir().mkpath(root);
        audio = writeTakeAudio(root + QStringLiteral("/../take.wav"));
    }
    ~VoiceTestViews() override { harness.reset(); }

    void prepare(QQmlEngine& engine) override
    {
        ViewServices::handTo(engine, {.formats = &formats, .permissions = &permissions, .voiceTests = &desk});
    }

    // The page filling a window of the given size, on the window's colour.
    QQuickItem* loadPage(QSize size = {980, 1400})
    {
        QQuickItem* frame = newHarness().loadInline(
            "import QtQuick\nimport Olvarin.Design\nimport Olvarin.VoiceTestsPage\n"
            "Rectangle {\n"
            "    color: OlvarinTheme.window\n"
            "    required property var session\n"
            "    required property var store\n"
            "    TestRecordingsView { anchors.fill: parent; model: parent.session; tests: parent.store }\n"
            "}\n",
            {{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.dictation.get())},
             {QStringLiteral("store"), QVariant::fromValue<QObject*>(store)}},
            size);
        page = frame ? child(frame, "testRecordingsView") : nullptr;
        return frame;
    }

    // Which of the take controls' four states shows, and the title of its button.
    std::pair<QString, QString> takeControls() const
    {
        const std::pair<const char*, const char*> states[] = {{"recordingState", "finishButton"},
                                                              {"saveFailedState", "retrySaving"},
                                                              {"busyState", "busyCancel"},
                                                              {"readyState", "recordButton"}};
        for (const auto& [state, button] : states) {
            QQuickItem* shown = findItem(page, QString::fromLatin1(state));
            if (shown && shown->isVisible())
                return {QString::fromLatin1(state),
                        findItem(shown, QString::fromLatin1(button))->property("title").toString()};
        }
        return {};
    }

    QUuid saveTake(const std::optional<RecordingPrompt>& prompt, double duration = 4.24)
    {
        const std::optional<QUuid> id = store->save(audio, session.clock.now(), duration, prompt);
        EXPECT_TRUE(id);
        session.clock.advance(std::chrono::minutes(3));
        return id.value_or(QUuid());
    }
    TestResult result(const QString& model, std::optional<QString> text, double seconds = 1.25)
    {
        TestResult made;
        made.model = model;
        made.text = std::move(text);
        if (!made.text)
            made.error = QStringLiteral("The comparison server stopped answering.");
        made.seconds = seconds;
        made.createdAt = ReferenceDate::fromDateTime(session.clock.now());
        return made;
    }

    // Renders in both languages and both schemes, named name-en-light and so
    // on; prepare builds the page's state after each load. With popups the
    // whole window is drawn, with the overlay that holds them.
    void renderAll(const QString& name, const std::function<void()>& prepare, QSize size = {980, 1400},
                   bool popups = false)
    {
        for (const bool burmese : {false, true}) {
            for (const bool dark : {false, true}) {
                prefs.setDark(dark);
                setBurmese(burmese);
                QQuickItem* frame = loadPage(size);
                ASSERT_TRUE(frame);
                prepare();
                // The page's arrivals play out first.
                playAnimations(500);
                harness->renderToPng(
                    popups ? frame->window()->contentItem() : frame,
                    QStringLiteral("%1-%2-%3").arg(name, burmese ? "my" : "en", dark ? "dark" : "light"));
            }
        }
    }

    QString root;
    QString audio;
    FakeTakePlayerFactory players;
    TestRecordings* store = nullptr;
    SessionRig session;
    pages::InterfaceFormats formats{localization, session.clock, QStringLiteral("en_US")};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
    FakeFolderOpener folders;
    GuidedPlaces places{settings};
    VoiceTestDesk desk{session.clipboard, folders, session.clock, places};
    QQuickItem* page = nullptr;
};

} // namespace olvarin::test
