#pragma once

#include "ShortcutCaptureCoordinator.h"

#include "platform/hotkeys/KeyEvent.h"

#include "system/shortcut/GlobalShortcut.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// A key event handed on by the recorder, for the caller to turn into a
// shortcut.
struct CapturedKey {
    Q_GADGET
    QML_VALUE_TYPE(capturedKey)
    Q_PROPERTY(quint32 keyCode READ keyCode)
    Q_PROPERTY(bool isFunctionKeyTap READ isFunctionKeyTap)
public:
    platform::KeyEvent event;

    quint32 keyCode() const { return event.keyCode; }
    bool isFunctionKeyTap() const
    {
        return event.type == platform::KeyEvent::flagsChanged &&
               event.keyCode == platform::keyCodes::function;
    }
};

// The invisible shortcut recorder: while it exists and its window is the
// key window, the keys pressed in that window reach `key` (one event per
// key, Fn alone on its release) and nothing else; `cancel` when the window
// stops being the active one. Callers make it only while the shortcut
// service captures.
class ShortcutCapture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The service whose key monitors the recorder uses.
    Q_PROPERTY(olvarin::GlobalShortcut* service READ service WRITE setService NOTIFY serviceChanged)
public:
    explicit ShortcutCapture(QQuickItem* parent = nullptr);
    ~ShortcutCapture() override;

    GlobalShortcut* service() const { return m_service; }
    void setService(GlobalShortcut* service);

signals:
    void serviceChanged();
    void key(olvarin::pages::CapturedKey event);
    void cancel();

protected:
    void componentComplete() override;
    // Claims the keys of its window before the window's own shortcuts can.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void restart();
    std::optional<ShortcutCaptureCoordinator::Situation> locate(const platform::KeyEvent& event) const;
    bool belongsHere(QObject* object) const;

    QPointer<GlobalShortcut> m_service;
    ShortcutCaptureCoordinator m_coordinator;
};

} // namespace olvarin::pages
