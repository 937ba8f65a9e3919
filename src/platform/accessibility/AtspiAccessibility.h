#pragma once

#include "Accessibility.h"
#include "AccessibilityPermission.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>
#include <QVariantList>
#include <atomic>
#include <future>

class QDBusMessage;

namespace olvarin {

// Accessibility on the desktop's AT-SPI bus, spoken to directly over D-Bus.
// Every message waits at most 200 ms for its answer. Focus announcements are
// followed from construction on (and again whenever the bus or its registry
// restarts), so the focused object of each application is known before the
// first dictation. Thread-safe; announcements arrive on the thread this
// object lives in, which must run an event loop.
class AtspiAccessibility final : public Accessibility {
    Q_OBJECT
public:
    // Trusted while the permission is enabled.
    explicit AtspiAccessibility(const AccessibilityPermission& permission, QObject* parent = nullptr);
    ~AtspiAccessibility() override;

    bool isTrusted() override;
    FocusSearch searchFocus(qint64 pid) override;
    std::optional<AccessibleRole> role(const AccessibleElement& element) override;
    std::optional<bool> isEnabled(const AccessibleElement& element) override;
    bool isTextWritable(const AccessibleElement& element) override;
    std::optional<QString> text(const AccessibleElement& element) override;
    std::optional<TextRange> selectedRange(const AccessibleElement& element) override;
    bool requestFullAccessibility(qint64 pid) override;
    std::unique_ptr<AccessibleChangeWatch> watchChanges(const AccessibleElement& element,
                                                        std::function<void()> onChange) override;

private slots:
    void noteStateChange(const QDBusMessage& message);
    void noteOwnerChange(const QString& name, const QString& oldOwner, const QString& newOwner);
    void noteBusRestart(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Remembered {
        QString path;
        // False once the application reported that the object lost the
        // focus (also when our own key grab took it for a moment).
        bool focused = true;
    };

    void connectInBackground();
    std::optional<QDBusConnection> bus();
    void followFocusEvents(QDBusConnection& connection);
    void registerFocusEvents(QDBusConnection& connection);
    void registerChangeEvents(QDBusConnection& connection, const QString& method);
    std::optional<AccessibleElement> rememberedFocus(const QString& service, QString& how);
    std::optional<AccessibleElement> searchTree(const QString& service, QString& how, bool& nothingFocused);
    std::optional<AccessibleElement> windowOf(const AccessibleElement& element);
    std::optional<AccessibleElement> parent(const AccessibleElement& element);
    std::optional<QDBusMessage> call(const AccessibleElement& target, const QString& interface,
                                     const QString& method, const QVariantList& arguments = {});
    std::optional<quint64> states(const AccessibleElement& element);
    std::optional<QList<AccessibleElement>> children(const AccessibleElement& element);
    std::optional<QString> applicationService(qint64 pid);

    const AccessibilityPermission& m_permission;
    std::atomic<bool> m_trusted = false;
    QMutex m_mutex;
    QString m_connectionName;
    bool m_connected = false;
    QHash<QString, qint64> m_servicePids;
    // The object each application last announced as focused, by bus name.
    QHash<QString, Remembered> m_focus;
    std::future<void> m_connecting;
    // Watches of text and caret announcements alive now; applications send
    // them only while this is above zero. This object's thread only.
    int m_changeWatches = 0;
};

} // namespace olvarin
