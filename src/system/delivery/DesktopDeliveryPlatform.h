#pragma once

#include "DeliveryPlatform.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/paste/XTestPasteKeys.h"
#include "platform/windows/X11ActiveWindow.h"

#include <QCoreApplication>

namespace olvarin {

// The real desktop facilities for text delivery (AT-SPI, the X11 active
// window, XTest, the system clipboard), created once for the process.
// Create it on the main thread after the application object.
class DesktopDeliveryPlatform {
public:
    explicit DesktopDeliveryPlatform(Clock& clock) : m_clock(clock) {}

    DeliveryPlatform platform()
    {
        return {m_accessibility,
                m_activeWindow,
                m_keys,
                m_clipboard,
                m_clock,
                m_work,
                m_fullAccessibility,
                QCoreApplication::applicationPid()};
    }

    Accessibility& accessibility() { return m_accessibility; }
    PasteKeys& keys() { return m_keys; }
    ActiveWindow& activeWindow() { return m_activeWindow; }

private:
    Clock& m_clock;
    AtspiAccessibility m_accessibility;
    X11ActiveWindow m_activeWindow;
    XTestPasteKeys m_keys;
    QtClipboard m_clipboard;
    ThreadPoolWork m_work;
    FullAccessibilityRequests m_fullAccessibility{m_accessibility};
};

} // namespace olvarin
