#pragma once

#include "Accessibility.h"

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

namespace olvarin {

// Listens to one element's text and caret announcements on the
// accessibility bus while it lives: a match rule on that element's own
// sender and path, so nothing else the desktop announces reaches us.
class AtspiChangeWatch final : public QObject, public AccessibleChangeWatch {
    Q_OBJECT
public:
    AtspiChangeWatch(QDBusConnection connection, AccessibleElement element, std::function<void()> onChange,
                     std::function<void()> onEnd);
    ~AtspiChangeWatch() override;

private slots:
    void noteChange(const QDBusMessage& message);

private:
    QDBusConnection m_connection;
    AccessibleElement m_element;
    std::function<void()> m_onChange;
    std::function<void()> m_onEnd;
};

} // namespace olvarin
