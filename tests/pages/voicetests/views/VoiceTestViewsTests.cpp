// The Voice tests page drawn over the session and a real store: what it hands
// the session, which rows keep their state while the store changes, the
// reference editor's writes, and renders of its modes.
#include "VoiceTestViewsFixture.h"

#include <QQmlProperty>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// Loads the page over a store filled with takes, works its controls by object name, then checks
// the store, the session, the clipboard or where items stand on screen. Most input is an invoked
// signal or a set property; real mouse and key events are sent where hover or focus matters.
// loadPage sets the page pointer anew, so a case that loads several times must look its items up
// again. Changes that come late need their own wait: settle for deleted views, drawNextFrame for
// layout, playAnimations or qWaitFor for motion.
const QString small = QStringLiteral("Qir 0.6B Q8");
const QString large = QStringLiteral("Qir 1.7B Q8");

// Walks the item tree depth first and does not look inside a row it has found. The answer holds
// only the rows built at that moment, in child order, so it must be asked for again after
// scrolling or after the store changes.
QList<QQuickItem*> rowsOf(QQuickItem* page)
{
    QList<QQuickItem*> rows;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* each : item->childItems()) {
            if (each->objectName() == QLatin1String("testRecordingRow"))
                rows << each;
            else
                walk(each);
        }
    };
    walk(page);
    return rows;
}

// Views that went away are deleted on the next turn of the event loop.
void settle()
{
    // processEvents alone may leave deferred deletions waiting when no event loop is running, so
    // they are sent by type first. The second call then handles whatever else is queued, including
    // events the deletions caused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// No selection becomes an empty string, so one comparison can check both a prompt's id and its
// absence without dereferencing an empty value.
QString selectedPrompt(Dictation& dictation)
{
    return dictation.guidedSelection() ? dictation.guidedSelection()->id : QString();
}

// The session outlives the page, so a selection the page leaves behind would stay in force. The
// case therefore checks the selection after hiding the recorder, after showing it again, after
// moving on, and after the whole window is gone.
TEST_F(VoiceTestViews, TheGuidedRecorderHandsItsPromptToTheSessionWhileShown)
{
    ASSERT_TRUE(loadPage());
    EXPECT_TRUE(page->property("guided").toBool());
    EXPECT_TRUE(page->property("formatting").toBool());
    // The fixture's constructor removes the stored prompt index, which is why the page starts at
    // the first prompt here whatever an earlier case stored.
    EXPECT_EQ(selectedPrompt(*session.dictation), QStringLiteral("training-my-v1-normal-1"));

    page->setProperty("guided", false);
    settle();
    EXPECT_EQ(selectedPrompt(*session.dictation), QString());
    page->setProperty("guided", true);
    settle();
    EXPECT_EQ(selectedPrompt(*session.dictation), QStringLiteral("training-my-v1-normal-1"));

    QQuickItem* next = child(page, "nextPrompt");
    ASSERT_TRUE(next);
    // Invoking the signal skips the pointer, so the press does not depend on where the button
    // stands or on a finished layout.
    QMetaObject::invokeMethod(next, "clicked");
    EXPECT_EQ(selectedPrompt(*session.dictation), QStringLiteral("training-my-v1-normal-2"));
    // The stored index counts from 0 while the ids count from 1: index 1 belongs to the prompt
    // ending in normal-2, and to element 1 of the list used below.
    EXPECT_EQ(settings.integer(GuidedPlaces::trainingIndexKey), 1);
    // The new prompt comes in and ends fully drawn.
    QQuickItem* text = child(page, "promptText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), RecordingPrompt::trainingBurmese()[1].text);
    // The arrival moves and fades an item two levels above the text. A change in how the prompt is
    // nested in the page breaks this lookup.
    QQuickItem* holder = text->parentItem()->parentItem();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !child(page, "promptArea")->property("running").toBool(); }, 3000));
    EXPECT_EQ(holder->opacity(), 1);
    EXPECT_EQ(holder->y(), 0);

    // Destroys the page while the session lives on; the selection has to go with it.
    harness.reset();
    EXPECT_EQ(selectedPrompt(*session.dictation), QString());
}

TEST_F(VoiceTestViews, AGuidedTakeRunsThroughTheTakeControls)
{
    // Keeps the engine's answer open until the case resolves it. Without this the busy state could
    // be over before the controls are looked at.
    session.engine->holdTranscriptions = true;
    ASSERT_TRUE(loadPage());
    using State = std::pair<QString, QString>;
    EXPECT_EQ(takeControls(), State("readyState", "Record"));

    QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
    EXPECT_EQ(takeControls(), State("recordingState", "Finish"));
    EXPECT_EQ(child(page, "takeClock")->property("text").toString(), QStringLiteral("0:00"));
    // The fake recorder's time is set by hand, so the take gets a running time without the case
    // waiting for it.
    session.recorder()->time = 2.5;
    QMetaObject::invokeMethod(child(page, "finishButton"), "clicked");
    ASSERT_EQ(store->recordings().size(), 1u);
    // A copy, so the checks on it do not depend on the store's own list staying unchanged.
    const TestRecording saved = store->recordings().front();
    // Has to stop the case when it fails, because the next line dereferences the prompt.
    ASSERT_TRUE(saved.prompt);
    EXPECT_EQ(saved.prompt->id, QStringLiteral("training-my-v1-normal-1"));
    EXPECT_EQ(saved.datasetSplit, RecordingSplit::training);
    EXPECT_EQ(takeControls(), State("busyState", "Skip transcription"));
    ASSERT_TRUE(child(page, "guided-review"));

    // Resolving the held answer ends the busy state. The checks follow without a wait, so the text
    // has to reach both the store and the controls before this call returns.
    session.engine->transcriptions.back().answer.resolve(QStringLiteral("မင်္ဂလာပါ"));
    // The same ready state now has another title: "Record" before the prompt had a take, "Record
    // again" once it has one.
    EXPECT_EQ(takeControls(), State("readyState", "Record again"));
    EXPECT_EQ(store->recordings().front().originalTranscript, QStringLiteral("မင်္ဂလာပါ"));
    EXPECT_TRUE(child(page, "useRecognized")->isVisible());

    // A cancelled take adds nothing.
    QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
    EXPECT_EQ(takeControls().first, QStringLiteral("recordingState"));
    QMetaObject::invokeMethod(child(page, "cancelTake"), "clicked");
    EXPECT_EQ(takeControls(), State("readyState", "Record again"));
    EXPECT_EQ(store->recordings().size(), 1u);
}

// While a guided take records, the session's Return finishes it (saved with its
// prompt) and Escape cancels it (nothing saved); the controls follow.
TEST_F(VoiceTestViews, ReturnFinishesAGuidedTakeAndEscapeCancelsIt)
{
    session.engine->holdTranscriptions = true;
    ASSERT_TRUE(loadPage());
    FakeShortcut& keys = *session.shortcut;
    // The flag is optional, and comparing with true accepts both "not set yet" and "set to false".
    // After a take the checks are stricter and want an explicit false.
    EXPECT_NE(keys.finish, std::optional<bool>(true));

    QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
    ASSERT_EQ(takeControls().first, QStringLiteral("recordingState"));
    EXPECT_EQ(keys.finish, std::optional<bool>(true));
    EXPECT_EQ(keys.escape, std::optional<bool>(true));
    // Calls what the session registered for the key directly, so no key event or window focus is
    // involved.
    keys.callbacks.finish();
    ASSERT_EQ(store->recordings().size(), 1u);
    ASSERT_TRUE(store->recordings().front().prompt);
    EXPECT_EQ(store->recordings().front().prompt->id, QStringLiteral("training-my-v1-normal-1"));
    EXPECT_EQ(takeControls(),
              std::make_pair(QStringLiteral("busyState"), QStringLiteral("Skip transcription")));
    EXPECT_EQ(keys.finish, std::optional<bool>(false)) << "Return is only taken while a take records";
    session.engine->transcriptions.back().answer.resolve(QStringLiteral("မင်္ဂလာပါ"));
    EXPECT_EQ(takeControls(), std::make_pair(QStringLiteral("readyState"), QStringLiteral("Record again")));
    // Return is given back as soon as recording ends, while Escape is checked only after the
    // transcription has been answered.
    EXPECT_EQ(keys.escape, std::optional<bool>(false));

    QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
    ASSERT_EQ(takeControls().first, QStringLiteral("recordingState"));
    // Escape is tried on a second recording, with one take already saved, so the count has to stay
    // at 1 and the button has to return to "Record again".
    keys.callbacks.escape();
    EXPECT_EQ(takeControls(), std::make_pair(QStringLiteral("readyState"), QStringLiteral("Record again")));
    EXPECT_EQ(store->recordings().size(), 1u);
    EXPECT_EQ(keys.finish, std::optional<bool>(false));
}

// Starts with an empty store and saves a take only after the page is loaded, so the controls have
// to follow the store by themselves. Neither half reloads the page.
TEST_F(VoiceTestViews, WithoutTakesOnlyTheSaveSwitchCanBeUsed)
{
    ASSERT_TRUE(loadPage());
    page->setProperty("guided", false);
    EXPECT_TRUE(child(page, "noTakes")->isVisible());
    EXPECT_FALSE(child(page, "compareButton")->isEnabled());
    EXPECT_FALSE(child(page, "folderButton")->isEnabled());
    EXPECT_TRUE(child(page, "saveSwitch")->isEnabled());

    saveTake(std::nullopt);
    EXPECT_FALSE(child(page, "noTakes")->isVisible());
    EXPECT_TRUE(child(page, "compareButton")->isEnabled());
    QMetaObject::invokeMethod(child(page, "folderButton"), "clicked");
    // The fake opener records what it was asked to open. Comparing the whole list also shows that
    // one press opened one folder.
    EXPECT_EQ(folders.opened, QStringList{store->directory()});
}

// Another take is added above the edited one and removed again, so the edited row goes from index
// 1 to 2 and back to 1. Its item and its unsaved draft have to survive both moves.
TEST_F(VoiceTestViews, AnOpenReferenceEditorSurvivesChangesOfTheStore)
{
    const QUuid older = saveTake(std::nullopt);
    saveTake(std::nullopt);
    ASSERT_TRUE(loadPage());
    page->setProperty("guided", false);
    page->setProperty("formatting", false);
    QList<QQuickItem*> rows = rowsOf(page);
    ASSERT_EQ(rows.size(), 2);
    // The list runs newest first, so the older of the two takes is row 1.
    QQuickItem* row = rows[1];
    ASSERT_EQ(row->property("sampleId").toString(), uuidText(older));
    QMetaObject::invokeMethod(child(row, "referenceButton"), "clicked");
    ASSERT_TRUE(row->property("editing").toBool());
    child(row, "draftArea")->setProperty("text", QStringLiteral("ငါး ကောင်"));

    // A new take, a changed take and a removed take: the row stays as it was.
    const QUuid newest = saveTake(std::nullopt);
    store->setOriginal(older, QStringLiteral("ငါး"));
    store->deleteTake(newest);
    rows = rowsOf(page);
    ASSERT_EQ(rows.size(), 2);
    // Compares pointers, not contents: a rebuilt row for the same take would show the same id but
    // would have lost its editor and draft.
    EXPECT_EQ(rows[1], row);
    EXPECT_TRUE(row->property("editing").toBool());
    EXPECT_EQ(child(row, "draftArea")->property("text").toString(), QStringLiteral("ငါး ကောင်"));

    QMetaObject::invokeMethod(child(row, "saveReference"), "clicked");
    EXPECT_FALSE(row->property("editing").toBool());
    // The draft reaches the store only through the save button here. Index 1 is the older take
    // again, because the newest one was deleted.
    EXPECT_EQ(store->recordings()[1].reference, QStringLiteral("ငါး ကောင်"));
}

// Only the rows near the view are built; scrolling builds the others, and a
// row with an open editor keeps it, with what was typed, while scrolled away.
TEST_F(VoiceTestViews, ALongListBuildsTheRowsInViewAndKeepsAnOpenEditor)
{
    // Sixty repeats make a row tall, so that few of the 40 rows fit into the 900 high window.
    const QString longText = QString(QStringLiteral("ဒီနေ့ meeting ကို 3 pm ပြောင်းမယ် ")).repeated(60);
    for (int take = 0; take < 40; ++take) {
        const QUuid id = saveTake(std::nullopt);
        store->addResult(id, result(small, longText));
        store->addResult(id, result(large, longText));
    }
    ASSERT_TRUE(loadPage({980, 900}));
    page->setProperty("guided", false);
    page->setProperty("formatting", false);
    // The list builds rows as it lays out, so they may not be there right after loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rowsOf(page).isEmpty(); }));
    QList<QQuickItem*> rows = rowsOf(page);
    // Far below the 40 takes, which shows that rows out of view were not built.
    EXPECT_LT(rows.size(), 10);
    QQuickItem* first = rows.front();
    const QString firstId = first->property("sampleId").toString();
    EXPECT_EQ(firstId, store->recordings().front().idText());
    QMetaObject::invokeMethod(child(first, "referenceButton"), "clicked");
    child(first, "draftArea")->setProperty("text", QStringLiteral("ငါး ကောင်"));

    QQuickItem* list = child(page, "testsScroll");
    auto scrollTo = [&](qreal y) {
        list->setProperty("contentY", y);
        // The list makes the rows that come into view as it lays out.
        EXPECT_TRUE(drawNextFrame(harness->window()));
    };
    // Scrolls in steps of 600 instead of jumping, because a list view only estimates the height of
    // rows it has not built, and its origin and end can shift as it learns more. Both are read
    // again at each step. The limit of 200 steps ends the loop if the end is not reached.
    for (int step = 1; step <= 200 && !list->property("atYEnd").toBool(); ++step)
        scrollTo(list->property("originY").toReal() + step * 600);
    ASSERT_TRUE(list->property("atYEnd").toBool());
    rows = rowsOf(page);
    QStringList built;
    for (QQuickItem* row : rows)
        built << row->property("sampleId").toString();
    EXPECT_TRUE(built.contains(store->recordings().back().idText()));
    // The first take is far out of view by now, so its row exists only because its editor is open.
    // The limit below is a little wider than before to leave room for it.
    EXPECT_TRUE(built.contains(firstId));
    EXPECT_LT(rows.size(), 12);

    scrollTo(list->property("originY").toReal());
    // Back at the top it has to be the same item as before, with the typed text still in it.
    EXPECT_EQ(rowsOf(page).front(), first);
    EXPECT_TRUE(first->property("editing").toBool());
    EXPECT_EQ(child(first, "draftArea")->property("text").toString(), QStringLiteral("ငါး ကောင်"));
}

// Sets three growing texts as typing would and reads the store after each. The draft has to be
// written at once, and writing it must not make the page replace the editor, which would cost the
// user the focus and the cursor.
TEST_F(VoiceTestViews, EveryKeystrokeInTheGuidedEditorIsWrittenByOneEditor)
{
    // The page opens on the first prompt, so a take of that prompt is the one its review card
    // shows.
    const RecordingPrompt prompt = RecordingPrompt::trainingBurmese().front();
    const QUuid take = saveTake(prompt);
    ASSERT_TRUE(loadPage());
    QQuickItem* area = child(page, "draftArea");
    ASSERT_TRUE(area);
    for (const QString& typed : {QStringLiteral("မ"), QStringLiteral("မင်္ဂ"), QStringLiteral("မင်္ဂလာ")}) {
        area->setProperty("text", typed);
        EXPECT_EQ(child(page, "draftArea"), area) << "the editor was rebuilt";
        const auto& saved = store->recordings().front();
        ASSERT_EQ(saved.id, take);
        EXPECT_EQ(saved.referenceDraft, typed);
    }
    // A written draft is not yet a reference: the badge still asks for a review, and only the
    // button below turns the last typed text into the take's reference.
    EXPECT_EQ(child(page, "reviewBadge")->property("text").toString(), QStringLiteral("Needs review"));
    QMetaObject::invokeMethod(child(page, "saveReview"), "clicked");
    EXPECT_EQ(child(page, "reviewBadge")->property("text").toString(), QStringLiteral("Reviewed"));
    EXPECT_EQ(store->recordings().front().reference, QStringLiteral("မင်္ဂလာ"));
}

// Picking an earlier, reviewed take shows its check beside "Reviewed", not
// over it.
TEST_F(VoiceTestViews, AfterPickingAReviewedTakeItsCheckStandsBesideTheWord)
{
    const RecordingPrompt prompt = RecordingPrompt::trainingBurmese().front();
    // The reviewed take is saved before the other one, so picking it means going back to an
    // earlier take.
    const QUuid reviewed = saveTake(prompt);
    store->reviewReference(reviewed, QStringLiteral("မင်္ဂလာပါ"));
    saveTake(prompt);
    ASSERT_TRUE(loadPage());
    settle();
    QQuickItem* picker = child(page, "takePicker");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->isVisible());
    bool picked = false;
    // Tries both rows of the picker and does not rely on which of them holds the reviewed take.
    for (int row = 0; row < 2 && !picked; ++row) {
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, row));
        settle();
        picked = child(page, "reviewBadge")->property("text").toString() == QStringLiteral("Reviewed");
    }
    ASSERT_TRUE(picked) << "no row of the picker shows the reviewed take";
    QQuickItem* check = child(page, "reviewedCheck");
    QQuickItem* badge = child(page, "reviewBadge");
    EXPECT_EQ(check->opacity(), 1);
    // Both edges are in scene coordinates: the check's right edge must not lie beyond the badge's
    // left edge. A check ending at 210 beside a word starting at 214 passes.
    EXPECT_LE(check->mapToScene(QPointF(check->width(), 0)).x(), badge->mapToScene(QPointF(0, 0)).x())
        << "the check is drawn over the word";
}

// In guided mode a new prompt brings the recorder to the top at once, and a
// newly saved take brings its review card to the top.
TEST_F(VoiceTestViews, GuidedChangesScrollThePage)
{
    // A window only 320 high, so that the page has something to scroll.
    ASSERT_TRUE(loadPage({980, 320}));
    QQuickItem* list = child(page, "testsScroll");
    ASSERT_TRUE(list);
    // Gives an item's top relative to the list's view: 0 is the upper edge, less is scrolled past
    // it, more is further down. An item that is not found gives -1000, far outside the tolerance
    // of the checks around 0.
    const auto topOf = [&](const char* name) {
        QQuickItem* item = child(page, name);
        return item ? item->mapToItem(list, QPointF(0, 0)).y() : qreal(-1000);
    };
    // The last position is origin plus content height minus the list's height. With origin 0,
    // content of 1000 and a list of 300 that is 700.
    const auto scrollToEnd = [&] {
        list->setProperty("contentY", list->property("originY").toReal() +
                                          list->property("contentHeight").toReal() - list->height());
        EXPECT_TRUE(list->property("atYEnd").toBool());
    };

    scrollToEnd();
    EXPECT_LT(topOf("guided-top"), -1);
    // Checked with no wait or drawn frame in between, so the page has to jump here and may not
    // glide.
    QMetaObject::invokeMethod(child(page, "nextPrompt"), "clicked");
    EXPECT_NEAR(topOf("guided-top"), 0, 1) << "without animation";

    QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
    QMetaObject::invokeMethod(child(page, "finishButton"), "clicked");
    ASSERT_EQ(store->recordings().size(), 1u);
    ASSERT_TRUE(child(page, "guided-review"));
    // Right after the save the card is still below the top, and the wait that follows lets it
    // travel there. Arriving at once would fail this line.
    EXPECT_GT(topOf("guided-review"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(topOf("guided-review")) < 1; }, 10000))
        << "the review card stayed at " << topOf("guided-review");
}

// A notice appearing above what the user looks at, or types into, leaves it
// where it is on screen; so does typing that makes the editor grow.
TEST_F(VoiceTestViews, WhatIsInViewStaysWhileANoticeAppearsAboveIt)
{
    struct Case {
        const char* name;
        bool guided;
        // Typing into the reference editor, or only reading a row.
        bool typing;
    };
    const Case cases[] = {
        {"guided editor, typing", true, true},
        {"take row, reading", false, false},
        {"take row editor, typing", false, true},
    };
    // The takes carry the first prompt so that they serve both modes: the guided card shows one of
    // them, and the comparison list shows them as rows.
    const RecordingPrompt prompt = RecordingPrompt::trainingBurmese().front();
    for (int take = 0; take < 3; ++take)
        saveTake(prompt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store and its last error are shared by the three cases, so it is read again before
        // each page is loaded.
        store->reload();
        ASSERT_TRUE(loadPage({1060, 500}));
        page->setProperty("guided", c.guided);
        page->setProperty("formatting", false);
        ASSERT_TRUE(drawNextFrame(harness->window()));
        QQuickItem* watched = nullptr;
        if (c.guided) {
            watched = child(page, "draftArea");
        } else {
            const QList<QQuickItem*> rows = rowsOf(page);
            ASSERT_GE(rows.size(), 2);
            watched = rows[1];
            if (c.typing) {
                QMetaObject::invokeMethod(child(watched, "referenceButton"), "clicked");
                watched = child(watched, "draftArea");
            }
        }
        ASSERT_TRUE(watched);
        QQuickItem* list = child(page, "testsScroll");
        // Puts the watched item 150 below the list's top, but not past the end of the content.
        // From contentY 0, an item at 400 gives 250, and if the content ends at 200 it stays at
        // 200.
        const qreal end = list->property("contentHeight").toReal() - list->height();
        list->setProperty("contentY", std::min(end, list->property("contentY").toReal() +
                                                        watched->mapToItem(list, QPointF(0, 0)).y() - 150));
        // Only the typing cases take the focus, so the reading case shows that a row keeps its
        // place without it.
        if (c.typing)
            watched->forceActiveFocus();
        ASSERT_TRUE(drawNextFrame(harness->window()));
        const qreal before = watched->mapToScene(QPointF(0, 0)).y();
        // The target is 150, and the end of the content may have changed it. Outside 40 to 300 the
        // item would stand too near an edge of the 500 high window for the case to mean anything.
        ASSERT_GT(before, 40) << "the page could not be scrolled there";
        ASSERT_LT(before, 300) << "the page could not be scrolled there";

        // When reading, the text is ignored and only the position is checked. The comparison is
        // with the place measured once above, so small shifts cannot add up unnoticed over several
        // calls.
        const auto typeAndLook = [&](const QString& text) {
            if (c.typing)
                watched->setProperty("text", text);
            playAnimations(60);
            EXPECT_TRUE(drawNextFrame(harness->window()));
            EXPECT_NEAR(watched->mapToScene(QPointF(0, 0)).y(), before, 1);
        };
        typeAndLook(QStringLiteral("မင်္ဂ"));
        // An audio file that does not exist makes the save fail, which leaves an error in the
        // store, and that error brings up the notice.
        EXPECT_FALSE(store->save(root + QStringLiteral("/../no-such.wav"), session.clock.now(), 1, prompt));
        ASSERT_FALSE(store->error().isEmpty());
        // The two modes show the store's error in different items.
        QQuickItem* notice = child(page, c.guided ? "storeError" : "comparisonError");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 3000));
        // The notice's arrival plays to its end before the field is looked at again.
        playAnimations(300);
        EXPECT_NEAR(watched->mapToScene(QPointF(0, 0)).y(), before, 1) << "when the notice appeared";
        // A draft the guided editor writes clears the notice again.
        if (!c.guided) {
            typeAndLook(QStringLiteral("မင်္ဂလာ"));
            // The long text wraps over many lines, so the editor grows while its top has to stay
            // where it is.
            typeAndLook(QStringLiteral("မင်္ဂလာပါ ") +
                        QString(QStringLiteral("ဒီနေ့ meeting ရှိတယ် ")).repeated(12));
        }
    }
}

// A take's card ends just below its last text at the widths a window is
// usually given, with the raw and polished pairs as with the models' results.
TEST_F(VoiceTestViews, ATakesCardEndsBelowItsLastText)
{
    const QUuid take = saveTake(std::nullopt, 3.02);
    store->setOriginal(take, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်"));
    store->reviewReference(take, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်"));
    store->addResult(take, result(small, QStringLiteral("ဒီနေ့ မိုးရွာတယ်")));
    store->addResult(take, result(large, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်")));
    // A comparison whose transcription failed: result fills in an error when it gets no text.
    // Beside the polished one below, the card then holds pairs of unequal height.
    FormattingTestResult failed;
    failed.raw = result(small, std::nullopt);
    failed.createdAt = ReferenceDate::fromDateTime(session.clock.now());
    store->addFormattingResult(take, failed);
    FormattingTestResult polished;
    polished.raw = result(large, QStringLiteral("meeting at 3 pm ကို ပြောင်းမယ်"), 1.5);
    // Repeated to give the polished text more to wrap than the raw one.
    polished.text = QStringLiteral("Meeting at 3 PM ကို ပြောင်းမယ်။ ").repeated(3);
    polished.formattingSeconds = 0.42;
    polished.createdAt = ReferenceDate::fromDateTime(session.clock.now());
    store->addFormattingResult(take, polished);

    // Two languages, three widths and two modes make twelve layouts, each on a newly loaded page.
    for (const bool burmese : {false, true}) {
        setBurmese(burmese);
        for (const int width : {980, 1060, 1270}) {
            for (const bool formatting : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << (burmese ? "my " : "en ") << width << (formatting ? " polish" : " models"));
                QQuickItem* frame = loadPage({980, 1400});
                ASSERT_TRUE(frame);
                page->setProperty("guided", false);
                page->setProperty("formatting", formatting);
                ASSERT_TRUE(drawNextFrame(harness->window()));
                // The window widened after the row was laid out.
                frame->window()->resize(width, 1400);
                // The frame is widened along with the window, so the row is laid out at the width
                // under test.
                frame->setWidth(width);
                ASSERT_TRUE(drawNextFrame(harness->window()));
                const QList<QQuickItem*> rows = rowsOf(page);
                ASSERT_EQ(rows.size(), 1);
                QQuickItem* row = rows.front();
                // Collects the lowest end of any shown text in the row, in the row's own
                // coordinates.
                qreal lowest = 0;
                std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                    for (QQuickItem* each : item->childItems()) {
                        // Skips the whole subtree, because text inside a hidden or fully faded
                        // item takes no part in what the user sees as the card's last line.
                        if (!each->isVisible() || each->opacity() == 0)
                            continue;
                        // Where its laid-out lines end, which may be above the
                        // item's own bottom.
                        if (each->inherits("QQuickText") || each->inherits("QQuickTextEdit"))
                            lowest = std::max(
                                lowest,
                                each->mapToItem(row, QPointF(0, each->property("topPadding").toReal() +
                                                                    each->property("contentHeight").toReal()))
                                    .y());
                        walk(each);
                    }
                };
                walk(row);
                // 18 of padding, and a Burmese line's leading below its glyphs.
                EXPECT_NEAR(row->height() - lowest, 20, 4) << "the card is " << row->height() << " tall";
            }
        }
    }
}

// A result's copy button puts its text on the clipboard; the check shows for
// its time and then fades away instead of vanishing.
TEST_F(VoiceTestViews, ACopiedResultIsConfirmedByACheckThatFadesAway)
{
    const QUuid take = saveTake(std::nullopt);
    store->addResult(take, result(large, QStringLiteral("ဒီနေ့ meeting ရှိတယ်")));
    ASSERT_TRUE(loadPage());
    page->setProperty("guided", false);
    page->setProperty("formatting", false);
    settle();
    const QList<QQuickItem*> rows = rowsOf(page);
    ASSERT_EQ(rows.size(), 1);
    // The column of the model not run yet holds a hidden one.
    QQuickItem* copy = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* each : item->childItems()) {
            // Only a visible button counts, since the hidden one has the same object name.
            if (each->objectName() == QLatin1String("copyButton") && each->isVisible())
                copy = each;
            walk(each);
        }
    };
    walk(rows.front());
    ASSERT_TRUE(copy);
    // The check does not exist until something is copied, so finding the item at all is the sign
    // that it shows.
    EXPECT_FALSE(findItem(copy, QStringLiteral("copyCheck")));

    QMetaObject::invokeMethod(copy, "clicked");
    EXPECT_EQ(session.clipboard.text(), QStringLiteral("ဒီနေ့ meeting ရှိတယ်"));
    EXPECT_TRUE(copy->property("copied").toBool());
    EXPECT_TRUE(findItem(copy, QStringLiteral("copyCheck")));

    // The copied state ends by the session's clock, which is moved by hand, but the fade does not.
    // The check is therefore still there on the next lines, and its end needs a real wait.
    session.clock.advance(std::chrono::milliseconds(1600));
    EXPECT_FALSE(copy->property("copied").toBool());
    EXPECT_TRUE(findItem(copy, QStringLiteral("copyCheck"))) << "the check fades before it goes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !findItem(copy, QStringLiteral("copyCheck")); }, 10000));
}

// The raw and polished texts of a pair each have a copy button that copies
// that text, and both can be selected for copying by hand.
TEST_F(VoiceTestViews, ThePairsCopyTheirOwnTextsAndTheTakeTextsCanBeSelected)
{
    const QUuid take = saveTake(std::nullopt);
    store->setOriginal(take, QStringLiteral("meeting at 3 pm ကို ပြောင်းမယ်"));
    store->reviewReference(take, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်"));
    FormattingTestResult polished;
    polished.raw = result(large, QStringLiteral("meeting at 3 pm ကို ပြောင်းမယ်"), 1.5);
    polished.text = QStringLiteral("Meeting at 3 PM ကို ပြောင်းမယ်။");
    polished.formattingSeconds = 0.42;
    polished.createdAt = ReferenceDate::fromDateTime(session.clock.now());
    store->addFormattingResult(take, polished);
    ASSERT_TRUE(loadPage());
    page->setProperty("guided", false);
    settle();
    const QList<QQuickItem*> rows = rowsOf(page);
    ASSERT_EQ(rows.size(), 1);

    // Collected in tree order, with the raw text's button before the polished one's. The expected
    // texts below rely on that order.
    QList<QQuickItem*> copies;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* each : item->childItems()) {
            if (each->objectName() == QLatin1String("copyButton") && each->isVisible())
                copies.append(each);
            walk(each);
        }
    };
    walk(rows.front());
    ASSERT_EQ(copies.size(), 2) << "one under the raw text, one under the polished text";
    // The two texts differ in case and in the final mark, so a button that copied its neighbour's
    // text would be noticed.
    const QString expected[] = {*polished.raw.text, *polished.text};
    for (int i = 0; i < 2; ++i) {
        QMetaObject::invokeMethod(copies[i], "clicked");
        EXPECT_EQ(session.clipboard.text(), expected[i]);
        EXPECT_TRUE(copies[i]->property("copied").toBool());
    }

    for (const char* name : {"rawText", "polishedText"}) {
        SCOPED_TRACE(name);
        // The shown one: the pair of the model not compared holds hidden ones.
        QQuickItem* text = nullptr;
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            for (QQuickItem* each : item->childItems()) {
                if (!text && each->objectName() == QLatin1String(name) && each->isVisible())
                    text = each;
                find(each);
            }
        };
        find(rows.front());
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->property("selectByMouse").toBool());
        // Selecting all and comparing with the item's text shows that the selection works. The
        // check for a non-empty selection is needed because two empty strings would also be equal.
        QMetaObject::invokeMethod(text, "selectAll");
        EXPECT_EQ(text->property("selectedText").toString(), text->property("text").toString());
        EXPECT_FALSE(text->property("selectedText").toString().isEmpty());
    }
}

// The pointer resting on a button of the page shows the house tip (the ink
// capsule of the other pages) with what the button does.
TEST_F(VoiceTestViews, ButtonsShowTheHouseTipWhereThePointerRests)
{
    const QUuid take = saveTake(std::nullopt);
    store->addResult(take, result(large, QStringLiteral("ဒီနေ့ meeting ရှိတယ်")));
    struct Case {
        const char* control;
        bool guided;
        const char* tip;
    };
    const Case cases[] = {
        {"previousPrompt", true, "Previous"},  {"nextPrompt", true, "Next"},
        {"packInfo", true, "How this works"},  {"folderButton", false, "Show test folder"},
        {"kindInfo", false, "How this works"}, {"playButton", false, "Play"},
        {"deleteButton", false, "Delete"},     {"copyButton", false, "Copy"},
    };
    // Away from the first prompt, so that both arrows can be used.
    settings.setValue(GuidedPlaces::trainingIndexKey, 2);
    // Loads a new page for each control, so a tip left open by the previous case cannot be taken
    // for this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(loadPage({980, 900}));
        page->setProperty("guided", c.guided);
        page->setProperty("formatting", false);
        settle();
        // The page's arrivals play out before the pointer comes.
        playAnimations(400);
        QQuickItem* control = nullptr;
        // Keeps the first visible match, as several items can share an object name and some of
        // them are hidden.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* each : item->childItems()) {
                if (!control && each->objectName() == QLatin1String(c.control) && each->isVisible())
                    control = each;
                walk(each);
            }
        };
        walk(page);
        ASSERT_TRUE(control);
        QQuickWindow* window = control->window();
        // Goes to the corner first, so that the next move really enters the control even if the
        // pointer already rested there.
        QTest::mouseMove(window, QPoint(1, 1));
        QTest::mouseMove(window,
                         control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
        QObject* bubble = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Looks below the control for a tip that already has its bubble and returns null
                // until there is one. The search is repeated on each poll, because the bubble may
                // be made only once the pointer has rested.
                std::function<QObject*(QQuickItem*)> tipOf = [&](QQuickItem* item) -> QObject* {
                    for (QQuickItem* each : item->childItems()) {
                        if (each->objectName() == QLatin1String("hoverTip")) {
                            if (auto* shown = each->property("bubble").value<QObject*>())
                                return shown;
                        }
                        if (QObject* found = tipOf(each))
                            return found;
                    }
                    return nullptr;
                };
                bubble = tipOf(control);
                return bubble && bubble->property("opened").toBool();
            },
            3000))
            << "the house tip shows";
        // The text is read from the bubble's content item, which is reached through the property
        // and not through the page's items.
        EXPECT_EQ(bubble->property("contentItem").value<QQuickItem*>()->property("text").toString(),
                  QLatin1String(c.tip));
    }
}

// Height stands for wrapping here: in a column fixed at 300 the text has to be taller than 4 * 13
// = 52, so it fills several lines, and nothing of it may be cut off. A second press closes the
// explanation.
TEST_F(VoiceTestViews, ALongExplanationWrapsInItsColumn)
{
    ASSERT_TRUE(loadPage());
    QQuickItem* info = child(page, "packInfo");
    ASSERT_TRUE(info);
    QMetaObject::invokeMethod(info, "clicked");
    EXPECT_TRUE(info->property("shown").toBool());
    QQuickItem* text = child(info, "infoText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->width(), 300);
    EXPECT_GT(text->height(), 4 * 13);
    EXPECT_FALSE(text->property("truncated").toBool());
    QMetaObject::invokeMethod(info, "clicked");
    EXPECT_FALSE(info->property("shown").toBool());
}

// Writes pictures and does not compare them; what fails here is a page that does not load. The
// store's content builds up from one set to the next, so the order of the steps decides what each
// picture shows.
TEST_F(VoiceTestViews, Renders)
{
    const RecordingPrompt prompt = RecordingPrompt::trainingBurmese()[2];
    settings.setValue(GuidedPlaces::trainingIndexKey, 2);
    // Each call gives four pictures, one for each pairing of language and scheme. The prompt at
    // index 2 is the one the take below is saved with, so that take belongs to the prompt on
    // screen.
    renderAll(QStringLiteral("guided-fresh"), [] {});

    const QUuid guided = saveTake(prompt, 6.31);
    store->setOriginal(guided, QStringLiteral("မနက်ဖြန် ရုံးကို စောစော သွားမယ်"));
    renderAll(QStringLiteral("guided-take"), [] {});

    // Empties the store again, which the picture of the list without takes needs.
    store->deleteTake(guided);
    renderAll(QStringLiteral("compare-empty"), [this] { page->setProperty("guided", false); });

    const QUuid ordinary = saveTake(std::nullopt, 3.02);
    store->setOriginal(ordinary, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်"));
    store->addResult(ordinary, result(large, QStringLiteral("Meeting at 3 pm ကို ပြောင်းမယ်")));
    const QUuid reviewed = saveTake(prompt, 5.5);
    store->setOriginal(reviewed, QStringLiteral("ဒီနေ့ မိုးရွာတယ်"));
    store->reviewReference(reviewed, QStringLiteral("ဒီနေ့ မိုးရွာမယ်"));
    store->addResult(reviewed, result(small, QStringLiteral("ဒီနေ့ မိုးရွာတယ်")));
    // Without a text the result carries an error, so the picture holds a failed model beside one
    // that answered.
    store->addResult(reviewed, result(large, std::nullopt));
    FormattingTestResult failed;
    failed.raw = result(small, std::nullopt);
    failed.createdAt = ReferenceDate::fromDateTime(session.clock.now());
    store->addFormattingResult(ordinary, failed);
    FormattingTestResult polished;
    polished.raw = result(large, QStringLiteral("meeting at 3 pm ကို ပြောင်းမယ်"), 1.5);
    polished.text = QStringLiteral("Meeting at 3 PM ကို ပြောင်းမယ်။");
    polished.formattingSeconds = 0.42;
    polished.createdAt = ReferenceDate::fromDateTime(session.clock.now());
    store->addFormattingResult(ordinary, polished);
    renderAll(QStringLiteral("compare-models"), [this] {
        page->setProperty("guided", false);
        page->setProperty("formatting", false);
    });
    // Leaves formatting at its starting value, which the first case of these tests finds to be
    // true.
    renderAll(QStringLiteral("compare-polish"), [this] { page->setProperty("guided", false); });
}

// Tab through the comparison list of several takes in a short window: each
// control it reaches is brought whole into the page's view.
TEST_F(VoiceTestViews, TabBringsEveryTakesControlIntoView)
{
    for (int take = 0; take < 4; ++take)
        saveTake(std::nullopt, 3.02);
    QQuickItem* frame = loadPage({980, 600});
    ASSERT_TRUE(frame);
    page->setProperty("guided", false);
    // All four rows have to be built before tabbing begins, or Tab would have fewer controls to
    // reach.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(page).size() == 4; }));
    QQuickItem* scroller = child(page, "testsScroll");
    QQuickWindow& window = harness->window();
    int reached = 0;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QQuickItem* focused = window.activeFocusItem();
        ASSERT_TRUE(focused) << "step " << step;
        // Tab also stops at controls outside the list, which do not scroll with it and are left
        // out of the count.
        if (!scroller->isAncestorOf(focused))
            continue;
        ++reached;
        // The focused item's rectangle in the list's coordinates: it is wholly in view when it
        // lies between 0 and the list's height, give or take half a pixel for rounding.
        const QRectF shown = focused->mapRectToItem(scroller, focused->boundingRect());
        EXPECT_TRUE(shown.top() >= -0.5 && shown.bottom() <= scroller->height() + 0.5)
            << "step " << step << ": Tab reached " << focused->objectName().toStdString() << " at "
            << shown.top() << ", out of the page's view";
    }
    // Keeps the case from passing when Tab hardly ever entered the list and little was checked.
    EXPECT_GT(reached, 8);
}

// The delete question asked from the keyboard: Escape or Cancel close it,
// leaving the keyboard on the take's delete button and the take in place.
TEST_F(VoiceTestViews, TheDeleteQuestionGivesTheFocusBackToItsButton)
{
    saveTake(std::nullopt, 3.02);
    ASSERT_TRUE(loadPage({980, 700}));
    page->setProperty("guided", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(page).size() == 1; }));
    QQuickItem* remove = child(rowsOf(page).front(), "deleteButton");
    // The question is a popup and not an item among the row's children, so it is looked up through
    // the object tree.
    QObject* question = rowsOf(page).front()->findChild<QObject*>(QStringLiteral("deleteQuestion"));
    ASSERT_TRUE(remove && question);
    QQuickWindow& window = harness->window();
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
    };
    // The Cancel case goes by keyboard too: Tab moves to the button and Space presses it. Both
    // cases use the same page, so the first has to leave the question ready to be opened again.
    for (const Case& c : {Case{"Escape", {Qt::Key_Escape}}, Case{"Cancel", {Qt::Key_Tab, Qt::Key_Space}}}) {
        // Focus is given as Tab would give it, and the question is then opened with Space, so
        // there is a keyboard position to return to.
        remove->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); })) << c.name;
        for (const Qt::Key key : c.keys)
            QTest::keyClick(&window, key);
        // Waits for visible and not for opened to turn false, because a popup stays visible until
        // its closing transition is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !question->property("visible").toBool(); })) << c.name;
        EXPECT_EQ(window.activeFocusItem(), remove)
            << c.name << " left the focus on "
            << (window.activeFocusItem() ? window.activeFocusItem()->metaObject()->className() : "nothing");
        EXPECT_EQ(store->recordings().size(), 1u) << c.name;
    }
}

// The take controls after a failed save, and the delete question over the
// comparison list (drawn with the window, where its overlay lives).
TEST_F(VoiceTestViews, RendersASaveFailureAndTheDeleteQuestion)
{
    // A file where the takes' folder belongs makes every save fail, even for
    // a user that may write anywhere.
    QDir(root).removeRecursively();
    // Given true it puts a plain file where the folder was, given false it makes the folder again.
    // A failed ASSERT inside leaves only this lambda, not the case.
    auto blockSaves = [this](bool blocked) {
        if (blocked) {
            QDir(root).removeRecursively();
            QFile file(root);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(root);
            QDir().mkpath(root);
        }
    };
    renderAll(QStringLiteral("guided-save-failed"), [&] {
        // The take that failed for the previous render is dropped first.
        if (session.dictation->guidedSavePending())
            QMetaObject::invokeMethod(child(page, "discardTake"), "clicked");
        ASSERT_EQ(takeControls().first, QStringLiteral("readyState"));
        blockSaves(true);
        QMetaObject::invokeMethod(child(page, "recordButton"), "clicked");
        QMetaObject::invokeMethod(child(page, "finishButton"), "clicked");
        EXPECT_TRUE(session.dictation->guidedSavePending());
        EXPECT_EQ(takeControls(),
                  std::make_pair(QStringLiteral("saveFailedState"), QStringLiteral("Retry saving")));
        // Unblocking does not retry anything, so the failed state stays for the picture while the
        // folder is ready for later saves.
        blockSaves(false);
    });

    saveTake(std::nullopt, 3.02);
    renderAll(
        QStringLiteral("compare-delete-question"),
        [this] {
            page->setProperty("guided", false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(page).size() == 1; }));
            const QList<QQuickItem*> rows = rowsOf(page);
            QMetaObject::invokeMethod(child(rows.front(), "deleteButton"), "clicked");
            QObject* question = rows.front()->findChild<QObject*>(QStringLiteral("deleteQuestion"));
            ASSERT_TRUE(question);
            EXPECT_TRUE(question->property("visible").toBool());
        },
        {980, 700}, true);
    // The question was opened once for each of the four pictures, and asking alone must not delete
    // the take.
    EXPECT_EQ(store->recordings().size(), 1u);
    // Takes the question on the last page loaded, which is still open, and confirms it. The button
    // is inside the popup's content item, so the search has to start there.
    QObject* question = rowsOf(page).front()->findChild<QObject*>(QStringLiteral("deleteQuestion"));
    QMetaObject::invokeMethod(
        child(qvariant_cast<QQuickItem*>(question->property("contentItem")), "confirmDelete"), "clicked");
    EXPECT_TRUE(store->recordings().empty());
}

} // namespace
} // namespace olvarin::test
