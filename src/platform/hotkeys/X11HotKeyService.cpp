/*
 * Turns key grabs on the X root window into hotKeyEvent signals, whose second argument is true for
 * a release. registerHotKey() places the grabs and records them in m_grabs, and
 * nativeEventFilter() matches incoming key events with them. A press is reported at once; a
 * release is parked in m_pendingRelease until the timer runs out, another hot key is pressed or
 * released, or a press of the same key shows it to be auto-repeat. Nothing is reported until
 * installHandler() has succeeded. Separately, eventFilter() offers the application's own key
 * events to the local monitors.
 */
#include "X11HotKeyService.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>
#include <utility>
#include <xcb/xproto.h>

// Xlib's event names collide with QEvent's.
#undef KeyPress
#undef KeyRelease

namespace olvarin::platform {

// With the threshold at critical, the info messages below stay silent unless logging rules turn
// this category on.
Q_LOGGING_CATEGORY(lcHotKeys, "olvarin.platform.hotkeys", QtCriticalMsg)

namespace {

Display* qtDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// X reports a refused grab asynchronously; these catch it around XSync.
int g_lastXError = 0;
// Xlib's default handler ends the process on an error; this one lets a refused grab become an
// ordinary failure.
int recordXError(Display*, XErrorEvent* error)
{
    g_lastXError = error->error_code;
    return 0;
}

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : m_display(display)
    {
        // Errors of earlier requests are flushed out to the previous handler first, so they are
        // not taken for errors of the trapped ones.
        XSync(m_display, False);
        g_lastXError = 0;
        m_previous = XSetErrorHandler(recordXError);
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    // Waits for the server's answer to everything sent so far.
    int error()
    {
        XSync(m_display, False);
        return g_lastXError;
    }

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// Command with shift, for example, gives Mod4Mask | ShiftMask, which is 0x41. The result has no
// lock bits; the grabbing code adds those.
unsigned int xModifiersFor(quint32 modifiers)
{
    unsigned int mask = 0;
    if (modifiers & shortcutModifiers::command)
        mask |= Mod4Mask;
    if (modifiers & shortcutModifiers::shift)
        mask |= ShiftMask;
    if (modifiers & shortcutModifiers::option)
        mask |= Mod1Mask;
    if (modifiers & shortcutModifiers::control)
        mask |= ControlMask;
    return mask;
}

// An event's state also carries lock and pointer button bits. With Control and Caps Lock on it is
// 6, and this mask leaves 4, which equals the xModifiers of a plain Control grab.
constexpr unsigned int significantModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

} // namespace

X11HotKeyService::X11HotKeyService(QObject* parent) : HotKeyService(parent)
{
    m_releaseTimer.setSingleShot(true);
    connect(&m_releaseTimer, &QTimer::timeout, this, &X11HotKeyService::releaseWaitEnded);
}

X11HotKeyService::~X11HotKeyService()
{
    // The grabs belong to Qt's connection, which can outlive this object, so they are given back
    // one by one.
    for (const auto& [ref, grab] : m_grabs)
        ungrab(grab);
    removeHandler();
    if (m_monitorFilterInstalled && qGuiApp)
        qGuiApp->removeEventFilter(this);
}

bool X11HotKeyService::installHandler()
{
    if (m_handlerInstalled)
        return true;
    if (!qtDisplay()) {
        qCInfo(lcHotKeys) << "no X display: global shortcuts are unavailable";
        return false;
    }
    qGuiApp->installNativeEventFilter(this);
    m_handlerInstalled = true;
    return true;
}

// Stops the delivery of native events but leaves the grabs and m_grabs in place, so a later
// installHandler() resumes with the same hot keys.
void X11HotKeyService::removeHandler()
{
    if (!m_handlerInstalled)
        return;
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    m_handlerInstalled = false;
}

// Num Lock has no fixed modifier bit, so it is looked up in the server's modifier map: eight rows
// of max_keypermod key codes. Found in row 4, it gives 1 << 4, or 16, which is Mod2Mask. The
// result is 0 when no modifier carries Num Lock. Callers check the display first.
unsigned int X11HotKeyService::lockMasks() const
{
    Display* display = qtDisplay();
    unsigned int numLock = 0;
    const KeyCode numLockCode = XKeysymToKeycode(display, XK_Num_Lock);
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                // Unused slots in the map hold 0, so a missing Num Lock key, also 0, must not be
                // compared with them.
                if (numLockCode && map->modifiermap[modifier * map->max_keypermod + i] == numLockCode)
                    numLock = 1u << modifier;
            }
        }
        XFreeModifiermap(map);
    }
    return numLock;
}

std::optional<HotKeyService::HotKeyRef> X11HotKeyService::registerHotKey(quint32 keyCode, quint32 modifiers,
                                                                         HotKeyId id)
{
    Display* display = qtDisplay();
    const std::optional<quint32> keysym = keysymForKeyCode(keyCode);
    if (!display || !keysym)
        return std::nullopt;
    const KeyCode xKeyCode = XKeysymToKeycode(display, *keysym);
    if (!xKeyCode)
        return std::nullopt;

    const unsigned int xModifiers = xModifiersFor(modifiers);
    const unsigned int numLock = lockMasks();
    const Window root = DefaultRootWindow(display);
    XErrorTrap trap(display);
    // X compares a grab's modifiers exactly, so the key is grabbed once for each combination of
    // Caps Lock and Num Lock. With numLock at 0 the list holds repeats, which are harmless because
    // a client may renew its own grab.
    for (const unsigned int extra : std::array{0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock})
        XGrabKey(display, xKeyCode, xModifiers | extra, root, False, GrabModeAsync, GrabModeAsync);
    const Grab grab{xKeyCode, xModifiers, id};
    if (const int error = trap.error()) {
        qCInfo(lcHotKeys) << "grab of key" << keyCode << "refused, X error" << error;
        // Some of the grabs may have succeeded, so the whole set is undone. The inner call sets
        // its own trap and resets g_lastXError, which is why the error was copied out beforehand.
        ungrab(grab);
        return std::nullopt;
    }
    const HotKeyRef ref = m_nextRef++;
    m_grabs.emplace(ref, grab);
    return ref;
}

void X11HotKeyService::ungrab(const Grab& grab)
{
    Display* display = qtDisplay();
    if (!display)
        return;
    const unsigned int numLock = lockMasks();
    const Window root = DefaultRootWindow(display);
    XErrorTrap trap(display);
    for (const unsigned int extra : std::array{0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock})
        XUngrabKey(display, grab.xKeyCode, grab.xModifiers | extra, root);
    // Waits for the server while the trap is still set; otherwise a late error would reach the
    // restored handler.
    trap.error();
}

void X11HotKeyService::unregisterHotKey(HotKeyRef ref)
{
    const auto found = m_grabs.find(ref);
    if (found == m_grabs.end())
        return;
    ungrab(found->second);
    m_grabs.erase(found);
}

bool X11HotKeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events made by another client's send request and is not part of the type.
    const uint8_t type = generic->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    Display* display = qtDisplay();
    // Grabbed keys are reported on the root window. Keys that arrive for the application's own
    // windows go on to Qt.
    if (!display || key->event != DefaultRootWindow(display))
        return false;
    const unsigned int state = key->state & significantModifiers;
    if (type == XCB_KEY_PRESS && m_pendingRelease && m_pendingRelease->xKeyCode == key->detail) {
        // Auto-repeat of a held hot key: neither the release nor this press.
        // A busy server may stamp the press a little after the release, and
        // no person presses a key again within the wait.
        m_pendingRelease.reset();
        m_releaseTimer.stop();
        return true;
    }
    for (const auto& [ref, grab] : m_grabs) {
        if (grab.xKeyCode == key->detail && grab.xModifiers == state) {
            if (type == XCB_KEY_RELEASE) {
                holdRelease(grab.id, key->detail, key->time);
            } else {
                // A pending release here belongs to a different key, as the same key was handled
                // above. It is sent first, so the reports keep the order of the strokes.
                sendPendingRelease();
                m_keysReportedDown.insert(key->detail);
                emit hotKeyEvent(grab.id, false);
            }
            return true;
        }
    }
    // A release after the modifiers went up first still ends the press.
    if (type == XCB_KEY_RELEASE) {
        for (const auto& [ref, grab] : m_grabs) {
            if (grab.xKeyCode == key->detail) {
                holdRelease(grab.id, key->detail, key->time);
                return true;
            }
        }
    }
    return false;
}

// Parks a release until it is known to be real. During auto-repeat the release starts the 20 ms
// wait and the press that follows cancels it, so neither is reported. A release of a key whose
// press was not reported is dropped.
void X11HotKeyService::holdRelease(HotKeyId id, quint32 xKeyCode, quint32 time)
{
    if (!m_keysReportedDown.contains(xKeyCode))
        return;
    sendPendingRelease();
    m_pendingRelease = PendingRelease{id, xKeyCode, time};
    m_releaseTimer.start(repeatWindowMs);
}

void X11HotKeyService::releaseWaitEnded()
{
    // A loaded machine can read the repeat's press after the wait: while the
    // server still has the key down, the release was a repeat's.
    if (m_pendingRelease && keyIsDown(m_pendingRelease->xKeyCode)) {
        // The release stays pending and the check recurs every 20 ms until the key is up or a
        // press event settles it.
        m_releaseTimer.start(repeatWindowMs);
        return;
    }
    sendPendingRelease();
}

// The server answers with 32 bytes, one bit for each of 256 key codes. Key code 38 is bit 6 of
// byte 4. The call waits for a round trip to the server.
bool X11HotKeyService::keyIsDown(quint32 xKeyCode) const
{
    Display* display = qtDisplay();
    if (!display || xKeyCode > 255)
        return false;
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    return (keys[xKeyCode / 8] >> (xKeyCode % 8)) & 1;
}

void X11HotKeyService::sendPendingRelease()
{
    m_releaseTimer.stop();
    // The pending state is emptied before the signal goes out, so a slot that calls back into this
    // object finds the release already finished. With nothing pending, the call just stops the
    // timer.
    if (const auto pending = std::exchange(m_pendingRelease, std::nullopt)) {
        m_keysReportedDown.erase(pending->xKeyCode);
        emit hotKeyEvent(pending->id, true);
    }
}

HotKeyService::MonitorToken X11HotKeyService::addLocalMonitor(quint64 eventMask, LocalMonitor monitor)
{
    // One filter on the application serves all monitors and stays until destruction, even when the
    // last monitor is removed.
    if (!m_monitorFilterInstalled && qGuiApp) {
        qGuiApp->installEventFilter(this);
        m_monitorFilterInstalled = true;
    }
    const MonitorToken token = m_nextToken++;
    m_monitors.emplace(token, Monitor{eventMask, std::move(monitor)});
    return token;
}

void X11HotKeyService::removeMonitor(MonitorToken token)
{
    m_monitors.erase(token);
}

bool X11HotKeyService::applicationIsActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool X11HotKeyService::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter can see one key stroke several times, at the window and then at the
    // widgets inside it. Taking windows alone keeps monitors from running more than once for it.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !watched->isWindowType() || m_monitors.empty())
        return false;
    KeyEvent key = keyEventFromQt(*static_cast<QKeyEvent*>(event));
    key.window = watched;
    // A monitor may remove itself (or others) while it runs.
    std::vector<LocalMonitor> handlers;
    for (const auto& [token, monitor] : m_monitors) {
        // The mask has one bit per event type: a type with the value 10 would be asked for with
        // bit 1024.
        if (monitor.mask & (1ull << key.type))
            handlers.push_back(monitor.handler);
    }
    // Monitors run in the order they were added, and the first to answer false consumes the event.
    // One removed during this round still runs, because its copy is in the list.
    for (const LocalMonitor& handler : handlers) {
        if (!handler(key))
            return true;
    }
    return false;
}

} // namespace olvarin::platform
