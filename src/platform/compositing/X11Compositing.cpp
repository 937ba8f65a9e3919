/*
 * Decides whether a compositing manager runs by asking whether an X selection has an owner. The
 * constructor opens its own connection, subscribes to ownership events and stores the first
 * answer. From then on the socket notifier calls readEvents when data arrives, which asks again
 * and emits activeChanged if the answer differs. If setup ends early, m_display stays null, there
 * is no notifier and m_active keeps its initial true.
 */
#include "X11Compositing.h"

#include "platform/windows/X11Display.h"

#include <QLoggingCategory>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace olvarin::platform {

Q_LOGGING_CATEGORY(lcCompositing, "olvarin.platform.compositing", QtInfoMsg)

X11Compositing::X11Compositing(QObject* parent) : Compositing(parent)
{
    Display* shared = x11Display();
    if (!shared)
        return;
    Display* display = XOpenDisplay(DisplayString(shared));
    if (!display) {
        qCInfo(lcCompositing) << "cannot open a second connection to" << DisplayString(shared);
        return;
    }
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &m_fixesEventBase, &errorBase)) {
        qCInfo(lcCompositing) << "no XFixes: a compositing manager is not followed";
        XCloseDisplay(display);
        return;
    }
    m_display = display;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
    // Selected before the first query, so an owner change that comes after that answer still
    // produces an event.
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    m_active = selectionOwned();
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Compositing::readEvents);
}

X11Compositing::~X11Compositing()
{
    // The notifier watches the connection's descriptor, so it must go before the connection is
    // closed.
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11Compositing::selectionOwned() const
{
    return XGetSelectionOwner(m_display, m_selection) != None;
}

void X11Compositing::readEvents()
{
    // The events serve just as a wake-up and their contents are dropped. A stop and a restart read
    // in one batch therefore compare equal below and emit nothing.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
    }
    const bool active = selectionOwned();
    if (active == m_active)
        return;
    m_active = active;
    qCDebug(lcCompositing) << (active ? "a compositing manager started" : "the compositing manager stopped");
    emit activeChanged();
}

} // namespace olvarin::platform
