#pragma once

#include "PanelSurface.h"

#include <QQuickWindow>
#include <memory>

namespace olvarin::panel {

// The panel's window: frameless, transparent, above other windows, never
// taking the keyboard focus, kept out of the taskbar and window cycling.
class QuickPanelWindow final : public PanelSurface {
public:
    QuickPanelWindow();
    ~QuickPanelWindow() override;

    QQuickWindow& window() { return *m_window; }
    // Puts the view into the window, filling it.
    void setContent(QQuickItem* item);

    bool isVisible() const override;
    void moveTo(QPoint topLeft) override;
    void orderFront() override;
    void orderOut() override;
    void releaseGraphics() override;

    // What the panel's screen functions read from the desktop.
    static PointerScreens desktopScreens();

private:
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace olvarin::panel
