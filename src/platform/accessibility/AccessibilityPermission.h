#pragma once

#include <QObject>
#include <QString>

namespace olvarin {

// Whether other applications show their text fields to this one: on this
// desktop, whether desktop accessibility is switched on. Lives on the main
// thread; reading the state never blocks.
class AccessibilityPermission : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
public:
    using QObject::QObject;

    // The last known state; false until the desktop first answered.
    virtual bool enabled() const = 0;
    // Why the last allow() did not fully work; empty when it did.
    virtual QString problem() const = 0;
    // Asks the desktop again without blocking; enabledChanged follows when
    // the answer differs.
    Q_INVOKABLE virtual void refresh() = 0;
    // Switches desktop accessibility on for this user. Only ever on the
    // user's own word ("Allow"): it changes how other applications start.
    Q_INVOKABLE virtual void allow() = 0;

signals:
    void enabledChanged();
    void problemChanged();
};

} // namespace olvarin
