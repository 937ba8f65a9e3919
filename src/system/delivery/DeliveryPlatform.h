#pragma once

#include "FullAccessibilityRequests.h"
#include "core/BlockingWork.h"
#include "core/Clock.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/paste/PasteKeys.h"
#include "platform/windows/ActiveWindow.h"

namespace olvarin {

// The desktop facilities text delivery works with, owned by the
// application (or a test) for the life of the process.
struct DeliveryPlatform {
    Accessibility& accessibility;
    ActiveWindow& activeWindow;
    PasteKeys& keys;
    Clipboard& clipboard;
    Clock& clock;
    BlockingWork& blockingWork;
    FullAccessibilityRequests& fullAccessibility;
    // This application's own process, never a target.
    qint64 ownProcessId;
};

} // namespace olvarin
