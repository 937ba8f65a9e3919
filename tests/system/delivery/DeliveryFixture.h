#pragma once

#include "platform/accessibility/FakeAccessibility.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/paste/PasteKeys.h"
#include "platform/windows/ActiveWindow.h"
#include "support/FakeClock.h"
#include "system/delivery/TextDestination.h"

#include <gtest/gtest.h>

namespace olvarin::test {

// A target application with one focused text field, a clipboard holding the
// user's earlier text, and keys that make the field paste the clipboard the
// way a real application does when V goes down.
class DeliveryFixture : public ::testing::Test {
protected:
    static constexpr qint64 ownPid = 100;
    static constexpr qint64 targetPid = 4242;
    const AccessibleElement field{QStringLiteral(":1.42"), QStringLiteral("/org/a11y/atspi/accessible/7")};
    const AccessibleElement otherField{QStringLiteral(":1.42"),
                                       QStringLiteral("/org/a11y/atspi/accessible/8")};

    DeliveryFixture();
    ~DeliveryFixture() override;

    void setField(const QString& text, std::optional<TextRange> selection);
    TextDestination captureField();
    QString fieldText() const { return accessibility.field(field).text.value_or(QString()); }
    QString clipboardText();

    struct Outcome {
        std::optional<TextDestination::Delivery> delivery;
        qint64 elapsedMs = 0;
    };
    // Runs insert to its end, moving the clock forward in small steps.
    Outcome deliver(const TextDestination& destination, const QString& text, CancellationToken token = {});

    FakeAccessibility accessibility;
    FakeActiveWindow activeWindow;
    FakePasteKeys keys;
    FakeClipboard clipboard;
    FakeClock clock;
    InlineWork work;
    FullAccessibilityRequests fullAccessibility{accessibility};
    DeliveryPlatform platform{accessibility, activeWindow,      keys,  clipboard, clock,
                              work,          fullAccessibility, ownPid};
    // What the target does with a paste; by default it replaces the selection
    // with the clipboard's text.
    std::function<void(const QString&)> onPaste;
};

} // namespace olvarin::test
