#include "DeliveryFixture.h"

using namespace olvarin;
using namespace std::chrono_literals;
using Delivery = TextDestination::Delivery;
using test::DeliveryFixture;

namespace {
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
    EXPECT_LT(outcome.elapsedMs, 100); // two key pauses and the first read
    EXPECT_EQ(clipboardText(), QStringLiteral("dear "));
    EXPECT_GT(clipboard.changeCount(), changesBefore);

    clock.advance(790ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("dear "));
    clock.advance(20ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
}

TEST_F(Insert, ClipboardChangedByTheUserAfterThePasteIsKept)
{
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    ASSERT_EQ(outcome.delivery, Delivery::inserted);

    clock.advance(300ms);
    clipboard.changeExternally({{{QStringLiteral("text/plain"), QByteArray("Copied later")}}});
    clock.advance(2s);
    EXPECT_EQ(clipboardText(), QStringLiteral("Copied later"));
}

TEST_F(Insert, FieldThatAddsItsOwnTrailingLineBreakStillConfirms)
{
    onPaste = [this](const QString& text) {
        accessibility.replaceSelection(field, text);
        setField(fieldText() + QStringLiteral("\n"), TextRange{0, 0});
    };
    EXPECT_EQ(deliver(captureField(), QStringLiteral("dear ")).delivery, Delivery::inserted);
}

TEST_F(Insert, FieldThatLateShowsThePasteIsConfirmedByALaterRead)
{
    onPaste = [this](const QString& text) {
        clock.schedule(200ms, [this, text] { accessibility.replaceSelection(field, text); });
    };
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::inserted);
    // V went down at 20 ms, the field changed 200 ms later: the fourth read sees it.
    EXPECT_EQ(outcome.elapsedMs, 220);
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
        // 40 ms of key pauses, then 18 reads 60 ms apart and one last pause.
        EXPECT_GE(outcome.elapsedMs, 40 + 18 * 60);
        EXPECT_LT(outcome.elapsedMs, 40 + 18 * 60 + 30);
        clock.advance(1s);
        EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
    }
}

TEST_F(Insert, FieldThatLosesTheFocusDuringTheReadBackIsUnconfirmed)
{
    onPaste = [this](const QString&) {
        clock.schedule(100ms, [this] { accessibility.setFocus(targetPid, otherField); });
    };
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
    EXPECT_LT(outcome.elapsedMs, 250);
    EXPECT_EQ(keys.posted(), wholeChord);
}

TEST_F(Insert, HeldModifiersDelayThePasteUpToHalfASecond)
{
    keys.setHeldModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    clock.schedule(100ms, [this] { keys.setHeldModifiers({}); });
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::inserted);
    EXPECT_GE(outcome.elapsedMs, 100);
}

TEST_F(Insert, ModifiersStillHeldAfterHalfASecondGiveFocusChangedWithoutTouchingTheClipboard)
{
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::MetaModifier), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        keys.setHeldModifiers(held);
        const qint64 changesBefore = clipboard.changeCount();
        const auto outcome = deliver(captureField(), QStringLiteral("dear "));
        EXPECT_EQ(outcome.delivery, Delivery::focusChanged);
        EXPECT_GE(outcome.elapsedMs, 500);
        EXPECT_LT(outcome.elapsedMs, 530);
        EXPECT_TRUE(keys.posted().isEmpty());
        EXPECT_EQ(clipboard.changeCount(), changesBefore);
        EXPECT_EQ(fieldText(), QStringLiteral("Hello world"));
    }
}

TEST_F(Insert, FieldChangedSinceCaptureGivesFocusChangedAtOnce)
{
    const TextDestination destination = captureField();
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the user typed",
         [&] {
             setField(QStringLiteral("Hello big world"), TextRange{10, 0});
         }},
        {"the caret moved",
         [&] {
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
    QObject::connect(&keys, &FakePasteKeys::keyPosted, [this](PasteKey key, qint64) {
        if (key == PasteKey::modifierDown)
            activeWindow.setFrontmostProcessId(77);
    });
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::focusChanged);
    EXPECT_EQ(keys.posted(), (QList<PasteKey>{PasteKey::modifierDown, PasteKey::modifierUp}));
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
    const Case cases[] = {
        {"already cancelled", std::nullopt, false, Delivery::focusChanged, {}},
        {"during the modifier wait", 60ms, true, Delivery::unconfirmed, {}},
        {"between the modifier and V",
         10ms,
         false,
         Delivery::unconfirmed,
         {PasteKey::modifierDown, PasteKey::modifierUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.setHeldModifiers(c.holdModifiers ? Qt::ControlModifier : Qt::KeyboardModifiers{});
        CancellationSource source;
        if (c.cancelAfter)
            clock.schedule(*c.cancelAfter, [&] { source.cancel(); });
        else
            source.cancel();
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
    EXPECT_EQ(clipboardText(), QStringLiteral("Earlier"));
    EXPECT_TRUE(keys.posted().isEmpty());
}

TEST_F(Insert, KeysThatCannotBeMadeLeaveTheClipboardUntouched)
{
    keys.setChordAvailable(false);
    const qint64 changesBefore = clipboard.changeCount();
    const auto outcome = deliver(captureField(), QStringLiteral("dear "));
    EXPECT_EQ(outcome.delivery, Delivery::unconfirmed);
    EXPECT_EQ(clipboard.changeCount(), changesBefore);
    EXPECT_TRUE(keys.posted().isEmpty());
}
