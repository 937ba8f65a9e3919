/*
 * Forwards two D-Bus signals about one element, a text change and a caret move, to a single
 * callback without telling them apart. The subscriptions last from constructor to destructor,
 * which then runs the end callback.
 */
#include "AtspiChangeWatch.h"

#include <QDBusMessage>
#include <QStringList>

namespace olvarin {

namespace {

const QString eventInterface = QStringLiteral("org.a11y.atspi.Event.Object");
const QStringList announcements{QStringLiteral("TextChanged"), QStringLiteral("TextCaretMoved")};

} // namespace

AtspiChangeWatch::AtspiChangeWatch(QDBusConnection connection, AccessibleElement element,
                                   std::function<void()> onChange, std::function<void()> onEnd)
    : m_connection(std::move(connection)), m_element(std::move(element)), m_onChange(std::move(onChange)),
      m_onEnd(std::move(onEnd))
{
    for (const QString& name : announcements)
        m_connection.connect(m_element.service, m_element.path, eventInterface, name, this,
                             SLOT(noteChange(QDBusMessage)));
}

AtspiChangeWatch::~AtspiChangeWatch()
{
    for (const QString& name : announcements)
        m_connection.disconnect(m_element.service, m_element.path, eventInterface, name, this,
                                SLOT(noteChange(QDBusMessage)));
    // Runs once both subscriptions are dropped. It is called unconditionally, so it must not be
    // empty: an empty std::function throws, which in a destructor ends the program.
    m_onEnd();
}

void AtspiChangeWatch::noteChange(const QDBusMessage&)
{
    m_onChange();
}

} // namespace olvarin
