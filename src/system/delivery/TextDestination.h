#pragma once

#include "DeliveryPlatform.h"
#include "InsertedRegion.h"
#include "core/Cancellation.h"
#include "platform/accessibility/Accessibility.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

// The text field that had the keyboard focus in another application when a
// dictation began. A snapshot, never updated: every later use checks the
// field again through the accessibility service.
struct TextDestination {
    enum class Delivery {
        // The text is verifiably in the field.
        inserted,
        // Nothing was pasted: the field changed or lost the focus, modifier
        // keys stayed held, or the task was cancelled before the paste.
        focusChanged,
        // A paste was attempted and could not be verified, or could not be
        // attempted for a technical reason.
        unconfirmed,
    };

    qint64 pid = 0;
    AccessibleElement element;
    std::optional<TextRange> selection;
    std::optional<QString> originalValue;

    // The focused editable field of the frontmost other application, or
    // nullopt. Blocks on accessibility messages.
    static std::optional<TextDestination> capture(const DeliveryPlatform& platform);
    // capture() away from the main thread. Where the frontmost application
    // shows no focused object at all, it looks again once the shortcut's
    // keys are released (some toolkits drop the focus while they are held).
    // Main thread.
    static QCoro::Task<std::optional<TextDestination>> captureInBackground(DeliveryPlatform platform);

    // Pastes text into the field and proves it by reading the field back;
    // the clipboard is put back 0.8 seconds later unless it changed again.
    // Main thread.
    QCoro::Task<Delivery> insert(DeliveryPlatform platform, QString text, CancellationToken token = {}) const;

    // The captured field is still the focused, editable, unchanged field of
    // the frontmost application.
    bool isStillFocused(const DeliveryPlatform& platform) const;
    std::optional<InsertedRegion> insertedRegion() const;
    // The field's text now; nullopt when it is no longer the focused editable
    // element of the frontmost application. Any thread.
    std::optional<QString> currentText(const DeliveryPlatform& platform) const;
};

} // namespace olvarin
