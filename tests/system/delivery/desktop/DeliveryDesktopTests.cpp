// Text delivery on a real X display with a window manager and the
// accessibility bus (run inside tests/support/with-desktop).
#include "app/road/RoadRig.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/accessibility/DesktopAccessibilityPermission.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/paste/XTestPasteKeys.h"
#include "platform/windows/X11ActiveWindow.h"
#include "system/delivery/DeliveryPlatform.h"
#include "system/delivery/TextDestination.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

// Whether the desktop's accessibility registry has someone listening for
// text changes: it tells the applications, which announce them only then.
bool registryHearsTextChanges()
{
    // The accessibility bus is separate from the session bus, which is asked for its address
    // first.
    const QDBusMessage address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 5000);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return false;
    // The fixed name lets repeated polls share one connection instead of opening another each
    // time.
    QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(),
                                                        QStringLiteral("delivery-tests-registry"));
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                     QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents")),
                 QDBus::Block, 5000);
    // An error or a timeout reads as not heard, so a wait for a listener simply polls again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusArgument events = reply.arguments().constFirst().value<QDBusArgument>();
    bool heard = false;
    // The reply is an array of string pairs. Fields must be read in order, so the listener is
    // taken out although just the event name matters.
    events.beginArray();
    while (!events.atEnd()) {
        QString listener;
        QString event;
        events.beginStructure();
        events >> listener >> event;
        events.endStructure();
        // The registry keeps the names in its own spelling.
        heard = heard || event.startsWith(QStringLiteral("Object:TextChanged"));
    }
    events.endArray();
    return heard;
}

// Fixture that pairs the real platform parts in this process with a target window in a second
// process. The two talk over the target's standard streams: it prints READY once it is up, and
// when its input closes it prints TEXT with the field's content and quits. Key presses and
// accessibility calls reach it from outside, as they would any other application.
class DeliveryOnDesktop : public ::testing::Test {
protected:
    // Tests that don't ask for the target's text, or that stop at a failed assertion, leave it
    // running; it must not stay on the display and hold the focus during the next test.
    void TearDown() override
    {
        if (m_target.state() != QProcess::NotRunning) {
            m_target.kill();
            m_target.waitForFinished(5000);
        }
    }

    // Starts the target window with its field holding initialText and waits
    // until it is shown and active.
    void startTarget(const QString& initialText, const QStringList& options = {})
    {
        // Starting from the inherited environment keeps the display and bus addresses the target
        // needs. The first variable makes Qt offer its accessibility tree whatever the desktop's
        // switch says, and the second puts the window on the X display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_target.setProcessEnvironment(environment);
        // Error output goes straight to the test's own, leaving standard output to the READY and
        // TEXT lines.
        m_target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_target.start(QStringLiteral(DELIVERY_TARGET_WINDOW), QStringList{initialText} + options);
        ASSERT_TRUE(m_target.waitForStarted(10000));
        // waitForReadyRead blocks for at most 10 ms a round, so this process's events are still
        // handled between rounds.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_target.canReadLine() || m_target.waitForReadyRead(10); }, 20000));
        ASSERT_EQ(m_target.readLine().trimmed(), QByteArray("READY"));
        ASSERT_TRUE(road::display::activateWindowOf(m_target.processId(), 20000))
            << "the target window could not be activated";
        // Activation goes through the window manager and takes effect later. The wait asks the
        // same active window object that delivery uses, so both agree on who is in front before
        // any key is sent.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_activeWindow.frontmostProcessId() == m_target.processId(); }, 10000))
            << "the target window never became the active window";
    }

    // Closes the target's input; it answers with its field's text and quits.
    QString targetTextAtExit()
    {
        // End of input is the target's signal to report and quit, so this can be called once per
        // target and nothing can be pasted afterwards.
        m_target.closeWriteChannel();
        (void)QTest::qWaitFor(
            [&] { return m_target.state() == QProcess::NotRunning || m_target.canReadLine(); }, 10000);
        m_target.waitForFinished(10000);
        // Output already received stays readable after the process has ended.
        const QByteArray line = m_target.readAll().trimmed();
        // The text starts after the five characters of "TEXT ". An empty field leaves just "TEXT"
        // once trimmed, which gives an empty string like a missing answer does; white space at the
        // end of the field's text is lost as well.
        return line.startsWith("TEXT ") ? QString::fromUtf8(line.mid(5)) : QString();
    }

    std::optional<TextDestination> captureTarget()
    {
        // Each round overwrites the result, so after a timeout the caller gets the last, empty
        // attempt and has to check it.
        std::optional<TextDestination> destination;
        // The accessibility tree of a freshly shown window takes a moment.
        (void)QTest::qWaitFor(
            [&] { return (destination = TextDestination::capture(m_platform)).has_value(); }, 10000);
        return destination;
    }

    // Members are built in this order and destroyed in reverse. The permission needs the
    // directory's path, accessibility needs the permission, and the platform takes the parts above
    // it, so it has to stay below them.
    SystemClock m_clock;
    // A temporary directory keeps the permission's files out of the user's real configuration.
    QTemporaryDir m_config;
    DesktopAccessibilityPermission m_permission{m_config.path()};
    AtspiAccessibility m_accessibility{m_permission};
    X11ActiveWindow m_activeWindow;
    XTestPasteKeys m_keys;
    QtClipboard m_clipboard;
    ThreadPoolWork m_work;
    FullAccessibilityRequests m_fullAccessibility{m_accessibility};
    DeliveryPlatform m_platform{m_accessibility,
                                m_activeWindow,
                                m_keys,
                                m_clipboard,
                                m_clock,
                                m_work,
                                m_fullAccessibility,
                                QCoreApplication::applicationPid()};
    QProcess m_target;
};

} // namespace

TEST_F(DeliveryOnDesktop, PastesIntoTheFocusedFieldOfAnotherApplicationAndPutsTheClipboardBack)
{
    // The desktop's answer arrives through the event loop, so trust may not read as on right after
    // construction.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_accessibility.isTrusted(); }, 10000))
        << "desktop accessibility never read as on";
    // Set before the delivery so that there is something recognisable to put back afterwards.
    QGuiApplication::clipboard()->setText(QStringLiteral("Earlier clipboard"));
    startTarget(QStringLiteral("Note: "));

    auto destination = captureTarget();
    ASSERT_TRUE(destination.has_value());
    EXPECT_EQ(destination->pid, m_target.processId());
    EXPECT_EQ(destination->originalValue, QStringLiteral("Note: "));
    // The caret stands after the six units of "Note: " with nothing selected, so the insertion
    // appends.
    EXPECT_EQ(destination->selection, (TextRange{6, 0}));

    // On a very busy machine one accessibility answer can miss its 200 ms
    // deadline, which makes the field look gone before anything was sent
    // (focusChanged); nothing was pasted then, so trying again is safe once
    // the earlier attempt has put the clipboard back.
    auto delivery = TextDestination::Delivery::focusChanged;
    // At most three attempts are made, and any result other than focusChanged ends the loop, since
    // text may have been sent by then and a repeat could paste it twice.
    for (int attempt = 0; attempt < 3 && delivery == TextDestination::Delivery::focusChanged; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return QGuiApplication::clipboard()->text() == QStringLiteral("Earlier clipboard"); },
                5000))
                << "the failed attempt never put the clipboard back";
            // The earlier destination was reported as gone, so a new one is captured for this
            // attempt.
            destination = captureTarget();
        }
        ASSERT_TRUE(destination.has_value());
        // Waits for the coroutine while running the event loop, which this process needs to hand
        // its clipboard data to the target.
        delivery = QCoro::waitFor(destination->insert(m_platform, QStringLiteral("Hello from Olvarin")));
    }
    EXPECT_EQ(delivery, TextDestination::Delivery::inserted);
    // A single reading may come back empty, so it is repeated until there is a text; the content
    // is compared afterwards.
    std::optional<QString> current;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (current = destination->currentText(m_platform)).has_value(); }, 5000));
    EXPECT_EQ(current, QStringLiteral("Note: Hello from Olvarin"));
    // The prefix is "Note: " and the suffix is empty, so everything after the sixth unit counts as
    // inserted.
    const auto region = destination->insertedRegion();
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->text(current.value_or(QString())), QStringLiteral("Hello from Olvarin"));

    // The clipboard is put back some time after the insertion, hence another wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::clipboard()->text() == QStringLiteral("Earlier clipboard"); }, 5000))
        << "the clipboard holds " << QGuiApplication::clipboard()->text().toStdString();
    // The target's own report confirms the result without going through accessibility.
    EXPECT_EQ(targetTextAtExit(), QStringLiteral("Note: Hello from Olvarin"));
}

// A paste into a watched field is announced; once the watch is gone, a
// paste is no longer heard.
TEST_F(DeliveryOnDesktop, AWatchedFieldAnnouncesItsChangesUntilTheWatchEnds)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_accessibility.isTrusted(); }, 10000))
        << "desktop accessibility never read as on";
    startTarget(QStringLiteral("Note: "));
    const auto destination = captureTarget();
    ASSERT_TRUE(destination.has_value());
    // The chord has to be prepared before any of its keys is posted.
    ASSERT_TRUE(m_keys.prepareChord());
    // The modifier goes down first and up last, so that V counts as a paste and no key stays held.
    // The keys are merely posted: the target fetches the clipboard later from this process, so a
    // caller must wait with fieldHolds before changing the clipboard again.
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        for (const PasteKey key :
             {PasteKey::modifierDown, PasteKey::vDown, PasteKey::vUp, PasteKey::modifierUp})
            m_keys.post(key, m_target.processId());
    };
    const auto fieldHolds = [&](const QString& text) {
        return QTest::qWaitFor([&] { return m_accessibility.text(destination->element) == text; }, 10000);
    };

    // One paste may be announced more than once, so the checks below ask for more than zero and
    // for no further growth, not for an exact number.
    int heard = 0;
    auto watch = m_accessibility.watchChanges(destination->element, [&] { ++heard; });
    ASSERT_NE(watch, nullptr);
    // The application learns that someone listens through the registry.
    ASSERT_TRUE(QTest::qWaitFor(registryHearsTextChanges, 5000)) << "the watch never reached the registry";
    paste(QStringLiteral("one"));
    ASSERT_TRUE(fieldHolds(QStringLiteral("Note: one")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 5000)) << "the paste was not announced";

    // The watch lasts as long as this handle, and letting go of it ends the listening.
    watch.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !registryHearsTextChanges(); }, 5000))
        << "the watch's end never reached the registry";
    // Counted after the registry has dropped the listener, so late announcements of the first
    // paste are not blamed on the second.
    const int heardBefore = heard;
    paste(QStringLiteral(" two"));
    // Shows that the second paste really arrived; without that, silence would prove nothing.
    ASSERT_TRUE(fieldHolds(QStringLiteral("Note: one two")));
    // Time for an announcement, which must not come once the watch is gone.
    QTest::qWait(500);
    EXPECT_EQ(heard, heardBefore) << "announcements were heard after the watch ended";
}

TEST_F(DeliveryOnDesktop, PasswordFieldIsNeverCaptured)
{
    startTarget(QStringLiteral("hunter2"), {QStringLiteral("password")});
    const qint64 pid = m_target.processId();
    // Waits until the field is focused and reads as a password field. Before that, a capture could
    // fail just because the tree isn't there yet, and the test would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto focused = m_accessibility.focusedElement(pid);
            return focused && m_accessibility.role(*focused) == AccessibleRole::secureTextField;
        },
        10000))
        << "the password field never showed up";
    // Captured directly, because captureTarget would keep trying for ten seconds to get the
    // success that must not happen.
    EXPECT_FALSE(TextDestination::capture(m_platform).has_value());
}

TEST_F(DeliveryOnDesktop, HeldModifierKeysAreSeen)
{
    ASSERT_TRUE(m_keys.prepareChord());
    EXPECT_FALSE(m_keys.heldModifiers() & Qt::ControlModifier);
    m_keys.post(PasteKey::modifierDown, 0);
    // An expectation rather than an assertion, so that a failure still reaches the release below;
    // a held key belongs to the whole display and would disturb later tests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(m_keys.heldModifiers() & Qt::ControlModifier); }, 2000));
    m_keys.post(PasteKey::modifierUp, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(m_keys.heldModifiers() & Qt::ControlModifier); }, 2000));
}

namespace {

// Reads one property of the desktop's accessibility status. A failed call gives no value rather
// than false, so a check for false can't pass on an error.
std::optional<bool> statusProperty(const QString& name)
{
    auto request = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    request.setArguments({QStringLiteral("org.a11y.Status"), name});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(request, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The property comes wrapped in a D-Bus variant, which is opened before the conversion to
    // bool.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// Flips the switch for the whole session, not just for this process. True means the call was
// answered without an error; listeners may learn of the change later.
bool setDesktopAccessibility(bool enabled)
{
    auto request = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set expects its value as a variant, hence the wrapping; a plain bool would not match the
    // call's signature.
    request.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                          QVariant::fromValue(QDBusVariant(enabled))});
    return QDBusConnection::sessionBus().call(request, QDBus::Block, 5000).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace

// The permission follows the desktop's switch as it changes, and "Allow"
// turns it on for toolkits at once and for browsers at their next start,
// without ever asking for a screen reader.
TEST(AccessibilityPermissionOnDesktop, FollowsTheDesktopSwitchAndAllowTurnsItOnForEveryToolkit)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // The switch is turned off before the permission exists, so its first reading is of a desktop
    // without accessibility. This is why the test doesn't use the fixture, which builds its
    // permission straight away.
    ASSERT_TRUE(setDesktopAccessibility(false));
    DesktopAccessibilityPermission permission(config.path());
    AtspiAccessibility accessibility(permission);
    QSignalSpy changes(&permission, &AccessibilityPermission::enabledChanged);
    // Time for the desktop's answer to turn the permission on, which it must not.
    QTest::qWait(300);
    EXPECT_FALSE(permission.enabled());
    EXPECT_FALSE(accessibility.isTrusted());
    ASSERT_TRUE(setDesktopAccessibility(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return permission.enabled() && accessibility.isTrusted(); }, 5000))
        << "a switch made elsewhere was not followed";
    // Off again, so that allow() below has something to turn on.
    ASSERT_TRUE(setDesktopAccessibility(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !permission.enabled(); }, 5000));
    // Following the switch must not create the file; that is left to allow().
    EXPECT_FALSE(QFile::exists(permission.environmentFile())) << "written without the user's word";

    permission.allow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return permission.enabled(); }, 5000));
    // Read back from the bus, so the check doesn't rest on the permission's own view.
    EXPECT_EQ(statusProperty(QStringLiteral("IsEnabled")), true);
    EXPECT_EQ(statusProperty(QStringLiteral("ScreenReaderEnabled")), false);
    EXPECT_TRUE(permission.problem().isEmpty()) << permission.problem().toStdString();
    QFile file(permission.environmentFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ACCESSIBILITY_ENABLED=1\n"));
    // At least three changes are expected: on and off from outside, then on through allow().
    EXPECT_GE(changes.size(), 3);
}
