#pragma once

#include "FunctionKey.h"
#include "Shortcut.h"

#include "core/Clock.h"
#include "platform/hotkeys/FnKeySource.h"
#include "platform/hotkeys/HotKeyService.h"
#include "system/fnaction/FnHelperQueue.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace olvarin {

class FnActionClient;
class Settings;

// Keeps the dictation shortcut working in every application: a global hot
// key for a key combination, or the Fn-key monitoring (with the system's Fn
// action reserved through the helper) for Fn alone. It also registers
// Escape and Return/keypad Enter while the session wants them, and runs the
// capture mode in which a new shortcut is recorded. Main thread only.
class GlobalShortcut : public QObject {
    Q_OBJECT
    Q_PROPERTY(olvarin::Shortcut shortcut READ shortcut NOTIFY shortcutChanged)
    Q_PROPERTY(bool capturing READ capturing NOTIFY capturingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool fnNeedsAccessibility READ fnNeedsAccessibility NOTIFY fnNeedsAccessibilityChanged)
    Q_PROPERTY(bool fnInterceptionActive READ fnInterceptionActive NOTIFY fnInterceptionActiveChanged)
    Q_PROPERTY(QString fnError READ fnError NOTIFY fnErrorChanged)

public:
    // The settings key of the stored shortcut.
    static QString settingsKey() { return QStringLiteral("dictationShortcut"); }

    // What the service works through; all must outlive it.
    struct Services {
        platform::HotKeyService& hotKeys;
        platform::FnKeySource& fnKeys;
        FnActionClient& systemFn;
        Clock& clock;
        // Where the helper's launches and releases run; none runs them
        // right away, blocking the caller.
        FnHelperQueue* helperQueue = nullptr;
    };

    // With monitoringEnabled false the object only holds the stored
    // shortcut: no helper run, no handler, no hot key, no monitor.
    GlobalShortcut(Settings& defaults, bool monitoringEnabled, Services services, QObject* parent = nullptr);
    ~GlobalShortcut() override;

    Shortcut shortcut() const { return m_shortcut; }
    bool capturing() const { return m_capturing; }
    QString error() const { return m_error; }
    bool fnNeedsAccessibility() const { return m_fnNeedsAccessibility; }
    bool fnInterceptionActive() const { return m_fnInterceptionActive; }
    QString fnError() const { return m_fnError; }
    // The hot keys and key monitors the service works through; a shortcut
    // recorder watches the application's keys with them.
    platform::HotKeyService& hotKeys() const { return m_hotKeys; }

    // Makes the shortcut the current one and registers it; false (with
    // error set and the previous shortcut kept) when it cannot be had.
    Q_INVOKABLE bool registerShortcut(const olvarin::Shortcut& shortcut);
    Q_INVOKABLE void beginCapture();
    Q_INVOKABLE void endCapture();
    void setEscapeRequested(bool requested);
    void setFinishRequested(bool requested);
    // Releases every key, monitor and handler, and gives the Fn action back.
    void shutdown();

    // Callbacks; the owner may replace them at any time.
    std::function<void()> onPress;
    std::function<void(FunctionKeyPress::Event)> onFunctionKey;
    std::function<void()> onEscape;
    std::function<void()> onFinish;

signals:
    void shortcutChanged();
    void capturingChanged();
    void errorChanged();
    void fnNeedsAccessibilityChanged();
    void fnInterceptionActiveChanged();
    void fnErrorChanged();

private:
    using HotKeyRef = platform::HotKeyService::HotKeyRef;
    using MonitorToken = platform::HotKeyService::MonitorToken;

    void setShortcut(const Shortcut& shortcut);
    void setCapturing(bool capturing);
    void setError(const QString& error);
    void setFnError(const QString& error);
    void setFnNeedsAccessibility(bool needs);
    void store(const Shortcut& shortcut);

    void onHotKeyEvent(platform::HotKeyId id, bool released);
    void handleHotKey(std::optional<quint32> finishKey, bool released, bool escape);
    void performFinish(const std::function<void()>& callback);
    bool handleSessionKey(const platform::KeyEvent& event);
    void updateEscapeRegistration();
    void updateFinishRegistration();
    void unregisterDictationHotKey();
    void resetFunctionState();

    // The Fn path.
    void installFunctionMonitors();
    void stopFunctionMonitors();
    void refreshFunctionPermission();
    void schedulePermissionCheck();
    void removeFunctionTap();
    void reserveSystemFnAction();
    void enableFunctionTap();
    void setFunctionState(std::optional<bool> active, const QString& error);
    bool filterFunctionEvent(const platform::KeyEvent& event);
    bool handleLocalFunctionEvent(const platform::KeyEvent& event);
    bool fnPathWanted() const { return m_shortcut.isFunctionKey() || m_capturing; }

    Settings& m_defaults;
    platform::HotKeyService& m_hotKeys;
    platform::FnKeySource& m_fnKeys;
    FnActionClient& m_systemFn;
    Clock& m_clock;
    InlineFnHelperQueue m_inlineHelperQueue;
    FnHelperQueue& m_helperQueue;
    // A reservation is queued; its completion reports the outcome.
    bool m_reserving = false;
    // Changes when the tap goes, so that a reservation under way then
    // reports nothing.
    quint64 m_reservationGeneration = 0;

    Shortcut m_shortcut;
    bool m_capturing = false;
    QString m_error;

    std::map<quint32, HotKeyRef> m_finishHotKeys;
    bool m_finishRequested = false;
    std::optional<quint32> m_finishHeldKey;
    std::optional<HotKeyRef> m_escapeHotKey;
    std::optional<MonitorToken> m_sessionLocalMonitor;
    bool m_escapeRequested = false;
    bool m_escapePressed = false;
    std::optional<HotKeyRef> m_hotKey;
    bool m_handlerInstalled = false;
    bool m_pressed = false;

    bool m_fnNeedsAccessibility = false;
    std::optional<MonitorToken> m_localMonitor;
    bool m_fnInterceptionActive = false;
    QString m_fnError;
    FunctionKeyFilter m_functionFilter;
    quint64 m_functionGeneration = 0;
    std::optional<Clock::TimerId> m_permissionTimer;
    FunctionKeyPress m_fnGesture;
};

} // namespace olvarin
