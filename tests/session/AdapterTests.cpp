// The adapters that bind the controller's service interfaces to the real
// services, exercised against those services without any network.
#include "core/Settings.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "platform/processes/FakeProcessProbe.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "session/EngineAdapter.h"
#include "session/FormatterAdapter.h"
#include "session/ShortcutAdapter.h"
#include "session/StoreAdapters.h"
#include "support/FakeClock.h"
#include "system/shortcut/FakeFnActionClient.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace olvarin;
using namespace olvarin::test;

namespace {

// Runs a task that finishes without a real wait and hands back its value or throws its exception.
// A QCoro task starts when it is called, so the lambda below has run to its end by the time the
// call returns. No event loop is spun here: a task that suspends on a timer or a reply would leave
// the result empty at the final dereference.
template <typename T> T runNow(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    // The lambda takes parameters instead of captures because a coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary closure.
    [](QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& failure) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            // The outer task is dropped unawaited, so an exception left inside it would be lost.
            // Carrying it out lets EXPECT_THROW see the original type.
            failure = std::current_exception();
        }
    }(std::move(task), result, failure);
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

} // namespace

TEST(SmartFormatterAdapter, PassesTextThroughWhileOffAndAnnouncesChanges)
{
    Settings settings(QDir::temp().filePath("adapter-settings.json"));
    FakeClock clock;
    // The adapter owns the formatter. Settings and clock are declared before it, so they are
    // destroyed after it.
    SmartFormatterAdapter adapter(std::make_unique<SmartFormatter>(
        settings, clock, PolishService::unconfigured(), DeviceTokenFile(QDir::temp().filePath("token"))));
    QSignalSpy changed(&adapter, &TranscriptFormatter::changed);

    // The spy has to exist before this call, because the change is announced from it. The count is
    // checked as at least one, which leaves room for further signals.
    adapter.formatter().setEnabled(false);
    EXPECT_FALSE(adapter.enabled());
    EXPECT_GE(changed.count(), 1);
    // The double space would reveal any tidying of the text, and the absent note shows that
    // nothing claims to have been changed.
    const TranscriptFormatter::Result result = runNow(adapter.format("hello  there", {"Olvarin"}, {}));
    EXPECT_EQ(result.text, "hello  there");
    EXPECT_EQ(result.note, std::nullopt);

    adapter.shutdown();
    EXPECT_EQ(adapter.formatter().status(), SmartFormatter::Status::off);
}

TEST(GlobalShortcutAdapter, CallbacksReachTheControllerWithTheirFnEvents)
{
    Settings settings(QDir::temp().filePath("shortcut-settings.json"));
    FakeClock clock;
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    FakeFnActionClient helper;
    GlobalShortcutAdapter adapter(std::make_unique<GlobalShortcut>(
        settings, false, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock}));
    // The callbacks append to one list, so the final comparison checks their order as well as
    // their arguments.
    QStringList calls;
    adapter.setCallbacks({
        .press = [&] { calls << "press"; },
        .functionKey = [&](FunctionKeyEvent event) { calls << QString("fn %1").arg(int(event)); },
        .escape = [&] { calls << "escape"; },
        .finish = [&] { calls << "finish"; },
    });
    GlobalShortcut& shortcut = adapter.shortcut();
    // The shortcut's own callbacks are invoked directly and no key goes through the fake services.
    // What is under test is the wiring, including the translation from FunctionKeyPress::Event to
    // the controller's FunctionKeyEvent.
    shortcut.onPress();
    shortcut.onFunctionKey(FunctionKeyPress::Event::pressed);
    shortcut.onFunctionKey(FunctionKeyPress::Event::released);
    shortcut.onFunctionKey(FunctionKeyPress::Event::chorded);
    shortcut.onEscape();
    shortcut.onFinish();
    EXPECT_EQ(calls, QStringList({"press", QString("fn %1").arg(int(FunctionKeyEvent::pressed)),
                                  QString("fn %1").arg(int(FunctionKeyEvent::released)),
                                  QString("fn %1").arg(int(FunctionKeyEvent::chorded)), "escape", "finish"}));
    EXPECT_FALSE(adapter.capturing());
}

TEST(TranscriptHistoryAdapter, EntriesRoundTripThroughTheStore)
{
    // The first check needs a store without entries, so the history file must not hold any when
    // the test begins.
    FakeClock clock;
    TranscriptHistoryAdapter adapter(
        std::make_unique<TranscriptHistory>(QDir::temp().filePath("history.json"), clock));
    EXPECT_EQ(adapter.newest(), std::nullopt);
    // The 250 ms and both optional texts are there to be lost: a store that kept whole seconds or
    // dropped a field would fail the comparisons below.
    const HistoryEntry entry{
        QUuid::createUuid(),        QDateTime(QDate(2026, 3, 14), QTime(9, 30, 12, 250), QTimeZone::utc()),
        "Hello, Olvarin.",          7.4,
        QString("hello old fairy"), QString("Kept a name")};
    adapter.add(entry);
    ASSERT_EQ(adapter.store().entries().size(), 1u);
    const std::optional<HistoryEntry> newest = adapter.newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->id, entry.id);
    EXPECT_EQ(newest->createdAt.toMSecsSinceEpoch(), entry.createdAt.toMSecsSinceEpoch());
    EXPECT_EQ(newest->text, entry.text);
    EXPECT_EQ(newest->duration, entry.duration);
    EXPECT_EQ(newest->originalText, entry.originalText);
    EXPECT_EQ(newest->formattingNote, entry.formattingNote);

    adapter.update(entry.id, "Hello again.");
    EXPECT_EQ(adapter.newest()->text, "Hello again.");
    // Undo has to bring back the same entry under its old id, since an id may be held elsewhere,
    // as Dictation does with its latest entry.
    adapter.deleteEntry(entry.id);
    EXPECT_EQ(adapter.newest(), std::nullopt);
    adapter.undoDelete();
    EXPECT_EQ(adapter.newest()->id, entry.id);
}

TEST(WordDictionaryAdapter, VocabularyReplacementsAndLearning)
{
    FakeClock clock;
    FixedEnglishWords english({"hello", "see", "you", "in"});
    WordDictionaryAdapter adapter(
        std::make_unique<WordDictionary>(QDir::temp().filePath("dictionary.json"), clock, english));
    QSignalSpy changed(&adapter, &DictionaryStore::changed);
    ASSERT_TRUE(adapter.store().add("Olvarin", "old fairy"));
    ASSERT_TRUE(adapter.store().add("Mandalay"));
    EXPECT_GE(changed.count(), 2);
    // The result is not in the order of adding: "Mandalay" was added second and comes first.
    EXPECT_EQ(adapter.vocabulary(), QStringList({"Mandalay", "Olvarin"}));
    // The heard phrase matches regardless of case, and its two words become one: "Old Fairy" turns
    // into "Olvarin" while "hello" stays.
    EXPECT_EQ(adapter.applyReplacements("hello Old Fairy"), "hello Olvarin");
    adapter.undoLearned();
}

TEST(LocalEngineAdapter, AnEngineNotStartedIsNotReadyAndRefusesToTranscribe)
{
    FakeClock clock;
    platform::FakeProcessProbe processes;
    LocalEngineAdapter adapter(std::make_unique<LocalEngine>(clock, processes));
    EXPECT_FALSE(adapter.isReady());
    // The refusal is an EngineError, a type whose text the dictation shows to the user as it
    // stands. The file need not exist.
    EXPECT_THROW(runNow(adapter.transcribe("/nowhere.wav", {})), EngineError);
    // Shutting down must also be possible when the engine was never started.
    adapter.shutdown();
    EXPECT_FALSE(adapter.isReady());
}
