#include "AtspiAccessibility.h"

#include "AtspiOffsets.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <atomic>
#include <atspi/atspi-constants.h>
#include <vector>

namespace olvarin {

Q_LOGGING_CATEGORY(lcAtspi, "olvarin.platform.accessibility", QtInfoMsg)

namespace {

constexpr int messageTimeoutMs = 200;
// Looking up the bus may start its launcher, which takes longer than one
// accessibility message.
constexpr int busLookupTimeoutMs = 2000;
// Bounds on the search for the focused object, so that a huge tree (a
// browser, an office document) cannot stall a dictation.
constexpr int maximumVisitedObjects = 3000;
constexpr int maximumDepth = 64;
constexpr qint64 searchBudgetMs = 1000;

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const AccessibleElement registryRoot{QStringLiteral("org.a11y.atspi.Registry"), rootPath};

bool hasState(quint64 states, AtspiStateType state)
{
    return (states >> int(state)) & 1u;
}

std::optional<QList<uint>> readUIntArray(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        QList<uint> list;
        argument.beginArray();
        while (!argument.atEnd()) {
            uint item = 0;
            argument >> item;
            list.append(item);
        }
        argument.endArray();
        return list;
    }
    if (value.canConvert<QList<uint>>())
        return value.value<QList<uint>>();
    return std::nullopt;
}

QVariant propertyValue(const QDBusMessage& reply)
{
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

} // namespace

AtspiAccessibility::AtspiAccessibility(QObject* parent) : Accessibility(parent)
{
    static std::atomic<int> instances{0};
    m_connectionName = QStringLiteral("olvarin-atspi-%1").arg(instances++);
}

AtspiAccessibility::~AtspiAccessibility()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QDBusConnection> AtspiAccessibility::bus()
{
    QMutexLocker lock(&m_mutex);
    if (m_connected) {
        QDBusConnection existing(m_connectionName);
        if (existing.isConnected())
            return existing;
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
        m_servicePids.clear();
    }
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        auto request =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(request, QDBus::Block, busLookupTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcAtspi) << "no accessibility bus:" << reply.errorMessage();
            return std::nullopt;
        }
        address = reply.arguments().constFirst().toString();
    }
    QDBusConnection connection = QDBusConnection::connectToBus(address, m_connectionName);
    if (!connection.isConnected()) {
        qCDebug(lcAtspi) << "cannot connect to the accessibility bus:" << connection.lastError().message();
        QDBusConnection::disconnectFromBus(m_connectionName);
        return std::nullopt;
    }
    m_connected = true;
    followFocusEvents(connection);
    return connection;
}

void AtspiAccessibility::followFocusEvents(QDBusConnection& connection)
{
    connection.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                       QStringLiteral("StateChanged"), this, SLOT(noteStateChange(QDBusMessage)));
    // Applications send events only while someone listens for them. Toolkits
    // differ in the spelling they look for, so both are registered.
    for (const QString& event :
         {QStringLiteral("object:state-changed:focused"), QStringLiteral("Object:StateChanged:focused")}) {
        auto request = QDBusMessage::createMethodCall(
            registryRoot.service, QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        request.setArguments({event, QStringList(), QString()});
        connection.send(request);
    }
}

void AtspiAccessibility::noteStateChange(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != QStringLiteral("focused"))
        return;
    QMutexLocker lock(&m_mutex);
    if (arguments.at(1).toInt() == 1)
        m_focusedPaths.insert(message.service(), message.path());
    else if (m_focusedPaths.value(message.service()) == message.path())
        m_focusedPaths.remove(message.service());
}

std::optional<QDBusMessage> AtspiAccessibility::call(const AccessibleElement& target,
                                                     const QString& interface, const QString& method,
                                                     const QVariantList& arguments)
{
    const auto connection = bus();
    if (!connection)
        return std::nullopt;
    auto request = QDBusMessage::createMethodCall(target.service, target.path, interface, method);
    request.setArguments(arguments);
    const QDBusMessage reply = connection->call(request, QDBus::Block, messageTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcAtspi) << method << "failed on" << target.service << target.path << reply.errorMessage();
        return std::nullopt;
    }
    return reply;
}

bool AtspiAccessibility::isTrusted()
{
    return call(registryRoot, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))
        .has_value();
}

std::optional<quint64> AtspiAccessibility::states(const AccessibleElement& element)
{
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetState"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const auto words = readUIntArray(reply->arguments().constFirst());
    if (!words || words->size() < 2)
        return std::nullopt;
    return quint64(words->at(0)) | (quint64(words->at(1)) << 32);
}

std::optional<QList<AccessibleElement>> AtspiAccessibility::children(const AccessibleElement& element)
{
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || reply->arguments().isEmpty() ||
        !reply->arguments().constFirst().canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
    QList<AccessibleElement> list;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        list.append({service, path.path()});
    }
    argument.endArray();
    return list;
}

std::optional<QString> AtspiAccessibility::applicationService(qint64 pid)
{
    const auto applications = children(registryRoot);
    if (!applications)
        return std::nullopt;
    const AccessibleElement busDaemon{QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("/org/freedesktop/DBus")};
    for (const AccessibleElement& application : *applications) {
        std::optional<qint64> applicationPid;
        {
            QMutexLocker lock(&m_mutex);
            if (auto known = m_servicePids.find(application.service); known != m_servicePids.end())
                applicationPid = *known;
        }
        if (!applicationPid) {
            const auto reply = call(busDaemon, QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"), {application.service});
            if (!reply || reply->arguments().isEmpty())
                continue;
            applicationPid = reply->arguments().constFirst().toLongLong();
            QMutexLocker lock(&m_mutex);
            m_servicePids.insert(application.service, *applicationPid);
        }
        if (*applicationPid == pid)
            return application.service;
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AtspiAccessibility::focusedElement(qint64 pid)
{
    QElapsedTimer searching;
    searching.start();
    const auto service = applicationService(pid);
    if (!service)
        return std::nullopt;
    // The object the application last reported as focused, when it still is.
    std::optional<AccessibleElement> reported;
    {
        QMutexLocker lock(&m_mutex);
        if (auto path = m_focusedPaths.find(*service); path != m_focusedPaths.end())
            reported = AccessibleElement{*service, *path};
    }
    if (reported) {
        const auto reportedStates = states(*reported);
        if (reportedStates && hasState(*reportedStates, ATSPI_STATE_FOCUSED))
            return reported;
    }

    qCDebug(lcAtspi) << "searching the tree of" << *service << "for its focused object";
    const AccessibleElement application{*service, rootPath};
    const auto windows = children(application);
    if (!windows)
        return std::nullopt;

    // Depth-first, active windows first: the focused object is almost always
    // in the window the user works in.
    struct Pending {
        AccessibleElement element;
        int depth;
    };
    std::vector<Pending> stack;
    std::vector<Pending> inactive;
    for (const AccessibleElement& window : *windows) {
        const auto windowStates = states(window);
        if (!windowStates)
            continue;
        if (hasState(*windowStates, ATSPI_STATE_FOCUSED))
            return window;
        (hasState(*windowStates, ATSPI_STATE_ACTIVE) ? stack : inactive).push_back({window, 1});
    }
    stack.insert(stack.begin(), inactive.rbegin(), inactive.rend());

    int visited = 0;
    while (!stack.empty() && visited < maximumVisitedObjects && searching.elapsed() < searchBudgetMs) {
        const Pending current = stack.back();
        stack.pop_back();
        const auto kids = children(current.element);
        if (!kids)
            continue;
        std::vector<Pending> next;
        for (const AccessibleElement& child : *kids) {
            if (++visited > maximumVisitedObjects || searching.elapsed() >= searchBudgetMs)
                break;
            const auto childStates = states(child);
            if (!childStates || hasState(*childStates, ATSPI_STATE_DEFUNCT))
                continue;
            if (hasState(*childStates, ATSPI_STATE_FOCUSED))
                return child;
            if (current.depth < maximumDepth && hasState(*childStates, ATSPI_STATE_SHOWING) &&
                !hasState(*childStates, ATSPI_STATE_MANAGES_DESCENDANTS))
                next.push_back({child, current.depth + 1});
        }
        stack.insert(stack.end(), next.rbegin(), next.rend());
    }
    return std::nullopt;
}

std::optional<AccessibleRole> AtspiAccessibility::role(const AccessibleElement& element)
{
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    switch (reply->arguments().constFirst().toUInt()) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        return AccessibleRole::secureTextField;
    case ATSPI_ROLE_ENTRY:
        return AccessibleRole::textField;
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_DOCUMENT_TEXT:
        return AccessibleRole::textArea;
    case ATSPI_ROLE_COMBO_BOX:
        return AccessibleRole::comboBox;
    default:
        return AccessibleRole::other;
    }
}

std::optional<bool> AtspiAccessibility::isEnabled(const AccessibleElement& element)
{
    const auto set = states(element);
    if (!set)
        return std::nullopt;
    return hasState(*set, ATSPI_STATE_ENABLED) || hasState(*set, ATSPI_STATE_SENSITIVE);
}

bool AtspiAccessibility::isTextWritable(const AccessibleElement& element)
{
    const auto set = states(element);
    return set && hasState(*set, ATSPI_STATE_EDITABLE);
}

std::optional<QString> AtspiAccessibility::text(const AccessibleElement& element)
{
    const auto reply = call(element, textInterface, QStringLiteral("GetText"), {0, -1});
    if (!reply || reply->arguments().isEmpty() ||
        reply->arguments().constFirst().typeId() != QMetaType::QString)
        return std::nullopt;
    return reply->arguments().constFirst().toString();
}

std::optional<TextRange> AtspiAccessibility::selectedRange(const AccessibleElement& element)
{
    const auto content = text(element);
    if (!content)
        return std::nullopt;
    const auto count = call(element, textInterface, QStringLiteral("GetNSelections"));
    if (!count || count->arguments().isEmpty())
        return std::nullopt;
    if (count->arguments().constFirst().toInt() > 0) {
        const auto selection = call(element, textInterface, QStringLiteral("GetSelection"), {0});
        if (!selection || selection->arguments().size() < 2)
            return std::nullopt;
        qint64 start = selection->arguments().at(0).toLongLong();
        qint64 end = selection->arguments().at(1).toLongLong();
        if (start > end)
            std::swap(start, end);
        const qint64 from = atspi::utf16Offset(*content, start);
        return TextRange{from, atspi::utf16Offset(*content, end) - from};
    }
    const auto caret = call(element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                            {textInterface, QStringLiteral("CaretOffset")});
    if (!caret)
        return std::nullopt;
    const QVariant offset = propertyValue(*caret);
    bool ok = false;
    const qint64 characters = offset.toLongLong(&ok);
    if (!ok || characters < 0)
        return std::nullopt;
    return TextRange{atspi::utf16Offset(*content, characters), 0};
}

} // namespace olvarin
