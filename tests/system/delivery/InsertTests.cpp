/*
 * Checks the insertion of text into a captured field, from the wait for held keys through the
 * paste chord and the read-back to the return of the earlier clipboard. A test captures the field,
 * changes the fakes or schedules a change on the fake clock, and runs deliver; it then compares
 * the result with the posted keys, the field, the clipboard and the time taken. Changes meant to
 * happen during a delivery have to be set up before deliver, because that call moves the clock
 * until the delivery ends. The last part runs one test over a table of failing deliveries and
 * checks what they log.
 */
#include "DeliveryFixture.h"

#include <QStringList>
#include <functional>
#include <ostream>

using namespace olvarin;
using namespace std::chrono_literals;
using Delivery = TextDestination::Delivery;
using test::DeliveryFixture;

namespace {
// V goes down and up while the modifier is held. Tests compare the posted keys with this list
// exactly, so a missing, doubled or misplaced key fails them.
const QList<PasteKey> wholeChord{PasteKey::modifierDown, PasteKey::vDown, PasteKey::vUp,
                                 PasteKey::modifierUp};
} // namespace

using Insert = DeliveryFixture;

TEST_F(Insert, VerifiedPasteIsInsertedAndTheClipboardComesBackLater)
{
    const TextDestination destination = captureField();
    const qint64 changesBefore = clipboard.changeCount();

    const auto outcome = deliver(destination, QStringLiteral("dear "));

    EXPECT_EQ(outcome.delivery, Delivery::inserted);
    EXPECT_EQ(fieldText(), QStringLiteral("Hello dear world"));
    EXPECT_EQ(keys.posted(), wholeChord);
    EXPECT_LT(outcome.elapsedMs, 100); // the modifier's pause and the first read
    // The delivery has ended, but the clipboard still holds the pasted text; putting the earlier
    // text back is left to a timer.
    EXPECT_EQ(clipboardText(), QStringLiteral("dear "));
    EXPECT_GT(clipboard.changeCount(), changesBefore);

    // The two steps enclose the moment of the return: 790 ms after the delivery the pasted text is
    // still there, at 810 ms the earlier text is back.
    clock.advance(790ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("dear "));
    clock.advance(20ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
}

TEST_F(Insert, ClipboardChangedByTheUserAfterThePasteIsKept)
{
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    ASSERT_EQ(outcome.delivery, Delivery::inserted);

    // 300 ms is before the clipboard's return, which comes about 800 ms after the delivery, and
    // the 2 s that follow reach well past it. The return therefore came due and left the newer
    // content alone.
    clock.advance(300ms);
    clipboard.changeExternally({{{QStringLiteral("text/plain"), QByteArray("Copied later")}}});
    clock.advance(2s);
    EXPECT_EQ(clipboardText(), QStringLiteral("Copied later"));
}

TEST_F(Insert, FieldThatAddsItsOwnTrailingLineBreakStillConfirms)
{
    // The field ends up as "Hello dear world" plus a line break, with the caret at the start.
    // Neither the extra break nor the unexpected caret may keep the paste from being confirmed.
    onPaste = [this](const QString& text) {
        accessibility.replaceSelection(field, text);
        setField(fieldText() + QStringLiteral("\n"), TextRange{0, 0});
    };
    EXPECT_EQ(deliver(captureField(), QStringLiteral("dear ")).delivery, Delivery::inserted);
}

TEST_F(Insert, FieldThatLateShowsThePasteIsConfirmedByALaterRead)
{
    onPaste = [this](const QString& text) {
        // The text is copied into the callback, which runs after onPaste has returned and its
        // argument may be gone.
        clock.schedule(205ms, [this, text] { accessibility.replaceSelection(field, text); });
    };
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::inserted);
    // V went down at 10 ms and the field changed 205 ms later: the next
    // read, 10 ms apart from the one before, sees it.
    EXPECT_EQ(outcome.elapsedMs, 220);
}

// A field that announces its changed text is read again at once instead of
// at the next read; an announcement proves nothing by itself.
TEST_F(Insert, AnnouncedChangesWakeTheReadBackWithoutConfirmingAnything)
{
    struct Case {
        const char* name;
        // Who announces a change when the field shows the paste, if anyone.
        std::optional<AccessibleElement> announcer;
        // The words the field really shows, whatever was pasted: "deer " instead of "dear " is a
        // change of the right length with the wrong content.
        QString shown;
        Delivery expected;
        // When the delivery ended, in the test's 5 ms steps.
        qint64 earliestMs;
        qint64 latestMs;
    };
    // The change comes at 10 + 203 = 213 ms. If the field itself announces it, the read happens
    // within the step that ends at 215 ms; otherwise it is found by the regular read at 220 ms. An
    // announcement from another field must not bring the read forward.
    const Case cases[] = {
        // V goes down at 10 ms and the field changes 203 ms later.
        {"the field announces the paste", field, QStringLiteral("dear "), Delivery::inserted, 215, 215},
        {"nothing announced", std::nullopt, QStringLiteral("dear "), Delivery::inserted, 220, 220},
        {"another field announces", otherField, QStringLiteral("dear "), Delivery::inserted, 220, 220},
        // The modifier's 10 ms and the 1.1 s read-back window, then the
        // pause after the window's last read.
        {"the field announces other words", field, QStringLiteral("deer "), Delivery::unconfirmed, 1110,
         1120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its paste in the field, so the text and the caret have to be set
        // again before the capture.
        setField(QStringLiteral("Hello world"), TextRange{6, 0});
        onPaste = [this, c](const QString&) {
            clock.schedule(203ms, [this, c] {
                accessibility.replaceSelection(field, c.shown);
                if (c.announcer)
                    accessibility.announceChange(*c.announcer);
            });
        };
        const auto outcome = deliver(captureField(), QStringLiteral("dear "));
        EXPECT_EQ(outcome.delivery, c.expected);
        EXPECT_GE(outcome.elapsedMs, c.earliestMs);
        EXPECT_LE(outcome.elapsedMs, c.latestMs);
        // The watch on the field has to end with the delivery, whether the paste was confirmed or
        // not.
        EXPECT_EQ(accessibility.changeWatches(), 0) << "the field is still listened to";
        // Lets the clipboard's return from this case run before the next case begins a delivery.
        clock.advance(1s);
    }
}

TEST_F(Insert, PasteThatCannotBeProvenIsUnconfirmedOnceTheReadsAreUsedUp)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<TextRange> selection;
        QString inserted;
    };
    const Case cases[] = {
        // Without a readable selection there is no expectation to check.
        {"no selection range", QStringLiteral("Hello world"), std::nullopt, QStringLiteral("dear ")},
        // Replacing "world" by "world" leaves the field as it was.
        {"text equal to the selection", QStringLiteral("Hello world"), TextRange{6, 5},
         QStringLiteral("world")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.setHeldModifiers({});
        setField(c.text, c.selection);
        const auto outcome = deliver(captureField(), c.inserted);
        EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
        // The modifier's 10 ms, then 110 reads 10 ms apart from V's press
        // and one last pause.
        EXPECT_GE(outcome.elapsedMs, 10 + 110 * 10);
        // The delivery thus ends between 1110 ms and just under 1140 ms. The 30 ms leave room for
        // the last pause and for the 5 ms steps in which deliver moves the clock.
        EXPECT_LT(outcome.elapsedMs, 10 + 110 * 10 + 30);
        clock.advance(1s);
        // An unconfirmed paste gives the earlier clipboard back just as a confirmed one does.
        EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
    }
}

TEST_F(Insert, FieldThatLosesTheFocusDuringTheReadBackIsUnconfirmed)
{
    // The field never shows the paste here; the only thing that happens is that the focus moves
    // on, 100 ms after V.
    onPaste = [this](const QString&) {
        clock.schedule(100ms, [this] { accessibility.setFocus(targetPid, otherField); });
    };
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
    // The focus moves at about 110 ms. An end before 250 ms shows that the loss itself stopped the
    // read-back, which would otherwise go on past 1100 ms.
    EXPECT_LT(outcome.elapsedMs, 250);
    // The loss comes after V, so the chord is complete and no key is left down.
    EXPECT_EQ(keys.posted(), wholeChord);
}

// A person still holds the shortcut when a quick engine has answered: the
// paste waits for every key to be up, however long the hold.
TEST_F(Insert, HeldKeysDelayThePasteUntilTheyAreReleased)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool otherKey;
        std::chrono::milliseconds releasedAfter;
    };
    // The third case holds no modifier at all, so looking at modifiers alone would paste too
    // early. The last one stays just inside the 5 s after which a delivery gives up.
    const Case cases[] = {
        {"modifiers tapped", Qt::ControlModifier | Qt::ShiftModifier, false, 100ms},
        {"the shortcut held 600 ms", Qt::ControlModifier | Qt::AltModifier, true, 600ms},
        {"its own key held after the modifiers", {}, true, 1500ms},
        {"held almost 5 s", Qt::AltModifier, false, 4900ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setField(QStringLiteral("Hello world"), TextRange{6, 0});
        keys.setHeldModifiers(c.modifiers);
        keys.setOtherKeyHeld(c.otherKey);
        clock.schedule(c.releasedAfter, [this] {
            keys.setHeldModifiers({});
            keys.setOtherKeyHeld(false);
        });
        // The held keys have to be looked at as each key goes out; by the end of the delivery they
        // have been released and would tell nothing.
        const QMetaObject::Connection watch =
            QObject::connect(&keys, &FakePasteKeys::keyPosted, [this](PasteKey, qint64) {
                EXPECT_FALSE(keys.heldModifiers() || keys.otherKeyHeld())
                    << "a key went out while keys were held";
            });
        const auto outcome = deliver(captureField(), QStringLiteral("dear "));
        EXPECT_EQ(outcome.delivery, Delivery::inserted);
        EXPECT_GE(outcome.elapsedMs, c.releasedAfter.count());
        EXPECT_EQ(fieldText(), QStringLiteral("Hello dear world"));
        // Without this, each further case would add another watch to the ones before.
        QObject::disconnect(watch);
    }
}

// While a grabbed shortcut key is down, GTK 3 reports its text view as not
// focused; the field is judged once the keys are up.
TEST_F(Insert, FieldReportedUnfocusedOnlyWhileTheKeysAreHeldIsPastedInto)
{
    // Captured while the field still reports its focus; once the focus is gone, as set below, a
    // capture would find nothing.
    const TextDestination destination = captureField();
    keys.setHeldModifiers(Qt::ControlModifier | Qt::AltModifier);
    keys.setOtherKeyHeld(true);
    accessibility.setFocus(targetPid, std::nullopt);
    clock.schedule(600ms, [this] {
        keys.setHeldModifiers({});
        keys.setOtherKeyHeld(false);
        // The focus returns in the same callback that releases the keys. A delivery that judged
        // the field before waiting for the release would have ended with focusChanged.
        accessibility.setFocus(targetPid, field);
    });
    const auto outcome = deliver(destination, QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::inserted);
    EXPECT_EQ(fieldText(), QStringLiteral("Hello dear world"));
}

TEST_F(Insert, KeysStillHeldAfterFiveSecondsGiveFocusChangedWithoutTouchingTheClipboard)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool otherKey;
    };
    for (const Case c : {Case{Qt::MetaModifier, false}, Case{Qt::AltModifier, false},
                         Case{Qt::ShiftModifier, false}, Case{{}, true}}) {
        keys.setHeldModifiers(c.modifiers);
        keys.setOtherKeyHeld(c.otherKey);
        // Counting changes tells more than comparing the text: a clipboard that was written and
        // then restored would hold the same words again.
        const qint64 changesBefore = clipboard.changeCount();
        const auto outcome = deliver(captureField(), QStringLiteral("dear "));
        EXPECT_EQ(outcome.delivery, Delivery::focusChanged);
        // The wait ends at its limit of 5000 ms; the 30 ms above it allow for the steps of the
        // clock.
        EXPECT_GE(outcome.elapsedMs, 5000);
        EXPECT_LT(outcome.elapsedMs, 5030);
        EXPECT_TRUE(keys.posted().isEmpty());
        EXPECT_EQ(clipboard.changeCount(), changesBefore);
        EXPECT_EQ(fieldText(), QStringLiteral("Hello world"));
    }
}

TEST_F(Insert, FieldChangedSinceCaptureGivesFocusChangedAtOnce)
{
    // One capture serves all the changes below, so the loop has to bring the fakes back to exactly
    // this state after each of them.
    const TextDestination destination = captureField();
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the user typed",
         [&] {
             // Text and caret both differ from the capture: "Hello big " has 10 characters, and
             // the caret stands after them.
             setField(QStringLiteral("Hello big world"), TextRange{10, 0});
         }},
        {"the caret moved",
         [&] {
             // The same text as captured with the caret moved from 6 to 0, so the selection alone
             // has to be noticed.
             setField(QStringLiteral("Hello world"), TextRange{0, 0});
         }},
        {"another field has the focus", [&] { accessibility.setFocus(targetPid, otherField); }},
        {"another application is in front", [&] { activeWindow.setFrontmostProcessId(77); }},
        {"accessibility went away", [&] { accessibility.setTrusted(false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        const auto outcome = deliver(destination, QStringLiteral("dear "));
        EXPECT_EQ(outcome.delivery, Delivery::focusChanged);
        // The result is there before the clock has moved at all, so the destination is checked
        // ahead of any pause.
        EXPECT_EQ(outcome.elapsedMs, 0);
        EXPECT_TRUE(keys.posted().isEmpty());
        EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
        // Back to the captured state for the next case.
        accessibility.setTrusted(true);
        activeWindow.setFrontmostProcessId(targetPid);
        accessibility.setFocus(targetPid, field);
        setField(QStringLiteral("Hello world"), TextRange{6, 0});
    }
}

TEST_F(Insert, FocusLostBetweenTheModifierAndTheVKeyReleasesTheModifier)
{
    keys.setHeldModifiers({});
    // The other application comes to the front while the modifier is being posted, which is after
    // the first check of the destination and before V is due.
    QObject::connect(&keys, &FakePasteKeys::keyPosted, [this](PasteKey key, qint64) {
        if (key == PasteKey::modifierDown)
            activeWindow.setFrontmostProcessId(77);
    });
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::focusChanged);
    // V must not reach the wrong application, and the modifier still has to come up, or it would
    // stay pressed for whatever is typed next.
    EXPECT_EQ(keys.posted(), (QList<PasteKey>{PasteKey::modifierDown, PasteKey::modifierUp}));
    // The clipboard had already been filled for the paste, so its return is waited for even though
    // no V was sent.
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
}

TEST_F(Insert, CancellationBeforeThePasteSendsNoV)
{
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> cancelAfter; // nullopt: already cancelled
        bool holdModifiers;
        Delivery expected;
        QList<PasteKey> posted;
    };
    // With no key held the modifier goes down at once and V follows 10 ms later, so cancelling at
    // 5 ms falls between the two. Only a delivery cancelled before it starts reports focusChanged;
    // cancelling it on the way gives unconfirmed.
    const Case cases[] = {
        {"already cancelled", std::nullopt, false, Delivery::focusChanged, {}},
        {"during the modifier wait", 60ms, true, Delivery::unconfirmed, {}},
        {"between the modifier and V",
         5ms,
         false,
         Delivery::unconfirmed,
         {PasteKey::modifierDown, PasteKey::modifierUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also releases what the case before held; otherwise the last case would still be waiting
        // for the keys at 5 ms and post no modifier.
        keys.setHeldModifiers(c.holdModifiers ? Qt::ControlModifier : Qt::KeyboardModifiers{});
        CancellationSource source;
        if (c.cancelAfter)
            clock.schedule(*c.cancelAfter, [&] { source.cancel(); });
        else
            source.cancel();
        // The list of posted keys grows over all cases, so each case looks only at those added
        // since this point.
        const int postedBefore = keys.posted().size();
        const auto outcome = deliver(captureField(), QStringLiteral("dear "), source.token());
        EXPECT_EQ(outcome.delivery, c.expected);
        EXPECT_EQ(keys.posted().mid(postedBefore), c.posted);
        EXPECT_EQ(fieldText(), QStringLiteral("Hello world"));
        clock.advance(1s);
        EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
    }
}

TEST_F(Insert, ClipboardThatRefusesTheTextIsRestoredAtOnce)
{
    clipboard.setRefusesText(true);
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
    // Checked without moving the clock any further: there was no paste to wait for, so the earlier
    // text is back by the end of the delivery.
    EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
    // Sending V now would paste something other than the dictated text.
    EXPECT_TRUE(keys.posted().isEmpty());
}

TEST_F(Insert, KeysThatCannotBeMadeLeaveTheClipboardUntouched)
{
    keys.setChordAvailable(false);
    const qint64 changesBefore = clipboard.changeCount();
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
    // An unchanged count, and not just an unchanged text, shows that the keys are tried before the
    // clipboard is written.
    EXPECT_EQ(clipboard.changeCount(), changesBefore);
    EXPECT_TRUE(keys.posted().isEmpty());
}

namespace {

// Collects the delivery's log lines while it lives.
class DeliveryLog {
public:
    DeliveryLog()
    {
        // The list is static and still holds the lines of an earlier log.
        lines().clear();
        m_previous = qInstallMessageHandler(&collect);
    }
    ~DeliveryLog() { qInstallMessageHandler(m_previous); }
    QString text() const { return lines().join(QLatin1Char('\n')); }

private:
    // The handler is a plain function without an object, so the lines are kept in a static that
    // both it and the object reach. Two logs alive at once would therefore mix.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // The category can be null. Messages of other categories are dropped, and none are passed
        // on to the previous handler while the log lives.
        if (context.category && QByteArray(context.category) == "olvarin.system.delivery")
            lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

// Declared ahead because the two depend on each other: the functions in Fallback take the test,
// and the test takes Fallback as its parameter.
class FallbackLog;

// One way a delivery falls back, and what its log line must say: the check
// that failed and the values it compared.
struct Fallback {
    // Also becomes the end of the test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char* name;
    // The field as the capture finds it.
    std::function<void(FallbackLog&)> atCapture;
    // What changes between the capture and the delivery, or during it.
    std::function<void(FallbackLog&)> afterCapture;
    Delivery expected;
    // Looked for anywhere in the collected lines, so it need not be a complete line.
    const char* logged;
};

// GoogleTest finds this by its argument type and prints the case's name, where it would otherwise
// show the bytes of the struct.
void PrintTo(const Fallback& fallback, std::ostream* out)
{
    *out << fallback.name;
}

// The fixture's members are protected, and the table's functions are not members of the test. The
// using declarations make public what they need through their reference to it.
class FallbackLog : public DeliveryFixture, public ::testing::WithParamInterface<Fallback> {
public:
    using DeliveryFixture::accessibility;
    using DeliveryFixture::activeWindow;
    using DeliveryFixture::clipboard;
    using DeliveryFixture::clock;
    using DeliveryFixture::field;
    using DeliveryFixture::keys;
    using DeliveryFixture::onPaste;
    using DeliveryFixture::otherField;
    using DeliveryFixture::setField;
    using DeliveryFixture::targetPid;
    // The test hands its token to each delivery; cases that do not cancel it run as if there were
    // none.
    CancellationSource cancellation;
};

// Changes only whether the field can be written to and keeps its text, selection and role, so that
// no other check can fail first and be named instead.
void readOnly(FallbackLog& test)
{
    FakeAccessibility::Field description = test.accessibility.field(test.field);
    description.writable = false;
    test.accessibility.setField(test.field, description);
}

// An empty function means there is nothing to do at that point. Each row is meant to break a
// single check, so the logged reason can be traced to one change.
const Fallback fallbacks[] = {
    {"accessibility",
     {},
     [](FallbackLog& t) { t.accessibility.setTrusted(false); },
     Delivery::focusChanged,
     "-> focusChanged (before the paste, accessibility: desktop accessibility is off)"},
    {"frontmost_process",
     {},
     [](FallbackLog& t) { t.activeWindow.setFrontmostProcessId(77); },
     Delivery::focusChanged,
     "-> focusChanged (before the paste, frontmost process: 77, captured 4242)"},
    {"focused_element",
     {},
     [](FallbackLog& t) { t.accessibility.setFocus(t.targetPid, t.otherField); },
     Delivery::focusChanged,
     "-> focusChanged (before the paste, focused element: :1.42 /org/a11y/atspi/accessible/8 (set by the "
     "test), captured :1.42 /org/a11y/atspi/accessible/7)"},
    {"editable",
     {},
     readOnly,
     Delivery::focusChanged,
     "-> focusChanged (before the paste, editable: the field is now read-only)"},
    {"selection",
     {},
     [](FallbackLog& t) {
         // The text stays as captured, so that the selection is the only difference: the caret is
         // at 0 instead of 6.
         t.setField(QStringLiteral("Hello world"), TextRange{0, 0});
     },
     Delivery::focusChanged,
     "-> focusChanged (before the paste, selection: 0+0, captured 6+0)"},
    {"text",
     {},
     [](FallbackLog& t) {
         // The caret stays at 6, so the selection still matches and the text is what differs.
         // "Hello big world" has 15 characters against 11, and the two part at position 6, where
         // "b" stands for "w".
         t.setField(QStringLiteral("Hello big world"), TextRange{6, 0});
     },
     Delivery::focusChanged,
     "-> focusChanged (before the paste, text: 15 characters, captured 11, first difference at 6)"},
    {"held_keys",
     {},
     [](FallbackLog& t) { t.keys.setHeldModifiers(Qt::ControlModifier | Qt::AltModifier); },
     Delivery::focusChanged,
     "-> focusChanged (held keys: Ctrl+Alt still held after 5000 ms)"},
    {"cancellation",
     {},
     [](FallbackLog& t) { t.cancellation.cancel(); },
     Delivery::focusChanged,
     "-> focusChanged (cancellation: cancelled before the paste)"},
    {"focus_lost_during_the_paste",
     {},
     [](FallbackLog& t) {
         QObject::connect(&t.keys, &FakePasteKeys::keyPosted, &t.keys, [&t](PasteKey key, qint64) {
             // The destination passed its first check by now; only the one made just before V can
             // notice the change, hence "during the paste" in the log.
             if (key == PasteKey::modifierDown)
                 t.activeWindow.setFrontmostProcessId(77);
         });
     },
     Delivery::focusChanged,
     "-> focusChanged (during the paste, frontmost process: 77, captured 4242)"},
    {"focus_lost_during_the_read_back",
     {},
     [](FallbackLog& t) {
         t.onPaste = [&t](const QString&) {
             // V goes down at 10 ms, so the focus moves at 115 ms. The first read is at 10 ms and
             // they are 10 ms apart, which puts read 11 at 110 ms and read 12, the first to
             // notice, at 120 ms.
             t.clock.schedule(105ms, [&t] { t.accessibility.setFocus(t.targetPid, t.otherField); });
         };
     },
     Delivery::unconfirmed,
     "-> unconfirmed (read-back 12, before the paste could be verified, focused element: :1.42 "
     "/org/a11y/atspi/accessible/8 (set by the test), captured :1.42 /org/a11y/atspi/accessible/7)"},
    {"read_back_differs",
     {},
     [](FallbackLog& t) {
         t.onPaste = [&t](const QString&) {
             // "Hello deer world" and the expected "Hello dear world" both have 16 characters;
             // after "Hello " the words share "de", so the first difference is at 8.
             t.accessibility.replaceSelection(t.field, QStringLiteral("deer "));
         };
     },
     Delivery::unconfirmed,
     "-> unconfirmed (read-back: after 110 reads the field holds 16 characters, expected 16, first "
     "difference "
     "at 8)"},
    {"text_unreadable_at_capture",
     [](FallbackLog& t) {
         // The selection is given and the text left out, so that the missing text is the reason
         // named.
         FakeAccessibility::Field description;
         description.selection = TextRange{6, 0};
         t.accessibility.setField(t.field, description);
     },
     {},
     Delivery::unconfirmed,
     "-> unconfirmed (expectation: the field's text was unreadable at capture)"},
    {"selection_unreadable_at_capture",
     [](FallbackLog& t) { t.setField(QStringLiteral("Hello world"), std::nullopt); },
     {},
     Delivery::unconfirmed,
     "-> unconfirmed (expectation: the field's selection was unreadable at capture)"},
    {"selection_outside_the_text",
     [](FallbackLog& t) {
         // "Hi" ends at position 2, so a caret at 6 cannot be used to work out the expected text.
         t.setField(QStringLiteral("Hi"), TextRange{6, 0});
     },
     {},
     Delivery::unconfirmed,
     "-> unconfirmed (expectation: the captured selection 6+0 lies outside the captured text of 2 "
     "characters)"},
    {"text_equal_to_the_selection",
     [](FallbackLog& t) {
         // The 5 characters from position 6 are "dear ", the very text being inserted, so the
         // field would look the same with or without the paste.
         t.setField(QStringLiteral("Hello dear "), TextRange{6, 5});
     },
     {},
     Delivery::unconfirmed,
     "-> unconfirmed (expectation: the text equals the selection it replaces"},
    {"clipboard",
     {},
     [](FallbackLog& t) { t.clipboard.setRefusesText(true); },
     Delivery::unconfirmed,
     "-> unconfirmed (clipboard: it refused the text)"},
    {"paste_keys",
     {},
     [](FallbackLog& t) { t.keys.setChordAvailable(false); },
     Delivery::unconfirmed,
     "-> unconfirmed (paste keys: synthetic keys are unavailable)"},
};

} // namespace

TEST_P(FallbackLog, NamesTheCheckAndTheValuesItCompared)
{
    const Fallback& fallback = GetParam();
    // Calling an empty std::function throws, and many rows leave one of the two empty.
    if (fallback.atCapture)
        fallback.atCapture(*this);
    // The capture has to stand between the two steps: what atCapture sets becomes part of the
    // destination, and what afterCapture sets has to differ from it.
    const TextDestination destination = captureField();
    if (fallback.afterCapture)
        fallback.afterCapture(*this);
    // Begun only after the capture, whose own log lines would otherwise be searched as well.
    DeliveryLog log;
    const auto outcome = deliver(destination, QStringLiteral("dear "), cancellation.token());
    EXPECT_EQ(outcome.delivery, fallback.expected);
    EXPECT_TRUE(log.text().contains(QLatin1String(fallback.logged))) << log.text().toStdString();
}

// Names each test after its row instead of its index, so a failure shows which fallback it was.
INSTANTIATE_TEST_SUITE_P(Delivery, FallbackLog, ::testing::ValuesIn(fallbacks),
                         [](const ::testing::TestParamInfo<Fallback>& info) { return info.param.name; });
