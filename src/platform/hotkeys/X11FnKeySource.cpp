/*
 * Listens to raw key presses and releases across the X session on a private connection and hands
 * them, translated to the program's key codes, to the filter given to create(). A socket notifier
 * wakes readEvents() from Qt's event loop; it drains Xlib's queue and passes raw key events to
 * handleRawKey(). The set of held modifier keys is kept up to date even while reporting is off.
 * create() clears the enabled flag, so setEnabled(true) has to come after it.
 */
#include "X11FnKeySource.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace olvarin::platform {

namespace {

// Null before the application object exists, and when Qt runs on a platform other than X11.
Display* qtDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Agrees on XInput 2 for a fresh connection and returns the extension's
// opcode, or 0 when the server lacks it.
int agreeOnXInput2(Display* display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return 0;
    int major = 2;
    int minor = 0;
    // Sends the version this client speaks and gets the server's back in the same variables. Each
    // connection has to do this before it selects XInput 2 events.
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2)
        return 0;
    return opcode;
}

} // namespace

X11FnKeySource::X11FnKeySource(QObject* parent) : FnKeySource(parent) {}

X11FnKeySource::~X11FnKeySource()
{
    invalidate();
}

bool X11FnKeySource::permissionGranted() const
{
    // X11 has no per-application permission for watching the keyboard: it is
    // there when the display has the XInput extension. (Its version is
    // agreed on the filter's own connection; Qt's is already agreed.)
    Display* display = qtDisplay();
    int opcode = 0;
    int event = 0;
    int error = 0;
    return display && XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
}

bool X11FnKeySource::create(Filter filter)
{
    invalidate();
    Display* shared = qtDisplay();
    if (!shared)
        return false;
    Display* display = XOpenDisplay(DisplayString(shared));
    if (!display)
        return false;
    const int opcode = agreeOnXInput2(display);
    // The connection is not in m_display yet, so invalidate() would not close it.
    if (!opcode) {
        XCloseDisplay(display);
        return false;
    }
    unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(maskBits, XI_RawKeyPress);
    XISetMask(maskBits, XI_RawKeyRelease);
    // Master devices alone are selected; with slave devices included, one key stroke would be
    // reported twice.
    XIEventMask mask{XIAllMasterDevices, int(sizeof(maskBits)), maskBits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // The selection sits in Xlib's output buffer until flushed. Without this the notifier would
    // wait for events the server was not yet asked to send.
    XFlush(display);

    m_display = display;
    m_xiOpcode = opcode;
    m_filter = std::move(filter);
    m_enabled = false;
    m_heldModifierKeys.clear();
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11FnKeySource::readEvents);
    return true;
}

bool X11FnKeySource::isValid() const
{
    return m_display != nullptr;
}

void X11FnKeySource::invalidate()
{
    // The notifier watches the connection's descriptor, so it goes before the connection is
    // closed.
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
    m_filter = nullptr;
    m_enabled = false;
    m_heldModifierKeys.clear();
}

void X11FnKeySource::readEvents()
{
    if (!m_display)
        return;
    // One wake-up can stand for several events, and those already in Xlib's queue do not make the
    // socket readable again, so the queue is emptied here.
    while (m_display && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode ||
            !XGetEventData(m_display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            const int keycode = raw->detail;
            const bool pressed = cookie->evtype == XI_RawKeyPress;
            const bool repeat = raw->flags & XIKeyRepeat;
            // The needed values are copied out and the data freed before the filter runs, because
            // freeing needs the display still open.
            XFreeEventData(m_display, cookie);
            handleRawKey(keycode, pressed, repeat);
        } else {
            XFreeEventData(m_display, cookie);
        }
    }
}

void X11FnKeySource::handleRawKey(int keycode, bool pressed, bool repeat)
{
    // Group 0 and level 0 give the key's unshifted symbol in the first layout, so the code does
    // not change with Shift or the active layout.
    const KeySym keysym = XkbKeycodeToKeysym(m_display, KeyCode(keycode), 0, 0);
    const quint32 code = keyCodeForKeysym(quint32(keysym)).value_or(keyCodes::unknown);
    const quint64 own = flagOfModifierKey(code);

    KeyEvent event;
    event.keyCode = code;
    event.isRepeat = repeat;
    if (own) {
        if (pressed)
            m_heldModifierKeys.insert(code);
        else
            m_heldModifierKeys.erase(code);
        event.type = KeyEvent::flagsChanged;
    } else {
        event.type = pressed ? KeyEvent::keyDown : KeyEvent::keyUp;
    }
    // The set was updated first, so a modifier's press carries its own flag and its release does
    // not. Where two held keys share a flag, letting go of one leaves it set.
    for (const quint32 held : m_heldModifierKeys)
        event.modifierFlags |= flagOfModifierKey(held);
    if (m_enabled && m_filter) {
        // The answer cannot be acted on: raw events are copies.
        m_filter(event);
    }
}

} // namespace olvarin::platform
