// Text delivery as the controller sees it, over the real delivery code and
// a scripted desktop.
#include "session/DeliveryAdapter.h"
#include "system/delivery/DeliveryFixture.h"

#include <qcoro/qcorotask.h>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

// Turns the coroutine interface of DesktopTextTargets into plain calls for the tests, on top of
// the scripted desktop and fake clock of DeliveryFixture.
class DeliveryAdapter : public test::DeliveryFixture {
protected:
    // The clock is not moved here, so the capture has to finish at once. A null result means that
    // there was no field to capture.
    std::shared_ptr<CapturedField> capture()
    {
        std::shared_ptr<CapturedField> captured;
        [](TextTargets& targets, std::shared_ptr<CapturedField>& out) -> QCoro::Task<void> {
            out = co_await targets.captureFocusedField();
        }(targets, captured);
        return captured;
    }

    // Gives the outcome, or nullopt when the insertion has not ended after 1000 steps of 5 ms,
    // which is 5 s of fake time. The small steps let waits that are started one after another
    // expire in turn.
    std::optional<DeliveryOutcome> insert(CapturedField& field, const QString& text)
    {
        std::optional<DeliveryOutcome> outcome;
        [](CapturedField& field, QString text, std::optional<DeliveryOutcome>& out) -> QCoro::Task<void> {
            out = co_await field.insert(text, {});
        }(field, text, outcome);
        for (int step = 0; !outcome && step < 1000; ++step)
            clock.advance(5ms);
        return outcome;
    }

    std::optional<QString> currentText(CapturedField& field)
    {
        // The outer optional tells whether the coroutine finished, the inner one is the field's
        // own answer. Without the two levels an unfinished read would look like a lost field.
        std::optional<std::optional<QString>> text;
        [](CapturedField& field, std::optional<std::optional<QString>>& out) -> QCoro::Task<void> {
            out = co_await field.currentText();
        }(field, text);
        EXPECT_TRUE(text.has_value());
        return text.value_or(std::nullopt);
    }

    DesktopTextTargets targets{platform};
};

} // namespace

TEST_F(DeliveryAdapter, InsertedWordsAreFoundAgainInTheField)
{
    const auto field = capture();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasInsertedRegion());

    EXPECT_EQ(insert(*field, QStringLiteral("dear ")), DeliveryOutcome::inserted);
    EXPECT_EQ(fieldText(), QStringLiteral("Hello dear world"));
    EXPECT_EQ(currentText(*field), QStringLiteral("Hello dear world"));
    // The region is found by the text around it: between "Hello " and "world" now stands "dearest
    // ", trailing space included. The text is passed in, so the field itself need not have
    // changed.
    EXPECT_EQ(field->insertedText(QStringLiteral("Hello dearest world")), QStringLiteral("dearest "));
}

TEST_F(DeliveryAdapter, EachDeliveryOutcomeIsPassedOn)
{
    const auto moved = capture();
    ASSERT_TRUE(moved);
    // The focus moves after the capture, so the insertion finds another field than the one it was
    // meant for.
    accessibility.setFocus(targetPid, otherField);
    EXPECT_EQ(insert(*moved, QStringLiteral("dear ")), DeliveryOutcome::focusChanged);

    accessibility.setFocus(targetPid, field);
    const auto ignored = capture();
    ASSERT_TRUE(ignored);
    // With no reaction to the paste the field does not change, and the result must be told apart
    // from a confirmed insertion.
    onPaste = nullptr;
    EXPECT_EQ(insert(*ignored, QStringLiteral("dear ")), DeliveryOutcome::unconfirmed);
}

TEST_F(DeliveryAdapter, NoFieldOrALostFieldIsNotAField)
{
    const auto field = capture();
    ASSERT_TRUE(field);
    // One change serves both checks: the captured field has lost the focus and gives no text, and
    // the newly focused one cannot be captured.
    accessibility.setFocus(targetPid, otherField);
    EXPECT_EQ(currentText(*field), std::nullopt);
    EXPECT_EQ(capture(), nullptr);
}

TEST_F(DeliveryAdapter, TrustFollowsTheAccessibilityService)
{
    accessibility.setTrusted(false);
    EXPECT_FALSE(targets.accessibilityTrusted());
    accessibility.setTrusted(true);
    EXPECT_TRUE(targets.accessibilityTrusted());
}
