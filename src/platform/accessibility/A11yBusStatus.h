#pragma once

#include "AccessibilityStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace olvarin {

// Desktop accessibility as the session's accessibility bus launcher reports
// it: org.a11y.Status IsEnabled on org.a11y.Bus. Read asynchronously at start
// and on refresh(), and followed through the property's change signal.
// Without a session bus or launcher it reads as off.
class A11yBusStatus final : public AccessibilityStatus {
    Q_OBJECT
public:
    explicit A11yBusStatus(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void refresh() override;

private slots:
    void onPropertiesChanged(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
};

} // namespace olvarin
