#include "X11WorkspaceSwitches.h"

#include "platform/windows/X11Display.h"

#include <QLoggingCategory>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace olvarin::platform {

Q_LOGGING_CATEGORY(lcWorkspaces, "olvarin.platform.workspaces", QtCriticalMsg)

X11WorkspaceSwitches::X11WorkspaceSwitches(QObject* parent) : WorkspaceSwitches(parent)
{
    Display* shared = x11Display();
    if (!shared) {
        qCInfo(lcWorkspaces) << "no X display: workspace switches are not watched";
        return;
    }
    Display* display = XOpenDisplay(DisplayString(shared));
    if (!display) {
        qCInfo(lcWorkspaces) << "cannot open a second connection to" << DisplayString(shared);
        return;
    }
    m_display = display;
    // Interned even before a window manager has set it, so a window manager
    // that starts later is followed too.
    m_currentDesktopAtom = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    m_desktop = currentDesktop();
    // Nothing is read from the connection after this point until the
    // notifier fires, so no event can wait unseen in Xlib's queue.
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11WorkspaceSwitches::readEvents);
}

X11WorkspaceSwitches::~X11WorkspaceSwitches()
{
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<unsigned long> X11WorkspaceSwitches::currentDesktop() const
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_currentDesktopAtom, 0, 1, False,
                           XA_CARDINAL, &actualType, &actualFormat, &items, &remaining, &data);
    std::optional<unsigned long> desktop;
    if (status == Success && actualType == XA_CARDINAL && actualFormat == 32 && items == 1 && data)
        desktop = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return desktop;
}

void X11WorkspaceSwitches::readEvents()
{
    // Switches that arrive together (the user flicking through desktops)
    // are reported once, after the last.
    bool switched = false;
    // Reading the property may queue further events; the loop sees them.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != PropertyNotify || event.xproperty.atom != m_currentDesktopAtom)
            continue;
        // A window manager may write the same number again, and one that
        // quits deletes it: neither is a switch.
        const std::optional<unsigned long> desktop = currentDesktop();
        if (!desktop || desktop == m_desktop)
            continue;
        switched = switched || m_desktop.has_value();
        m_desktop = desktop;
    }
    if (switched)
        emit activeWorkspaceChanged();
}

} // namespace olvarin::platform
