/*
 * Turns key events into the dictation, finish and cancel callbacks. A key combination arrives as a
 * registered hot key, while Fn alone arrives through an event tap that is switched on once the
 * helper has tried to reserve the system's Fn action. Hot-key and tap events are queued and judged
 * again on delivery, because capture mode or the shortcut may have changed in between. Two
 * counters make late work void: one for queued Fn events, one for a reservation whose tap has
 * gone. Capture mode suspends the hot keys and borrows the Fn path, and endCapture() registers
 * whatever shortcut is then current.
 */
#include "GlobalShortcut.h"

#include "core/EngineError.h"
#include "core/Settings.h"
#include "system/fnaction/FnActionClient.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace olvarin {

Q_LOGGING_CATEGORY(lcShortcut, "olvarin.system.shortcut", QtCriticalMsg)

using platform::HotKeyId;
using platform::KeyEvent;
namespace keyCodes = platform::keyCodes;
namespace keyFlags = platform::keyFlags;
namespace keyMasks = platform::keyMasks;

namespace {

constexpr quint32 signature = platform::fourCharacterCode("OLVR");
constexpr quint32 dictationId = 1;
constexpr quint32 escapeId = 2;
constexpr quint32 returnId = 3;
constexpr quint32 keypadEnterId = 4;
constexpr auto permissionInterval = std::chrono::milliseconds(2000);
// Key-up is not watched here: a chord is recognised by the other key going down.
constexpr quint64 fnEventMask = keyMasks::keyDown | keyMasks::flagsChanged | keyMasks::systemDefined;

QString handlerFailedMessage()
{
    return QStringLiteral("Couldn’t listen for shortcuts. Use the recording button.");
}
QString unavailableMessage()
{
    return QStringLiteral("That shortcut is unavailable. Try another combination.");
}
QString pasteChordMessage()
{
    return QStringLiteral("Ctrl+V is how Olvarin pastes your words. Try another combination.");
}
QString escapeUnavailableMessage()
{
    return QStringLiteral("Escape is unavailable. Use the cancel button to stop dictation.");
}
QString finishUnavailableMessage()
{
    return QStringLiteral("Enter is unavailable. Press your dictation shortcut again to finish.");
}
QString tapFailedMessage()
{
    return QStringLiteral(
        "Couldn’t reserve Fn. Try another shortcut or restart Olvarin after enabling Accessibility.");
}

QString messageOf(const std::exception& error);

// The pointer must not be null, so callers test it first.
QString messageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return messageOf(error);
    }
}

QString messageOf(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    return QString::fromUtf8(error.what());
}

// A missing value, one of another type, or JSON that Shortcut::fromJson() refuses all end in the
// default shortcut, so there is something to register in every case.
Shortcut storedShortcut(const Settings& defaults)
{
    const QVariant value = defaults.value(GlobalShortcut::settingsKey());
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray)
        bytes = value.toByteArray();
    else if (value.typeId() == QMetaType::QString)
        bytes = value.toString().toUtf8();
    else
        return Shortcut::defaultShortcut();
    return Shortcut::fromJson(bytes).value_or(Shortcut::defaultShortcut());
}

} // namespace

// The inline queue is declared before the queue reference, so it already exists when the reference
// is bound to it.
GlobalShortcut::GlobalShortcut(Settings& defaults, bool monitoringEnabled, Services services, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_hotKeys(services.hotKeys), m_fnKeys(services.fnKeys),
      m_systemFn(services.systemFn), m_clock(services.clock),
      m_helperQueue(services.helperQueue ? *services.helperQueue : m_inlineHelperQueue),
      m_shortcut(storedShortcut(defaults))
{
    if (!monitoringEnabled)
        return;

    // Give back a Fn setting an earlier crash left changed before anything
    // else touches it. Without Fn as the shortcut and without a journal
    // there is nothing to give back, and no helper is started. Every later
    // launch queues behind this one.
    if (m_shortcut.isFunctionKey() || m_systemFn.restorePending()) {
        m_helperQueue.run([this] { m_systemFn.launch(true); },
                          [this](std::exception_ptr failure) {
                              if (failure)
                                  setFnError(messageOf(failure));
                          });
    }

    // Without the handler no hot key could report anything, so none is registered and no monitor
    // is added; only the message remains.
    if (!m_hotKeys.installHandler()) {
        m_error = handlerFailedMessage();
        return;
    }
    m_handlerInstalled = true;
    connect(&m_hotKeys, &platform::HotKeyService::hotKeyEvent, this, &GlobalShortcut::onHotKeyEvent);
    // m_hotKey is still empty, so passing the current shortcut does not take the early return for
    // an unchanged one.
    registerShortcut(m_shortcut);
    m_sessionLocalMonitor =
        m_hotKeys.addLocalMonitor(keyMasks::keyDown | keyMasks::keyUp,
                                  [this](const KeyEvent& event) { return handleSessionKey(event); });
}

GlobalShortcut::~GlobalShortcut()
{
    // Helper jobs and their completions capture this, so the queue is finished while the members
    // they use still exist.
    m_helperQueue.finish();
    if (m_permissionTimer)
        m_clock.cancel(*m_permissionTimer);
    if (m_sessionLocalMonitor)
        m_hotKeys.removeMonitor(*m_sessionLocalMonitor);
    if (m_localMonitor)
        m_hotKeys.removeMonitor(*m_localMonitor);
    if (m_fnKeys.exists())
        m_fnKeys.invalidate();
}

// Published state.

void GlobalShortcut::setShortcut(const Shortcut& shortcut)
{
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    emit shortcutChanged();
}

void GlobalShortcut::setCapturing(bool capturing)
{
    if (m_capturing == capturing)
        return;
    m_capturing = capturing;
    emit capturingChanged();
}

void GlobalShortcut::setError(const QString& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void GlobalShortcut::setFnError(const QString& error)
{
    if (m_fnError == error)
        return;
    m_fnError = error;
    emit fnErrorChanged();
}

void GlobalShortcut::setFnNeedsAccessibility(bool needs)
{
    if (m_fnNeedsAccessibility == needs)
        return;
    m_fnNeedsAccessibility = needs;
    emit fnNeedsAccessibilityChanged();
}

void GlobalShortcut::store(const Shortcut& shortcut)
{
    m_defaults.setValue(settingsKey(), QString::fromUtf8(shortcut.toJson()));
}

// Registration.

bool GlobalShortcut::registerShortcut(const Shortcut& shortcut)
{
    // Fn needs no hot key, so this branch returns true even when the tap or the reservation fails;
    // those problems show in fnError. The shortcut is set before the monitors are installed
    // because fnPathWanted() reads it.
    if (shortcut.isFunctionKey()) {
        unregisterDictationHotKey();
        setShortcut(Shortcut{Shortcut::functionKeyCode, 0, shortcut.keyLabel});
        setError({});
        resetFunctionState();
        installFunctionMonitors();
        store(m_shortcut);
        return true;
    }
    if (shortcut == m_shortcut && m_hotKey) {
        setError({});
        return true;
    }
    if (shortcut.isPasteChord()) {
        setError(pasteChordMessage());
        return false;
    }
    // The new combination is registered while the old one is still held, so a refusal leaves the
    // old shortcut working.
    const auto hotKey =
        m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifiers, {signature, dictationId});
    if (!hotKey) {
        setError(unavailableMessage());
        return false;
    }
    unregisterDictationHotKey();
    stopFunctionMonitors();
    m_hotKey = hotKey;
    setShortcut(shortcut);
    // Stopping the Fn monitors may have failed to give the Fn action back. That message is shown
    // here as the general error; when there is none, this clears the error.
    setError(m_fnError);
    store(m_shortcut);
    return true;
}

void GlobalShortcut::unregisterDictationHotKey()
{
    if (!m_hotKey)
        return;
    m_hotKeys.unregisterHotKey(*m_hotKey);
    m_hotKey.reset();
}

// Raising the generation voids Fn events that were queued but not yet delivered, along with the
// half-seen press forgotten here.
void GlobalShortcut::resetFunctionState()
{
    m_fnGesture = {};
    m_functionFilter = {};
    ++m_functionGeneration;
}

// The capturing flag goes first because the two updates and fnPathWanted() depend on it. The hot
// key is let go so that its own combination can be typed as the new shortcut, and m_pressed is
// cleared because its release may then never be reported.
void GlobalShortcut::beginCapture()
{
    setCapturing(true);
    setError({});
    m_pressed = false;
    updateEscapeRegistration();
    updateFinishRegistration();
    unregisterDictationHotKey();
    resetFunctionState();
    installFunctionMonitors();
}

void GlobalShortcut::endCapture()
{
    setCapturing(false);
    updateEscapeRegistration();
    updateFinishRegistration();
    // A combination recorded during capture has already set m_hotKey. It is empty after a
    // cancelled capture, which takes the previous shortcut back, and after choosing Fn, which is
    // simply registered again.
    if (!m_hotKey)
        registerShortcut(m_shortcut);
}

void GlobalShortcut::setEscapeRequested(bool requested)
{
    m_escapeRequested = requested;
    updateEscapeRegistration();
}

void GlobalShortcut::setFinishRequested(bool requested)
{
    m_finishRequested = requested;
    updateFinishRegistration();
}

// Can be called at any time: a key already held is left alone, and one that was refused is tried
// again on the next call.
void GlobalShortcut::updateEscapeRegistration()
{
    if (m_escapeRequested && !m_capturing) {
        if (m_escapeHotKey)
            return;
        m_escapeHotKey = m_hotKeys.registerHotKey(keyCodes::escape, 0, {signature, escapeId});
        if (!m_escapeHotKey)
            setError(escapeUnavailableMessage());
        return;
    }
    if (m_escapeHotKey)
        m_hotKeys.unregisterHotKey(*m_escapeHotKey);
    m_escapeHotKey.reset();
    m_escapePressed = false;
}

void GlobalShortcut::updateFinishRegistration()
{
    if (m_finishRequested && !m_capturing) {
        // The two keys are registered independently, so when one is refused the other still
        // finishes the dictation.
        for (const auto& [keyCode, id] :
             {std::pair{keyCodes::returnKey, returnId}, std::pair{keyCodes::keypadEnter, keypadEnterId}}) {
            if (m_finishHotKeys.contains(keyCode))
                continue;
            if (const auto hotKey = m_hotKeys.registerHotKey(keyCode, 0, {signature, id}))
                m_finishHotKeys.emplace(keyCode, *hotKey);
            else
                setError(finishUnavailableMessage());
        }
        return;
    }
    // A held key keeps both registered until its release arrives, so its
    // key-up never reaches the focused application.
    if (m_finishHeldKey)
        return;
    for (const auto& [keyCode, hotKey] : m_finishHotKeys)
        m_hotKeys.unregisterHotKey(hotKey);
    m_finishHotKeys.clear();
}

void GlobalShortcut::shutdown()
{
    m_escapeRequested = false;
    updateEscapeRegistration();
    // Cleared before the update below, which would otherwise keep both finish keys registered
    // while waiting for a release.
    m_finishHeldKey.reset();
    m_finishRequested = false;
    updateFinishRegistration();
    if (m_sessionLocalMonitor)
        m_hotKeys.removeMonitor(*m_sessionLocalMonitor);
    m_sessionLocalMonitor.reset();
    stopFunctionMonitors();
    unregisterDictationHotKey();
    if (m_handlerInstalled) {
        disconnect(&m_hotKeys, &platform::HotKeyService::hotKeyEvent, this, &GlobalShortcut::onHotKeyEvent);
        m_hotKeys.removeHandler();
        m_handlerInstalled = false;
    }
}

// Hot-key and session-key events.

void GlobalShortcut::onHotKeyEvent(HotKeyId id, bool released)
{
    // Hot keys with another signature are not ours.
    if (id.signature != signature)
        return;
    std::optional<quint32> finishKey;
    if (id.id == returnId)
        finishKey = keyCodes::returnKey;
    else if (id.id == keypadEnterId)
        finishKey = keyCodes::keypadEnter;
    const bool escape = id.id == escapeId;
    // The event dispatch only notes the event; the work happens afterwards.
    QMetaObject::invokeMethod(
        this, [this, finishKey, released, escape] { handleHotKey(finishKey, released, escape); },
        Qt::QueuedConnection);
}

// With neither a finish key nor escape the event belongs to the dictation shortcut. For each kind,
// a press counts once until its release, so repeated presses of a held key do nothing.
void GlobalShortcut::handleHotKey(std::optional<quint32> finishKey, bool released, bool escape)
{
    if (escape) {
        if (released) {
            m_escapePressed = false;
        } else if (m_escapeRequested && !m_capturing && !m_escapePressed) {
            m_escapePressed = true;
            performFinish(onEscape);
        }
        return;
    }
    if (finishKey) {
        if (released) {
            // If onFinish withdraws the request while Return is down, the update made then leaves
            // both keys registered. This release clears the held key and runs the update again,
            // which now unregisters them.
            if (m_finishHeldKey == finishKey) {
                m_finishHeldKey.reset();
                updateFinishRegistration();
            }
        } else if (m_finishRequested && !m_capturing && !m_finishHeldKey) {
            m_finishHeldKey = finishKey;
            performFinish(onFinish);
        }
        return;
    }
    if (released) {
        m_pressed = false;
    } else if (!m_capturing && !m_pressed) {
        m_pressed = true;
        // Called through a copy, since the callback may replace onPress while it runs.
        if (const auto callback = onPress)
            callback();
    }
}

void GlobalShortcut::performFinish(const std::function<void()>& callback)
{
    // Fn events already queued belong to the dictation being finished.
    resetFunctionState();
    if (const auto copy = callback)
        copy();
}

// Handles the same keys inside the application itself. False keeps the event to ourselves, true
// lets it go on to the focused control.
bool GlobalShortcut::handleSessionKey(const KeyEvent& event)
{
    const bool modifierHeld = event.modifierFlags & keyFlags::modifiers;
    if (event.keyCode == keyCodes::returnKey || event.keyCode == keyCodes::keypadEnter) {
        if (m_finishHeldKey == event.keyCode) {
            if (event.type == KeyEvent::keyUp) {
                m_finishHeldKey.reset();
                updateFinishRegistration();
            }
            return false;
        }
        if (event.type == KeyEvent::keyDown && m_finishRequested && !m_capturing && !modifierHeld) {
            // Repeats are swallowed too, but only the first key-down finishes the dictation.
            if (!event.isRepeat) {
                m_finishHeldKey = event.keyCode;
                performFinish(onFinish);
            }
            return false;
        }
    }
    if (event.type == KeyEvent::keyDown && m_escapeRequested && !m_capturing &&
        event.keyCode == keyCodes::escape && !modifierHeld) {
        if (!event.isRepeat)
            performFinish(onEscape);
        return false;
    }
    return true;
}

// The Fn path.

void GlobalShortcut::installFunctionMonitors()
{
    // Both registration and capture come through here, so a monitor or timer that already exists
    // is kept.
    if (!m_localMonitor) {
        m_localMonitor = m_hotKeys.addLocalMonitor(
            fnEventMask, [this](const KeyEvent& event) { return handleLocalFunctionEvent(event); });
    }
    refreshFunctionPermission();
    if (!m_permissionTimer)
        schedulePermissionCheck();
}

void GlobalShortcut::schedulePermissionCheck()
{
    m_permissionTimer = m_clock.schedule(permissionInterval, [this] {
        m_permissionTimer.reset();
        // The next check is scheduled before the refresh. Should a handler of one of its signals
        // choose another shortcut, stopFunctionMonitors() then finds this timer and cancels it;
        // scheduled afterwards, it would go on running.
        schedulePermissionCheck();
        refreshFunctionPermission();
    });
}

void GlobalShortcut::stopFunctionMonitors()
{
    if (m_localMonitor)
        m_hotKeys.removeMonitor(*m_localMonitor);
    m_localMonitor.reset();
    removeFunctionTap();
    if (m_permissionTimer)
        m_clock.cancel(*m_permissionTimer);
    m_permissionTimer.reset();
    setFnNeedsAccessibility(false);
}

// Runs at installation and then every 2000 ms, so permission granted or withdrawn later is noticed
// without a restart. A valid tap is kept and only its reservation checked; an invalid one is
// replaced.
void GlobalShortcut::refreshFunctionPermission()
{
    if (!fnPathWanted())
        return;
    const bool granted = m_fnKeys.permissionGranted();
    setFnNeedsAccessibility(!granted);
    if (!granted) {
        removeFunctionTap();
        return;
    }
    if (m_fnKeys.exists() && m_fnKeys.isValid()) {
        reserveSystemFnAction();
        return;
    }
    removeFunctionTap();
    if (m_fnKeys.create([this](const KeyEvent& event) { return filterFunctionEvent(event); })) {
        // Fn reaches the session once the system's Fn action is reserved.
        reserveSystemFnAction();
        return;
    }
    setFnError(tapFailedMessage());
}

// Also serves as the periodic check on the helper: if its process has ended, a new reservation is
// queued. While one is pending, m_reserving stops the timer from queueing another.
void GlobalShortcut::reserveSystemFnAction()
{
    if (m_reserving)
        return;
    if (!m_helperQueue.busy() && m_systemFn.isActive() && m_systemFn.isProcessRunning()) {
        setFunctionState(true, {});
        enableFunctionTap();
        return;
    }
    m_reserving = true;
    const quint64 generation = m_reservationGeneration;
    m_helperQueue.run(
        [this] {
            // Checked again because work queued ahead of this job may have changed the answer.
            if (m_systemFn.isActive() && m_systemFn.isProcessRunning())
                return;
            m_systemFn.release();
            m_systemFn.launch(false);
        },
        [this, generation](std::exception_ptr failure) {
            // Cleared even for an outdated result, or no later reservation could start. For
            // example, a job begun at generation 4 finds 5 after the tap was removed, and then
            // neither reports nor enables anything.
            m_reserving = false;
            if (generation != m_reservationGeneration)
                return;
            if (failure) {
                qCInfo(lcShortcut) << "Fn reservation failed:" << messageOf(failure);
                setFunctionState(false, messageOf(failure));
            } else {
                setFunctionState(true, {});
            }
            // The tap is enabled after a failure too: Fn still works as the shortcut, with
            // fnInterceptionActive false and fnError giving the reason.
            enableFunctionTap();
        });
}

void GlobalShortcut::enableFunctionTap()
{
    if (m_fnKeys.exists() && fnPathWanted())
        m_fnKeys.setEnabled(true);
}

// Without a value for active the flag stays as it is; the error is replaced either way, and an
// empty one clears it.
void GlobalShortcut::setFunctionState(std::optional<bool> active, const QString& error)
{
    if (active && *active != m_fnInterceptionActive) {
        m_fnInterceptionActive = *active;
        emit fnInterceptionActiveChanged();
    }
    setFnError(error);
}

void GlobalShortcut::removeFunctionTap()
{
    // Raised before the wait below, so a completion that arrives from here on is already outdated.
    ++m_reservationGeneration;
    // A reservation under way ends before Fn is given back. Without one
    // nothing is held, and the start-up recovery that may still run is not
    // waited for.
    if (m_reserving)
        m_helperQueue.finish();
    if (!m_helperQueue.busy()) {
        // A failed release becomes a message, so the tap is still taken down afterwards.
        try {
            m_systemFn.release();
            setFnError({});
        } catch (const std::exception& error) {
            setFnError(messageOf(error));
        }
    }
    if (m_fnKeys.exists()) {
        m_fnKeys.setEnabled(false);
        m_fnKeys.invalidate();
    }
    // Passes the current message back in, because an empty one would erase a release failure noted
    // just above.
    setFunctionState(false, m_fnError);
    resetFunctionState();
}

bool GlobalShortcut::filterFunctionEvent(const KeyEvent& event)
{
    // Events may have been missed while the tap was off, so a half-seen press is dropped before it
    // is switched on again.
    if (event.type == KeyEvent::tapDisabledByTimeout || event.type == KeyEvent::tapDisabledByUserInput) {
        m_functionFilter = {};
        ++m_functionGeneration;
        m_fnKeys.setEnabled(true);
        return true;
    }
    if (!fnPathWanted())
        return true;
    const quint32 keyCode = event.type == KeyEvent::systemDefined ? 0 : event.keyCode;
    // Both trackers see every event in either mode, so neither is left with a stale idea of
    // whether Fn is down.
    const bool tappedAlone = m_functionFilter.gesture.handle(event.type, keyCode, event.modifierFlags);
    const auto press = m_functionFilter.press.handle(event.type, keyCode, event.modifierFlags);
    const quint64 generation = m_functionGeneration;

    if (m_capturing && tappedAlone) {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                // The tap hears Fn in every application, so a tap counts as the new shortcut only
                // if ours is active when this runs.
                if (generation != m_functionGeneration || !m_capturing || !m_hotKeys.applicationIsActive())
                    return;
                registerShortcut(Shortcut::functionKey());
                endCapture();
            },
            Qt::QueuedConnection);
    } else if (!m_capturing && press) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, event = *press] {
                if (generation != m_functionGeneration || m_capturing || !m_shortcut.isFunctionKey())
                    return;
                if (const auto callback = onFunctionKey)
                    callback(event);
            },
            Qt::QueuedConnection);
    }
    // Only Fn's own change is held back; keys pressed together with it go on as usual.
    return !(event.type == KeyEvent::flagsChanged && event.keyCode == keyCodes::function);
}

bool GlobalShortcut::handleLocalFunctionEvent(const KeyEvent& event)
{
    // Stands in while there is no tap, such as before permission is granted. Once a tap exists it
    // reports the same keys, and handling them here as well would call onFunctionKey twice.
    if (m_fnKeys.exists() || m_capturing)
        return true;
    const quint32 keyCode = event.type == KeyEvent::systemDefined ? 0 : event.keyCode;
    if (const auto press = m_fnGesture.handle(event.type, keyCode, event.modifierFlags)) {
        if (const auto callback = onFunctionKey)
            callback(*press);
    }
    return !(event.type == KeyEvent::flagsChanged && event.keyCode == keyCodes::function);
}

} // namespace olvarin
