/*
 * Checks how the focused text field of the application in front is found and remembered as a
 * destination, first by a direct capture and then by one in the background. A test arranges the
 * fixture's fakes, captures through its platform and looks at the optional result, which is empty
 * when no field may be pasted into. A background capture that waits does so on the fake clock, so
 * it gets on only when the test advances the time, and it leaves its result in a shared
 * PendingCapture.
 */
#include "DeliveryFixture.h"

#include <QLoggingCategory>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace olvarin;
using namespace std::chrono_literals;
using test::DeliveryFixture;

using Capture = DeliveryFixture;

namespace {

// A background capture whose result the test reads as the clock moves.
struct PendingCapture {
    // The outer optional is empty until the capture has ended; the inner one is then empty if no
    // field was found.
    std::optional<std::optional<TextDestination>> result;
};

// Both parameters are taken by value, so they live in the coroutine's frame. The callers drop the
// returned task, and the shared pointer makes sure there is still a place to write the result to.
QCoro::Task<void> captureInto(DeliveryPlatform platform, std::shared_ptr<PendingCapture> pending)
{
    pending->result = co_await TextDestination::captureInBackground(platform);
}

} // namespace

TEST_F(Capture, FindsTheFocusedFieldWithItsSelectionAndText)
{
    // A range is a start and a length: "Hello " takes positions 0 to 5, so 6 and 5 select "world".
    setField(QStringLiteral("Hello world"), TextRange{6, 5});
    const auto destination = TextDestination::capture(platform);
    ASSERT_TRUE(destination.has_value());
    EXPECT_EQ(destination->pid, targetPid);
    EXPECT_EQ(destination->element, field);
    EXPECT_EQ(destination->selection, (TextRange{6, 5}));
    EXPECT_EQ(destination->originalValue, QStringLiteral("Hello world"));
    EXPECT_TRUE(destination->isStillFocused(platform));
}

TEST_F(Capture, AcceptsEveryTextRoleAndFieldsWhoseStateCannotBeRead)
{
    struct Case {
        const char* name;
        std::optional<AccessibleRole> role;
        std::optional<bool> enabled;
    };
    // The last case keeps apart "disabled" and "not known": a state that cannot be read does not
    // rule a field out, while a field known to be disabled is refused in
    // FindsNothingWhereNoPasteMayGo.
    const Case cases[] = {
        {"text field", AccessibleRole::textField, true},
        {"text area", AccessibleRole::textArea, true},
        {"combo box", AccessibleRole::comboBox, true},
        {"unreadable enabled state", AccessibleRole::textField, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAccessibility::Field description;
        description.role = c.role;
        description.enabled = c.enabled;
        description.text = QStringLiteral("x");
        accessibility.setField(field, description);
        EXPECT_TRUE(TextDestination::capture(platform).has_value());
    }
}

TEST_F(Capture, UnreadableSelectionAndTextAreKeptAsAbsent)
{
    // A description left as it is has neither text nor selection. The field is still a
    // destination, only one whose later paste has nothing to be compared with.
    FakeAccessibility::Field description;
    accessibility.setField(field, description);
    const auto destination = TextDestination::capture(platform);
    ASSERT_TRUE(destination.has_value());
    EXPECT_FALSE(destination->selection.has_value());
    EXPECT_FALSE(destination->originalValue.has_value());
    EXPECT_FALSE(destination->insertedRegion().has_value());
}

TEST_F(Capture, FindsNothingWhereNoPasteMayGo)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Makes a case's arrange function: a field with text in which one property is changed, so that
    // this property alone explains the refusal. The change is copied into the returned function,
    // which runs long after withField has ended.
    auto withField = [this](auto change) {
        return [this, change] {
            FakeAccessibility::Field description;
            description.text = QStringLiteral("secret");
            change(description);
            accessibility.setField(field, description);
        };
    };
    const Case cases[] = {
        {"no accessibility", [this] { accessibility.setTrusted(false); }},
        {"no frontmost application", [this] { activeWindow.setFrontmostProcessId(std::nullopt); }},
        {"this application in front",
         [this] {
             // The field gets the focus in this process too, so the capture is refused because of
             // the process and not for want of a focused element.
             activeWindow.setFrontmostProcessId(ownPid);
             accessibility.setFocus(ownPid, field);
         }},
        {"no focused element", [this] { accessibility.setFocus(targetPid, std::nullopt); }},
        {"password field", withField([](auto& d) { d.role = AccessibleRole::secureTextField; })},
        {"not a text role", withField([](auto& d) { d.role = AccessibleRole::other; })},
        {"unreadable role", withField([](auto& d) { d.role = std::nullopt; })},
        {"disabled field", withField([](auto& d) { d.enabled = false; })},
        {"read-only field", withField([](auto& d) { d.writable = false; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its change in the fakes. Without this return to a field that can be
        // captured, a later case would find nothing for an earlier case's reason and prove
        // nothing.
        accessibility.setTrusted(true);
        activeWindow.setFrontmostProcessId(targetPid);
        accessibility.setFocus(targetPid, field);
        setField(QStringLiteral("Hello"), TextRange{5, 0});
        c.arrange();
        EXPECT_FALSE(TextDestination::capture(platform).has_value());
    }
}

// A terminal, for one, is not on the accessibility bus: the log line says
// which application it was by its process name.
TEST_F(Capture, NamesAnApplicationOffTheAccessibilityBusByItsProcess)
{
    struct Case {
        const char* name;
        QString processName;
        const char* logged;
    };
    // An empty process name, as for a process that is gone, must be logged as "unknown" instead of
    // leaving the brackets empty.
    const Case cases[] = {
        {"named", QStringLiteral("xterm"),
         "capture: pid 6021 (xterm), the process is not on the accessibility bus"},
        {"gone", QString(), "capture: pid 6021 (unknown), the process is not on the accessibility bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activeWindow.setFrontmostProcessId(6021);
        activeWindow.setProcessName(6021, c.processName);
        // A Qt message handler is a plain function pointer, so the lambda cannot capture anything
        // and reaches the lines through a static. It outlives the case and is cleared for the next
        // one.
        static QStringList lines;
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("olvarin.system.delivery.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; });
        const auto destination = TextDestination::capture(platform);
        // While the lines are collected they do not reach the previous handler; it is back in
        // place before the checks run.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_FALSE(destination.has_value());
        EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String(c.logged)))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Capture, AsksEachApplicationForItsFullTreeOnlyOnce)
{
    for (int dictation = 0; dictation < 3; ++dictation)
        EXPECT_TRUE(TextDestination::capture(platform).has_value());
    // Nothing is focused in process 77, so what this capture returns does not matter; it only has
    // to cause a request of its own.
    activeWindow.setFrontmostProcessId(77);
    TextDestination::capture(platform);
    EXPECT_EQ(accessibility.fullAccessibilityRequests(targetPid), 1);
    EXPECT_EQ(accessibility.fullAccessibilityRequests(77), 1);
}

// A browser not yet on the bus, or too busy to answer, when the first
// dictation asks for its page's tree is asked again by the next one, until
// it answers: it never shows its page otherwise.
TEST_F(Capture, AsksAnApplicationAgainUntilItAnswers)
{
    accessibility.setDeaf(targetPid, true);
    TextDestination::capture(platform);
    TextDestination::capture(platform);
    EXPECT_EQ(accessibility.fullAccessibilityRequests(targetPid), 2);
    accessibility.setDeaf(targetPid, false);
    for (int dictation = 0; dictation < 3; ++dictation)
        EXPECT_TRUE(TextDestination::capture(platform).has_value());
    // Two requests went unanswered and the third was answered by the first capture after that, so
    // the last two captures sent none: 2 + 1 = 3.
    EXPECT_EQ(accessibility.fullAccessibilityRequests(targetPid), 3);
}

TEST_F(Capture, InTheBackgroundFindsTheSameField)
{
    ThreadPoolWork pool;
    DeliveryPlatform background = platform;
    // The same fakes as in the fixture, with a thread pool in the place of its InlineWork.
    DeliveryPlatform withPool{background.accessibility,     background.activeWindow, background.keys,
                              background.clipboard,         background.clock,        pool,
                              background.fullAccessibility, background.ownProcessId};
    // Runs an event loop until the task has ended, so that work finished elsewhere can be handed
    // back to this thread.
    const auto destination = QCoro::waitFor(TextDestination::captureInBackground(withPool));
    ASSERT_TRUE(destination.has_value());
    EXPECT_EQ(destination->element, field);
    EXPECT_EQ(destination->originalValue, QStringLiteral("Hello world"));
}

TEST_F(Capture, CurrentTextFollowsTheFieldWhileItKeepsTheFocus)
{
    const TextDestination destination = captureField();
    // The text and caret as they would be after "dear " was pasted at 6: the caret is at 6 + 5 =
    // 11. currentText needs only the same field in focus, while isStillFocused also compares text
    // and selection with the capture and so turns false.
    setField(QStringLiteral("Hello dear world"), TextRange{11, 0});
    EXPECT_EQ(destination.currentText(platform), QStringLiteral("Hello dear world"));
    EXPECT_FALSE(destination.isStillFocused(platform));

    accessibility.setFocus(targetPid, otherField);
    EXPECT_FALSE(destination.currentText(platform).has_value());
    accessibility.setFocus(targetPid, field);
    // The field still has the focus inside its application, but another application is in front,
    // which is enough for the text to be withheld.
    activeWindow.setFrontmostProcessId(77);
    EXPECT_FALSE(destination.currentText(platform).has_value());
}

// While the shortcut is held, its key grab takes the focus from the target
// window and some toolkits then report no focused object at all: the field
// is looked for again once the keys are released and the window has its
// focus back, however long the keys were held.
TEST_F(Capture, InTheBackgroundLooksAgainOnceTheShortcutIsReleased)
{
    auto pending = std::make_shared<PendingCapture>();
    // Moves the clock in steps of 5 ms, so that a timer started by an earlier timer gets its turn,
    // and stops as soon as there is a result.
    auto advance = [&](std::chrono::milliseconds by) {
        for (auto moved = 0ms; moved < by && !pending->result; moved += 5ms)
            clock.advance(5ms);
    };
    keys.setHeldModifiers(Qt::ControlModifier | Qt::AltModifier);
    // The application answers that nothing is focused, which is worth another look. setFocus with
    // nullopt stands for no answer at all and ends the capture at once, as the next test shows.
    accessibility.setNothingFocused(targetPid);
    captureInto(platform, pending);
    advance(1000ms);
    EXPECT_FALSE(pending->result.has_value()) << "gave up while the keys were held";

    // The release and the return of the focus are two separate steps here: the capture has to last
    // through 300 ms with the keys up and still nothing focused, then find the field within
    // another 200 ms.
    keys.setHeldModifiers({});
    advance(300ms);
    EXPECT_FALSE(pending->result.has_value()) << "gave up before the window had its focus back";
    accessibility.setFocus(targetPid, field);
    advance(200ms);
    ASSERT_TRUE(pending->result.has_value());
    ASSERT_TRUE(pending->result->has_value()) << "the field was not found after the release";
    EXPECT_EQ(pending->result->value().element, field);
    EXPECT_EQ(pending->result->value().originalValue, QStringLiteral("Hello world"));

    // A window whose focus never comes back yields no field, in bounded time.
    pending = std::make_shared<PendingCapture>();
    // The keys are up from the start this time, so only the wait for the focus remains, and it has
    // to end within 10 s. The new PendingCapture is needed because advance stops at once on a
    // result that is already there.
    accessibility.setNothingFocused(targetPid);
    captureInto(platform, pending);
    advance(10s);
    ASSERT_TRUE(pending->result.has_value()) << "still looking";
    EXPECT_FALSE(pending->result->has_value());
}

// Every other answer is final at once, keys held or not: a focused field, a
// refused one, or an application that is not there to ask.
TEST_F(Capture, InTheBackgroundAnswersAtOnceWhenTheApplicationShowedItsFocus)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool found;
    };
    const Case cases[] = {
        {"a focused field", [] {}, true},
        {"a password field",
         [this] {
             FakeAccessibility::Field password;
             password.role = AccessibleRole::secureTextField;
             accessibility.setField(field, password);
         },
         false},
        {"no answer about the focus", [this] { accessibility.setFocus(targetPid, std::nullopt); }, false},
        {"no accessibility", [this] { accessibility.setTrusted(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        accessibility.setTrusted(true);
        accessibility.setFocus(targetPid, field);
        setField(QStringLiteral("Hello"), TextRange{5, 0});
        // The keys are held in each case, so a capture that waited for their release would have no
        // result yet when it is checked.
        keys.setHeldModifiers(Qt::ControlModifier | Qt::AltModifier);
        c.arrange();
        auto pending = std::make_shared<PendingCapture>();
        captureInto(platform, pending);
        // The clock is not moved in this test, so a result at this point means that the capture
        // did not wait for any time to pass.
        ASSERT_TRUE(pending->result.has_value()) << "it waited";
        EXPECT_EQ(pending->result->has_value(), c.found);
        // Nothing may stay scheduled either, such as another look at a field that was already
        // judged.
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}
