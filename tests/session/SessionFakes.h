/*
 * Replaces the services and the platform around a Dictation with fakes, and SessionRig wires them
 * to one controller. The asynchronous fakes share a pattern: they store a Pending for the test,
 * resolve it at once unless their hold flag is set, and await it, so a test can stop a session at
 * that point and go on later. Several fakes append to one CallLog, which makes the order of calls
 * across them testable. Answers still owed when a rig ends are cancelled before its controller is
 * destroyed.
 */
#pragma once

#include "core/AppPaths.h"
#include "core/Cancellation.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "platform/recording/FakeAudioRecorder.h"
#include "session/Dictation.h"
#include "support/FakeClock.h"

#include <QDir>
#include <deque>
#include <exception>
#include <functional>
#include <variant>

namespace olvarin::test {

// Cancellers of the answers fakes still owe to waiting tasks.
inline std::vector<std::function<void()>>& owedAnswers()
{
    // A static inside an inline function is one object for the whole program, so all test sources
    // share this list.
    static std::vector<std::function<void()>> owed;
    return owed;
}

// Ends every task still waiting for a fake's answer with a cancellation, so
// that none stays suspended past the test and leaks its frame. Settling one
// may make a task ask for another.
inline void cancelOwedAnswers()
{
    // The list is swapped out before its entries run, because a resumed task may create a new
    // Pending, which adds to the list. That one is settled in the next round. The limit of ten
    // rounds ends the loop even if a task keeps asking.
    for (int round = 0; round < 10 && !owedAnswers().empty(); ++round)
        for (const std::function<void()>& cancel : std::exchange(owedAnswers(), {}))
            cancel();
}

// One answer a fake owes a waiting task. The test settles it when it wants
// the task to go on, so anything can happen at the await in between.
template <typename T> class Pending {
public:
    Pending()
    {
        // The weak pointer keeps the list from holding states alive, and an entry whose state is
        // gone does nothing. Copying a Pending does not run this constructor, so copies add no
        // second canceller.
        owedAnswers().push_back([owed = std::weak_ptr<State>(m_state)] {
            // The lock holds the state while the resumed task runs, since that task may drop the
            // last other reference.
            const std::shared_ptr<State> state = owed.lock();
            if (!state || state->settled || !state->waiter)
                return;
            // Set before settling, because the task resumes inside settle() and its take() must
            // find the error.
            state->error = std::make_exception_ptr(CancellationError());
            settle(*state);
        });
    }
    bool settled() const { return m_state->settled; }
    // Runs the waiting task up to its next suspension before returning. If nobody waits yet, the
    // value is kept and a later await does not suspend.
    void resolve(T value)
    {
        m_state->value = std::move(value);
        settle();
    }
    // Like resolve(), but the waiting task's take() throws the given error.
    template <typename Error> void fail(Error error)
    {
        m_state->error = std::make_exception_ptr(std::move(error));
        settle();
    }

    auto operator co_await() const
    {
        struct Awaiter {
            // The awaiter shares ownership, so the state survives the suspension even if the
            // Pending it came from does not.
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->settled; }
            // There is room for one waiter; a second task awaiting the same answer would replace
            // the first, which would then not be resumed.
            void await_suspend(std::coroutine_handle<> waiter) { state->waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{m_state};
    }

    // The answer, once settled. Kept apart from the await: GCC 12 destroys
    // a temporary awaiter twice when the coroutine throws.
    T take() const
    {
        // An error goes before a value. Call this after settling, since the optional below is read
        // without a check.
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        // Returns a copy, so the other holders of this answer can still read it.
        return *m_state->value;
    }

private:
    struct State {
        bool settled = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };
    void settle() { settle(*m_state); }
    static void settle(State& state)
    {
        // Marked before resuming, because the resumed code may look at it. The handle is taken out
        // first, so settling again cannot resume the same suspension twice.
        state.settled = true;
        if (auto waiter = std::exchange(state.waiter, nullptr))
            waiter.resume();
    }
    // Shared between copies: resolving the one a test finds in a fake's queue wakes the task that
    // awaits its local copy.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

using Done = std::monostate;

// What the fakes were asked, in order, across all of them.
using CallLog = std::shared_ptr<QStringList>;

// Keeps the token and the answer of every start and transcription. It does not react to a
// cancelled token, so a test decides when a cancelled call really returns.
class FakeEngine final : public SpeechEngine {
public:
    explicit FakeEngine(CallLog log) : m_log(std::move(log)) {}

    struct Transcription {
        QString file;
        CancellationToken cancel;
        Pending<QString> answer;
    };

    bool isReady() const override { return ready; }
    QCoro::Task<void> start(CancellationToken cancel) override
    {
        m_log->append(QStringLiteral("engine.start"));
        startTokens.push_back(cancel);
        Pending<Done> done;
        // Stored before it is resolved or awaited, so the test can reach it while the call is
        // suspended.
        starts.push_back(done);
        if (!holdStarts)
            done.resolve({});
        co_await done;
        // Rethrows what the test passed to fail(); awaiting alone would not report it.
        done.take();
    }
    std::optional<QString> runtimeRoot() const override { return root; }
    QCoro::Task<QString> transcribe(QString recording, CancellationToken cancel) override
    {
        m_log->append(QStringLiteral("engine.transcribe"));
        transcriptions.push_back({recording, cancel, {}});
        // A copy of the stored answer, sharing its state, so the task does not depend on the queue
        // element.
        Pending<QString> answer = transcriptions.back().answer;
        if (!holdTranscriptions)
            answer.resolve(reply);
        co_await answer;
        co_return answer.take();
    }
    void shutdown() override { m_log->append(QStringLiteral("engine.shutdown")); }

    bool ready = true;
    bool holdStarts = false;
    bool holdTranscriptions = false;
    QString reply = QStringLiteral("hello world");
    std::optional<QString> root = QStringLiteral("/runtime");
    // A deque because resolving one start may resume a task that adds the next. Adding at the end
    // leaves references to existing elements valid, which a vector does not promise.
    std::deque<Pending<Done>> starts;
    std::vector<CancellationToken> startTokens;
    std::deque<Transcription> transcriptions;

private:
    CallLog m_log;
};

// Hands the text back unchanged by default. A prepared result is used when both on and polished
// are set; on alone changes nothing in the text.
class FakeFormatter final : public TranscriptFormatter {
public:
    explicit FakeFormatter(CallLog log) : m_log(std::move(log)) {}

    bool enabled() const override { return on; }
    QCoro::Task<void> prepare(std::optional<QString> root) override
    {
        m_log->append(QStringLiteral("formatter.prepare"));
        preparedRoots.push_back(root);
        co_return;
    }
    QCoro::Task<Result> format(QString text, QStringList vocabulary, CancellationToken) override
    {
        m_log->append(QStringLiteral("formatter.format"));
        inputs.push_back(text);
        vocabularies.push_back(vocabulary);
        Pending<Result> answer;
        answers.push_back(answer);
        // The answer is chosen at the time of the call, so changing on or polished later does not
        // affect it.
        if (!hold)
            answer.resolve(on && polished ? *polished : Result{text, std::nullopt});
        co_await answer;
        co_return answer.take();
    }
    void shutdown() override { m_log->append(QStringLiteral("formatter.shutdown")); }

    bool on = false;
    bool hold = false;
    std::optional<Result> polished;
    std::vector<std::optional<QString>> preparedRoots;
    QStringList inputs;
    std::vector<QStringList> vocabularies;
    std::deque<Pending<Result>> answers;

private:
    CallLog m_log;
};

// A field whose text is the prefix, whatever lies at the insertion, and the
// suffix; the test sets what the field holds now.
class FakeField final : public CapturedField {
public:
    QCoro::Task<DeliveryOutcome> insert(QString text, CancellationToken) override
    {
        // Records the text but leaves the text member alone; what the field holds afterwards is up
        // to the test.
        inserted.push_back(text);
        Pending<DeliveryOutcome> answer;
        insertions.push_back(answer);
        if (!holdInsert)
            answer.resolve(outcome);
        co_await answer;
        co_return answer.take();
    }
    bool hasInsertedRegion() const override { return region; }
    std::optional<QString> insertedText(const QString& fieldText) const override
    {
        // The length check stops the prefix and suffix from sharing characters. They have 11 and
        // 8, so at least 19 are needed: "Dear team, Thanks." has 18 and matches both ends through
        // one shared space, yet has no room for an insertion.
        if (fieldText.size() < prefix.size() + suffix.size() || !fieldText.startsWith(prefix) ||
            !fieldText.endsWith(suffix))
            return std::nullopt;
        // For "Dear team, hello world Thanks." this takes 30 - 11 - 8 = 11 characters from
        // position 11, which is "hello world".
        return fieldText.mid(prefix.size(), fieldText.size() - prefix.size() - suffix.size());
    }
    QCoro::Task<std::optional<QString>> currentText() override
    {
        ++reads;
        std::optional<QString> now = text; // GCC 12 would move from a member named by co_return
        co_return now;
    }

    DeliveryOutcome outcome = DeliveryOutcome::inserted;
    bool holdInsert = false;
    bool region = true;
    QString prefix = QStringLiteral("Dear team, ");
    QString suffix = QStringLiteral(" Thanks.");
    // Empty until a test sets it, and currentText() then returns no text.
    std::optional<QString> text;
    int reads = 0;
    QStringList inserted;
    std::deque<Pending<DeliveryOutcome>> insertions;
};

// Hands out the same field for each capture. A null field stands for a capture that found nothing
// to insert into.
class FakeTargets final : public TextTargets {
public:
    QCoro::Task<std::shared_ptr<CapturedField>> captureFocusedField() override
    {
        Pending<std::shared_ptr<CapturedField>> answer;
        captures.push_back(answer);
        // The field is read now when not held; with a hold the test passes its own answer to the
        // stored capture.
        if (!holdCapture)
            answer.resolve(field);
        co_await answer;
        co_return answer.take();
    }
    bool accessibilityTrusted() const override { return trusted; }

    std::shared_ptr<FakeField> field = std::make_shared<FakeField>();
    bool holdCapture = false;
    bool trusted = true;
    std::deque<Pending<std::shared_ptr<CapturedField>>> captures;
};

class FakeShortcut final : public SessionShortcut {
public:
    explicit FakeShortcut(CallLog log) : m_log(std::move(log)) {}
    void setCallbacks(Callbacks value) override { callbacks = std::move(value); }
    bool capturing() const override { return isCapturing; }
    void setEscapeRequested(bool requested) override
    {
        escape = requested;
        // Counts every call, including those that repeat the current value.
        ++requests;
    }
    void setFinishRequested(bool requested) override { finish = requested; }
    void shutdown() override { m_log->append(QStringLiteral("shortcut.shutdown")); }

    Callbacks callbacks;
    bool isCapturing = false;
    // No value means the controller has not asked yet, which tests can tell apart from a request
    // for false.
    std::optional<bool> escape;
    std::optional<bool> finish;
    int requests = 0;

private:
    CallLog m_log;
};

// Keeps entries newest first, as newest() reads the front and add() inserts there. Updates and
// deletions go by id and do nothing when it is unknown.
class FakeHistory final : public HistoryStore {
public:
    explicit FakeHistory(CallLog log) : m_log(std::move(log)) {}
    // Calls at once unless the read is held back; finishRead() calls then.
    void whenRead(std::function<void()> read) override
    {
        if (holdRead)
            m_pendingRead = std::move(read);
        else
            read();
    }
    void finishRead()
    {
        // Cleared first, so a whenRead() made from within the callback is answered at once. The
        // callback is taken out before it runs, so a second finishRead() does not repeat it.
        holdRead = false;
        if (m_pendingRead)
            std::exchange(m_pendingRead, nullptr)();
    }
    std::optional<HistoryEntry> newest() const override
    {
        return entries.empty() ? std::nullopt : std::optional<HistoryEntry>(entries.front());
    }
    void add(HistoryEntry entry) override { entries.insert(entries.begin(), std::move(entry)); }
    void update(const QUuid& id, const QString& text) override
    {
        for (HistoryEntry& entry : entries) {
            if (entry.id == id)
                entry.text = text;
        }
    }
    void deleteEntry(const QUuid& id) override
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->id == id) {
                // Copied before the erase destroys it. The loop must end here, because erasing
                // invalidates the iterator.
                deleted = *it;
                entries.erase(it);
                return;
            }
        }
    }
    void undoDelete() override
    {
        // The entry returns to the front, whatever place it had: deleting the second of two and
        // undoing makes it the newest. Just the last deletion is remembered, and a second undo
        // does nothing.
        if (deleted)
            add(*std::exchange(deleted, std::nullopt));
    }

    void flush() override { m_log->append(QStringLiteral("history.flush")); }

    std::vector<HistoryEntry> entries;
    std::optional<HistoryEntry> deleted;
    bool holdRead = false;

private:
    CallLog m_log;
    std::function<void()> m_pendingRead;
};

class FakeDictionary final : public DictionaryStore {
public:
    struct Learning {
        QString recognized;
        QString corrected;
    };
    QStringList vocabulary() const override { return words; }
    QString applyReplacements(const QString& text) const override
    {
        QString result = text;
        // Replacements run in list order on the result so far, so heard a to b followed by b to c
        // turns a into c.
        for (const auto& [heard, word] : replacements)
            result.replace(heard, word);
        return result;
    }
    std::optional<QString> learn(const QString& recognized, const QString& corrected) override
    {
        // Recorded even when learnedWord is empty, so learnings counts what was offered, not what
        // was accepted.
        learnings.push_back({recognized, corrected});
        return learnedWord;
    }
    void undoLearned() override { ++undos; }

    QStringList words;
    std::vector<std::pair<QString, QString>> replacements;
    std::optional<QString> learnedWord;
    std::vector<Learning> learnings;
    int undos = 0;
};

class FakeTestStore final : public TestStore {
public:
    explicit FakeTestStore(CallLog log) : m_log(std::move(log)) {}
    struct Save {
        QString audio;
        QDateTime date;
        double duration;
        std::optional<RecordingPrompt> prompt;
        bool fileExisted;
    };

    bool savingEnabled() const override { return saving; }
    bool comparing() const override { return isComparing; }
    QString progress() const override { return progressText; }
    void stopPlayback() override { m_log->append(QStringLiteral("tests.stopPlayback")); }
    void cancelComparison() override { m_log->append(QStringLiteral("tests.cancelComparison")); }
    std::optional<QUuid> save(const QString& audio, const QDateTime& date, double duration,
                              const std::optional<RecordingPrompt>& prompt) override
    {
        // Whether the file exists is noted now, because it may be gone when the test looks. A save
        // set to fail is recorded as well.
        saves.push_back({audio, date, duration, prompt, QFile::exists(audio)});
        if (!saveSucceeds)
            return std::nullopt;
        // The id is not kept in saves; a test sees it again when the controller passes it to
        // setOriginal().
        return QUuid::createUuid();
    }
    void setOriginal(const QUuid& take, const QString& text) override { originals.emplace_back(take, text); }

    bool saving = false;
    bool isComparing = false;
    bool saveSucceeds = true;
    QString progressText;
    std::vector<Save> saves;
    std::vector<std::pair<QUuid, QString>> originals;

private:
    CallLog m_log;
};

// Stores what it is given without touching the audio, so a test can check which texts and ids
// arrived together.
class FakeImprovement final : public ImprovementChannel {
public:
    struct Capture {
        QString audio;
        std::optional<QUuid> entry;
        std::optional<QString> prompt;
        QString recognized;
        QString finalText;
    };
    std::optional<QString> practicePrompt() const override { return prompt; }
    void capture(const QString& audio, const std::optional<QUuid>& entry,
                 const std::optional<QString>& takePrompt, const QString& recognized,
                 const QString& finalText) override
    {
        captures.push_back({audio, entry, takePrompt, recognized, finalText});
    }
    void correct(const QUuid& entry, const QString& text) override { corrections.emplace_back(entry, text); }

    std::optional<QString> prompt;
    std::vector<Capture> captures;
    std::vector<std::pair<QUuid, QString>> corrections;
};

class FakePanel final : public SessionPanel {
public:
    explicit FakePanel(CallLog log) : m_log(std::move(log)) {}
    void show() override
    {
        // Logged even if the panel is already visible, so a needless repeat shows up in a compared
        // log.
        visible = true;
        m_log->append(QStringLiteral("panel.show"));
    }
    void hide() override
    {
        visible = false;
        m_log->append(QStringLiteral("panel.hide"));
    }
    bool isVisible() const override { return visible; }
    bool visible = false;

private:
    CallLog m_log;
};

class FakeChimes final : public SessionChimes {
public:
    explicit FakeChimes(CallLog log) : m_log(std::move(log)) {}
    void prepare() override { ++prepared; }
    void play(PillSound::Chime chime) override
    {
        // Just these two names share the chime. prefix, which tests use to filter the log.
        m_log->append(chime == PillSound::Chime::open ? QStringLiteral("chime.open")
                                                      : QStringLiteral("chime.close"));
    }
    int prepared = 0;

private:
    CallLog m_log;
};

// Runs work where it is asked for, or holds it until the test releases it.
class FakeBackground final : public BlockingWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override
    {
        Pending<Done> release;
        // Kept even when it is released at once, so held.size() counts all the work requested.
        held.push_back(release);
        if (!hold)
            release.resolve({});
        co_await release;
        work();
    }
    bool hold = false;
    std::deque<Pending<Done>> held;

    // Releases every held piece of work, oldest first.
    void releaseAll()
    {
        // Uses an index and rereads the size, because released work may request more. Growing the
        // deque would invalidate iterators, and the newcomers are released in the same pass.
        for (size_t i = 0; i < held.size(); ++i) {
            if (!held[i].settled())
                held[i].resolve({});
        }
    }
};

// Every fake of one controller, and the controller itself.
class SessionRig {
public:
    // Makes the fakes, lets beforeConstruction change them, then moves them into the controller.
    // Hold flags that concern start-up and any replacements must be set in that callback;
    // dictation is still null while it runs.
    explicit SessionRig(bool servicesEnabled = true, std::vector<HistoryEntry> history = {},
                        std::function<void(SessionRig&)> beforeConstruction = {})
    {
        // Recordings left by an earlier case run in the same process.
        for (const QString& name : recordingsOnDisk())
            QFile::remove(appPaths::privateTemporaryFolder().value() + "/" + name);
        // The plain pointers are taken before ownership moves into the services, so tests can
        // still reach the fakes inside the controller.
        auto engineOwned = std::make_unique<FakeEngine>(log);
        auto formatterOwned = std::make_unique<FakeFormatter>(log);
        auto improvementOwned = std::make_unique<FakeImprovement>();
        auto shortcutOwned = std::make_unique<FakeShortcut>(log);
        auto testsOwned = std::make_unique<FakeTestStore>(log);
        auto historyOwned = std::make_unique<FakeHistory>(log);
        auto dictionaryOwned = std::make_unique<FakeDictionary>();
        engine = engineOwned.get();
        formatter = formatterOwned.get();
        improvement = improvementOwned.get();
        shortcut = shortcutOwned.get();
        tests = testsOwned.get();
        this->history = historyOwned.get();
        this->history->entries = std::move(history);
        dictionary = dictionaryOwned.get();
        if (beforeConstruction)
            beforeConstruction(*this);
        std::unique_ptr<ImprovementChannel> channel = std::move(improvementOwned);
        if (improvementService)
            channel = std::move(improvementService);
        // A replacement store goes in instead of the fake, which is then destroyed when the
        // constructor ends.
        std::unique_ptr<TestStore> chosenTests = testStore ? std::move(testStore) : std::move(testsOwned);
        DictationServices services{std::move(engineOwned),    std::move(formatterOwned),
                                   std::move(channel),        std::move(shortcutOwned),
                                   std::move(chosenTests),    std::move(historyOwned),
                                   std::move(dictionaryOwned)};
        DictationPlatform platform{
            clock,
            recorderFactory ? *recorderFactory : recorders,
            microphone,
            targets,
            chimes,
            clipboard,
            panes,
            background,
            [this](Dictation& session) -> std::unique_ptr<SessionPanel> {
                // The lambda works through this. The rig can be neither copied nor moved, so that
                // pointer holds as long as the rig lives.
                ++panelsMade;
                if (makePanel)
                    return makePanel(session);
                auto made = std::make_unique<FakePanel>(log);
                panel = made.get();
                return made;
            },
            [this] { return applicationActive; },
        };
        dictation = std::make_unique<Dictation>(servicesEnabled, std::move(services), std::move(platform));
    }

    ~SessionRig()
    {
        // Must come before the reset: the resumed tasks may still use the controller and the fakes
        // it owns.
        cancelOwedAnswers();
        dictation.reset();
    }

    // A dictation from the press to listening, with every answer at once.
    void startListening() { dictation->toggle(); }
    std::shared_ptr<FakeAudioRecorderFactory::State> recorder() const { return recorders.last(); }

    // The recordings lying in the private temporary folder.
    static QStringList recordingsOnDisk()
    {
        const Result<QString> folder = appPaths::privateTemporaryFolder();
        // Without a folder the list is empty, so the constructor's loop does not reach its value()
        // call.
        if (!folder)
            return {};
        return QDir(*folder).entryList({QStringLiteral("olvarin-*.wav")}, QDir::Files);
    }
    // Empties the list in place, so the fakes go on writing to the same one.
    QStringList takeLog() { return std::exchange(*log, {}); }

    // Declared before chimes, whose initializer copies it; members are built in declaration order.
    CallLog log = std::make_shared<QStringList>();
    FakeClock clock;
    FakeAudioRecorderFactory recorders;
    // Replaces recorders when set before construction.
    AudioRecorderFactory* recorderFactory = nullptr;
    FakeMicrophoneAccess microphone;
    FakeTargets targets;
    FakeChimes chimes{log};
    FakeClipboard clipboard;
    FakeSettingsPanes panes;
    FakeBackground background;
    bool applicationActive = false;
    int panelsMade = 0;
    FakePanel* panel = nullptr;
    // Makes the session's panel instead of the fake when set before
    // construction; panel then stays null.
    std::function<std::unique_ptr<SessionPanel>(Dictation&)> makePanel;

    // Borrowed from the controller's services and set in the constructor body. For improvement and
    // tests this holds only while no replacement was set, as the fake is not handed over
    // otherwise.
    FakeEngine* engine;
    FakeFormatter* formatter;
    FakeImprovement* improvement;
    // Replaces the improvement fake when set before construction.
    std::unique_ptr<ImprovementChannel> improvementService;
    FakeShortcut* shortcut;
    FakeTestStore* tests;
    // Replaces the fake test store when set before construction.
    std::unique_ptr<TestStore> testStore;
    FakeHistory* history;
    FakeDictionary* dictionary;
    // Declared last, so it would be destroyed before the platform fakes above even without the
    // explicit reset.
    std::unique_ptr<Dictation> dictation;
};

} // namespace olvarin::test
