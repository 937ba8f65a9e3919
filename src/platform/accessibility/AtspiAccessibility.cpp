/*
 * Finds the focused object of another process over the AT-SPI bus and reads its state, role, text
 * and selection. Requests go through call(), which gets its connection from bus(); that opens the
 * connection on first need and again after a loss. Focus events fill a table of the last focused
 * object per application, which searchFocus() tries before it walks the object tree. One mutex
 * guards the connection flag, the process id cache and the focus table, and it must not be held
 * while calling anything that reaches bus().
 */
#include "AtspiAccessibility.h"

#include "AtspiChangeWatch.h"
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

// Applies to each message sent by call(), so an operation made of several messages can take a
// multiple of this.
constexpr int messageTimeoutMs = 200;
// Looking up the bus may start its launcher, which takes longer than one
// accessibility message.
constexpr int busLookupTimeoutMs = 2000;
// Bounds on the search for the focused object, so that a huge tree (a
// browser, an office document) cannot stall a dictation.
constexpr int maximumVisitedObjects = 3000;
// Limits both the descent in searchTree() and the climb in windowOf().
constexpr int maximumDepth = 64;
// Counted from before the windows are listed and compared between messages, so a message already
// under way can run past it.
constexpr qint64 searchBudgetMs = 1000;

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The children of this object are the applications on the bus; applicationService() starts from
// them.
const AccessibleElement registryRoot{QStringLiteral("org.a11y.atspi.Registry"), rootPath};

// A state's number is its bit position in the combined 64-bit set that states() builds.
bool hasState(quint64 states, AtspiStateType state)
{
    return (states >> int(state)) & 1u;
}

// An array inside a D-Bus reply usually arrives as a QDBusArgument still to be read element by
// element; a value already converted to a list is taken as it is. Anything else gives nullopt,
// which differs from an empty array.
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

// Unwraps the variant that a Properties.Get reply carries. An empty reply gives an invalid
// QVariant, which the callers' conversion checks turn down.
QVariant propertyValue(const QDBusMessage& reply)
{
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

} // namespace

AtspiAccessibility::AtspiAccessibility(const AccessibilityPermission& permission, QObject* parent)
    : Accessibility(parent), m_permission(permission), m_trusted(permission.enabled())
{
    // Captures ask from background threads; the permission lives on this one.
    connect(&permission, &AccessibilityPermission::enabledChanged, this,
            [this] { m_trusted = m_permission.enabled(); });
    // Qt finds connections by name across the whole process, so each instance needs its own: the
    // first gets "olvarin-atspi-0", the next "olvarin-atspi-1". With a shared name, one instance
    // closing its connection would take it from the other.
    static std::atomic<int> instances{0};
    m_connectionName = QStringLiteral("olvarin-atspi-%1").arg(instances++);
    // The accessibility bus is started by its launcher on the session bus;
    // when the launcher restarts, so does the bus.
    QDBusConnection::sessionBus().connect(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
        SLOT(noteBusRestart(QString, QString, QString)));
    connectInBackground();
}

AtspiAccessibility::~AtspiAccessibility()
{
    // The background task runs bus() on this object, so it has to finish before the members go
    // away. Waiting also settles m_connected before it is read below.
    if (m_connecting.valid())
        m_connecting.wait();
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

// Finding the bus may block for a while; the caller's thread must not.
void AtspiAccessibility::connectInBackground()
{
    // One attempt at a time: the earlier task is finished before its future is replaced.
    if (m_connecting.valid())
        m_connecting.wait();
    m_connecting = std::async(std::launch::async, [this] { bus(); });
}

void AtspiAccessibility::noteBusRestart(const QString& name, const QString&, const QString& newOwner)
{
    // An empty new owner means the launcher has gone and there is nothing to connect to yet; its
    // return brings another signal with an owner.
    if (name != QStringLiteral("org.a11y.Bus") || newOwner.isEmpty())
        return;
    qCDebug(lcAtspi) << "the accessibility bus restarted; following focus on the new one";
    {
        // The lock ends with this block, before connectInBackground(). That function may wait for
        // an earlier task which itself needs the mutex in bus(), so holding it across the call
        // could block both for good.
        QMutexLocker lock(&m_mutex);
        if (m_connected)
            QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
        // Process ids and object paths are stored under bus names of the old bus. A new bus hands
        // out names such as ":1.5" afresh, so old entries could point at a different application.
        m_servicePids.clear();
        m_focus.clear();
    }
    connectInBackground();
}

void AtspiAccessibility::noteOwnerChange(const QString& name, const QString&, const QString& newOwner)
{
    // The registry is told apart by its well-known name. Its disappearance needs no action; only a
    // new owner has to be given the registrations again.
    if (name == registryRoot.service) {
        if (newOwner.isEmpty())
            return;
        // A new registry knows nothing of the events we asked for.
        qCDebug(lcAtspi) << "the accessibility registry restarted; asking for focus events again";
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected()) {
            registerFocusEvents(connection);
            // Text events are renewed only if a watch is alive, in line with the counting in
            // watchChanges().
            if (m_changeWatches > 0)
                registerChangeEvents(connection, QStringLiteral("RegisterEvent"));
        }
        return;
    }
    // A name without a new owner has left the bus, so what was remembered about that application
    // is dropped.
    if (newOwner.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        m_servicePids.remove(name);
        m_focus.remove(name);
    }
}

std::optional<QDBusConnection> AtspiAccessibility::bus()
{
    // Held for the whole lookup and connection, so threads asking at the same moment wait for one
    // attempt instead of opening two connections under the same name. That wait can include the
    // blocking address request below.
    QMutexLocker lock(&m_mutex);
    if (m_connected) {
        QDBusConnection existing(m_connectionName);
        if (existing.isConnected())
            return existing;
        // A lost connection keeps its name until it is released here; without this, connecting
        // under the same name would hand back the dead one.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
        m_servicePids.clear();
    }
    // An address in the environment takes precedence, and the launcher on the session bus is then
    // not asked.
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
        // The failed attempt gives its name back too, so the next call to bus() can try again from
        // the start.
        QDBusConnection::disconnectFromBus(m_connectionName);
        return std::nullopt;
    }
    m_connected = true;
    // Runs with the mutex still held, so this function and those it calls work on the connection
    // passed in and must not call bus(): the mutex is not recursive.
    followFocusEvents(connection);
    return connection;
}

void AtspiAccessibility::followFocusEvents(QDBusConnection& connection)
{
    // The empty service and path match any sender and any object, so one subscription covers all
    // applications.
    connection.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                       QStringLiteral("StateChanged"), this, SLOT(noteStateChange(QDBusMessage)));
    connection.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                       SLOT(noteOwnerChange(QString, QString, QString)));
    // Registration comes after the subscriptions, so events it sets off already have a receiver.
    registerFocusEvents(connection);
}

void AtspiAccessibility::registerFocusEvents(QDBusConnection& connection)
{
    // Applications send events only while someone listens for them. Toolkits
    // differ in the spelling they look for, so both are registered.
    for (const QString& event :
         {QStringLiteral("object:state-changed:focused"), QStringLiteral("Object:StateChanged:focused")}) {
        auto request = QDBusMessage::createMethodCall(
            registryRoot.service, QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        request.setArguments({event, QStringList(), QString()});
        // Sent without waiting for a reply, which keeps the mutex held by bus() from being tied to
        // the registry's answer.
        connection.send(request);
    }
}

// Serves both directions: `method` is either RegisterEvent or DeregisterEvent, and the same four
// event names are used so that each registration has its counterpart.
void AtspiAccessibility::registerChangeEvents(QDBusConnection& connection, const QString& method)
{
    for (const QString& event :
         {QStringLiteral("object:text-changed"), QStringLiteral("Object:TextChanged"),
          QStringLiteral("object:text-caret-moved"), QStringLiteral("Object:TextCaretMoved")}) {
        auto request =
            QDBusMessage::createMethodCall(registryRoot.service, QStringLiteral("/org/a11y/atspi/registry"),
                                           QStringLiteral("org.a11y.atspi.Registry"), method);
        // Registering takes a property list and an application name besides the event;
        // deregistering takes the event alone.
        if (method == QStringLiteral("RegisterEvent"))
            request.setArguments({event, QStringList(), QString()});
        else
            request.setArguments({event});
        connection.send(request);
    }
}

// Text announcements are asked for only while a watch lives: every
// application on the desktop sends them while anyone is registered.
std::unique_ptr<AccessibleChangeWatch> AtspiAccessibility::watchChanges(const AccessibleElement& element,
                                                                        std::function<void()> onChange)
{
    // Without a bus there is no watch: the result is null and the count stays untouched, so
    // callers have to check for it.
    auto connection = bus();
    if (!connection)
        return nullptr;
    // Only the step from zero to one registers, and only the step back to zero deregisters. With
    // two watches the count goes 1, 2, 1, 0, and the registry hears from us at the first and the
    // last.
    if (m_changeWatches++ == 0)
        registerChangeEvents(*connection, QStringLiteral("RegisterEvent"));
    // The callback works on this object's counter and connection name, so it must not run after
    // this object is destroyed.
    return std::make_unique<AtspiChangeWatch>(*connection, element, std::move(onChange), [this] {
        if (--m_changeWatches > 0)
            return;
        // Looked up by name again instead of captured, since the connection may have been replaced
        // while the watch lived.
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected())
            registerChangeEvents(connection, QStringLiteral("DeregisterEvent"));
    });
}

void AtspiAccessibility::noteStateChange(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // The first argument names the state that changed and the second is 1 when it was gained;
    // changes of other states are ignored.
    if (arguments.size() < 2 || arguments.at(0).toString() != QStringLiteral("focused"))
        return;
    QMutexLocker lock(&m_mutex);
    if (arguments.at(1).toInt() == 1) {
        // One entry per application, keyed by the sender's bus name: a newer focus replaces the
        // older one.
        m_focus.insert(message.service(), {message.path(), true});
        return;
    }
    // A loss counts only for the object remembered now. When focus moves from A to B and B's gain
    // arrives before A's loss, the late loss must not touch B's entry. The path stays in the
    // table, so rememberedFocus() can still examine an object that lost the focus.
    if (auto remembered = m_focus.find(message.service());
        remembered != m_focus.end() && remembered->path == message.path())
        remembered->focused = false;
}

// A missing bus, an error reply and a timeout all come back as nullopt, so callers handle one kind
// of failure. The mutex is free again once bus() returns, so a slow application does not hold up
// other threads during the blocking call.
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
    return m_trusted;
}

std::optional<quint64> AtspiAccessibility::states(const AccessibleElement& element)
{
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetState"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const auto words = readUIntArray(reply->arguments().constFirst());
    if (!words || words->size() < 2)
        return std::nullopt;
    // The set arrives as two 32-bit words, the low one first. State 35, for instance, is bit 3 of
    // the second word and becomes bit 35 here.
    return quint64(words->at(0)) | (quint64(words->at(1)) << 32);
}

// An empty list means the object has no children, while nullopt means it could not be read;
// rememberedFocus() and searchTree() treat the two differently.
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
        // Each entry is a structure of bus name and object path. The fields have to be read in
        // this order and the structure closed before the next entry can be reached.
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        list.append({service, path.path()});
    }
    argument.endArray();
    return list;
}

// Turns a process id into a bus name by going through the registered applications and asking the
// bus daemon for the process behind each. Answers are cached, so later searches need a message
// only for applications not seen before.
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
            // The lock covers just the cache lookup, because call() below takes the same mutex
            // through bus().
            QMutexLocker lock(&m_mutex);
            if (auto known = m_servicePids.find(application.service); known != m_servicePids.end())
                applicationPid = *known;
        }
        if (!applicationPid) {
            const auto reply = call(busDaemon, QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"), {application.service});
            // An application may leave between the listing and this question; it is passed over
            // and the others are still tried.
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

std::optional<AccessibleElement> AtspiAccessibility::parent(const AccessibleElement& element)
{
    const auto reply = call(element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                            {accessibleInterface, QStringLiteral("Parent")});
    if (!reply)
        return std::nullopt;
    const QVariant value = propertyValue(*reply);
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    // AT-SPI uses this special path for "no object", so it ends the chain of parents just as an
    // empty path does.
    if (path.path().isEmpty() || path.path() == QStringLiteral("/org/a11y/atspi/null"))
        return std::nullopt;
    // A reference without a bus name is taken to lie in the same application as the element.
    return AccessibleElement{service.isEmpty() ? element.service : service, path.path()};
}

// The top-level window that holds the element: the ancestor whose parent is
// the application itself.
std::optional<AccessibleElement> AtspiAccessibility::windowOf(const AccessibleElement& element)
{
    // For a text view in a panel in a window, the climb goes to the panel, then the window, whose
    // parent is the root, and returns the window. An element that is itself a top-level window is
    // returned unchanged.
    AccessibleElement current = element;
    // The limit also ends the climb if an application reports parents that form a loop.
    for (int depth = 0; depth < maximumDepth; ++depth) {
        const auto above = parent(current);
        if (!above)
            return std::nullopt;
        if (above->path == rootPath)
            return current;
        current = *above;
    }
    return std::nullopt;
}

// The object the application last announced as focused, when it is still
// there and still where the user works: either it still holds the focus, or
// it lost it while its window stayed the active one. The latter happens
// while the dictation shortcut is held: the key grab takes the keyboard
// focus from the window for a moment, and some toolkits report their text
// view as unfocused until the keys are released.
std::optional<AccessibleElement> AtspiAccessibility::rememberedFocus(const QString& service, QString& how)
{
    // Copied out under the lock and used after it is released, since the state queries below reach
    // bus() and its mutex.
    std::optional<Remembered> remembered;
    {
        QMutexLocker lock(&m_mutex);
        if (auto found = m_focus.find(service); found != m_focus.end())
            remembered = *found;
    }
    if (!remembered) {
        how = QStringLiteral("no focus announced");
        return std::nullopt;
    }
    const AccessibleElement element{service, remembered->path};
    const auto elementStates = states(element);
    // The table can name an object that has since been destroyed, so it is asked for its present
    // state first. No answer is treated like a defunct object.
    if (!elementStates || hasState(*elementStates, ATSPI_STATE_DEFUNCT)) {
        how = QStringLiteral("the announced focus is gone");
        return std::nullopt;
    }
    if (hasState(*elementStates, ATSPI_STATE_FOCUSED)) {
        how = QStringLiteral("announced focus");
        return element;
    }
    const auto window = windowOf(element);
    if (!window) {
        how = QStringLiteral("the announced focus lost it and has no window");
        return std::nullopt;
    }
    const auto windowStates = states(*window);
    // An active window settles the matter, and the application's other windows need not be asked.
    if (windowStates && hasState(*windowStates, ATSPI_STATE_ACTIVE)) {
        how = QStringLiteral("announced focus in the active window after a focus-out");
        return element;
    }
    // Under a key grab some toolkits also take the active state from the
    // window; the object still counts unless another window of the same
    // application became the active one.
    const auto windows = children(AccessibleElement{service, rootPath});
    if (!windows) {
        how = QStringLiteral("the announced focus lost it and the windows are unreadable");
        return std::nullopt;
    }
    for (const AccessibleElement& other : *windows) {
        if (other == *window)
            continue;
        const auto otherStates = states(other);
        // A window that does not answer counts as not active, so it cannot rule out the remembered
        // object.
        if (otherStates && hasState(*otherStates, ATSPI_STATE_ACTIVE)) {
            how = QStringLiteral("the announced focus lost it to another window");
            return std::nullopt;
        }
    }
    how = QStringLiteral("announced focus after a focus-out, no other window active");
    return element;
}

// Depth-first, active windows first: the focused object is almost always in
// the window the user works in. Containers are searched whether or not they
// say they are showing (some toolkits never say so).
std::optional<AccessibleElement> AtspiAccessibility::searchTree(const QString& service, QString& how,
                                                                bool& nothingFocused)
{
    QElapsedTimer searching;
    searching.start();
    const auto windows = children(AccessibleElement{service, rootPath});
    if (!windows) {
        how = QStringLiteral("the application's windows are unreadable");
        return std::nullopt;
    }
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
        // A window can hold the focus itself; the search then ends without looking inside it.
        if (hasState(*windowStates, ATSPI_STATE_FOCUSED)) {
            how = QStringLiteral("tree search: a focused window");
            return window;
        }
        (hasState(*windowStates, ATSPI_STATE_ACTIVE) ? stack : inactive).push_back({window, 1});
    }
    // The stack is popped from its end, so inactive windows go in front, reversed. With W1 and W3
    // inactive and W2 active it holds W3, W1, W2 and is searched as W2, W1, W3.
    stack.insert(stack.begin(), inactive.rbegin(), inactive.rend());

    int visited = 0;
    while (!stack.empty() && visited < maximumVisitedObjects && searching.elapsed() < searchBudgetMs) {
        const Pending current = stack.back();
        stack.pop_back();
        // If this object's children cannot be read, only its branch is given up and the search
        // goes on with the rest of the stack.
        const auto kids = children(current.element);
        if (!kids)
            continue;
        std::vector<Pending> next;
        for (const AccessibleElement& child : *kids) {
            if (++visited > maximumVisitedObjects || searching.elapsed() >= searchBudgetMs)
                break;
            // States are read when a child is listed, not when it is popped, so all siblings are
            // checked before any of them is entered.
            const auto childStates = states(child);
            if (!childStates || hasState(*childStates, ATSPI_STATE_DEFUNCT))
                continue;
            if (hasState(*childStates, ATSPI_STATE_FOCUSED)) {
                how = QStringLiteral("tree search: found after %1 objects").arg(visited);
                return child;
            }
            // Objects that manage their descendants, such as large tables, are checked themselves
            // but not entered, since their children may be numerous or created on demand. At the
            // depth limit a child is likewise checked but not descended into.
            if (current.depth < maximumDepth && !hasState(*childStates, ATSPI_STATE_MANAGES_DESCENDANTS))
                next.push_back({child, current.depth + 1});
        }
        // Reversed so that the first child lies on top of the stack and is searched first, in the
        // order the application lists them.
        stack.insert(stack.end(), next.rbegin(), next.rend());
    }
    how = QStringLiteral("tree search: nothing focused in %1 objects, %2 ms")
              .arg(visited)
              .arg(searching.elapsed());
    nothingFocused = true;
    return std::nullopt;
}

FocusSearch AtspiAccessibility::searchFocus(qint64 pid)
{
    FocusSearch result;
    const auto service = applicationService(pid);
    if (!service) {
        result.how = QStringLiteral("the process is not on the accessibility bus");
        return result;
    }
    const auto name =
        call(AccessibleElement{*service, rootPath}, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Name")});
    // If the name cannot be read, the bus name stands in, so a log line can still tell which
    // application was meant.
    result.application = name ? propertyValue(*name).toString() : *service;
    QString remembered;
    // Tried first because it usually needs a few messages, where the tree walk may need thousands.
    result.element = rememberedFocus(*service, remembered);
    if (result.element) {
        result.how = remembered;
        return result;
    }
    QString searched;
    result.element = searchTree(*service, searched, result.nothingFocused);
    // Both reasons are kept, for example "no focus announced; tree search: found after 12
    // objects".
    result.how = remembered + QStringLiteral("; ") + searched;
    return result;
}

bool AtspiAccessibility::requestFullAccessibility(qint64 pid)
{
    // GTK and Qt follow the desktop's accessibility setting and need nothing
    // more. Browsers and the applications built on them put only their own
    // windows on the bus until an assistive technology asks the application
    // object for its attributes; that question makes them build the tree of
    // their pages as well, at once.
    const auto service = applicationService(pid);
    if (!service)
        return false;
    const AccessibleElement application{*service, rootPath};
    // The attributes themselves are not used; what counts is that the question was answered.
    const bool asked = call(application, accessibleInterface, QStringLiteral("GetAttributes")).has_value();
    qCDebug(lcAtspi) << "full accessibility requested from" << pid << (asked ? "" : "(no answer)");
    return asked;
}

std::optional<AccessibleRole> AtspiAccessibility::role(const AccessibleElement& element)
{
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // A role without a case here becomes `other`, whereas nullopt is kept for an element that gave
    // no answer.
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
    // Either state is enough. An unreadable element gives nullopt above, so it is not mistaken for
    // a disabled one.
    return hasState(*set, ATSPI_STATE_ENABLED) || hasState(*set, ATSPI_STATE_SENSITIVE);
}

bool AtspiAccessibility::isTextWritable(const AccessibleElement& element)
{
    const auto set = states(element);
    // Unreadable states count as not writable, so a paste is not assumed possible without
    // evidence.
    return set && hasState(*set, ATSPI_STATE_EDITABLE);
}

std::optional<QString> AtspiAccessibility::text(const AccessibleElement& element)
{
    // The range from 0 to -1 asks for the whole text, -1 standing for its end.
    const auto reply = call(element, textInterface, QStringLiteral("GetText"), {0, -1});
    // The type is checked because QVariant's toString() would also turn a number into text.
    if (!reply || reply->arguments().isEmpty() ||
        reply->arguments().constFirst().typeId() != QMetaType::QString)
        return std::nullopt;
    return reply->arguments().constFirst().toString();
}

std::optional<TextRange> AtspiAccessibility::selectedRange(const AccessibleElement& element)
{
    // The text is needed first, because AT-SPI counts offsets in characters while TextRange counts
    // UTF-16 units. If the second character takes two units, a selection from 1 to 2 becomes
    // location 1, length 2.
    const auto content = text(element);
    if (!content)
        return std::nullopt;
    const auto count = call(element, textInterface, QStringLiteral("GetNSelections"));
    if (!count || count->arguments().isEmpty())
        return std::nullopt;
    if (count->arguments().constFirst().toInt() > 0) {
        // Only the first selection is reported, even where the element has several.
        const auto selection = call(element, textInterface, QStringLiteral("GetSelection"), {0});
        if (!selection || selection->arguments().size() < 2)
            return std::nullopt;
        qint64 start = selection->arguments().at(0).toLongLong();
        qint64 end = selection->arguments().at(1).toLongLong();
        // The ends may come in reverse order; swapping them keeps the length from going negative.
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
    // A negative offset means there is no caret, which is reported as unreadable instead of as
    // position 0.
    if (!ok || characters < 0)
        return std::nullopt;
    return TextRange{atspi::utf16Offset(*content, characters), 0};
}

} // namespace olvarin
