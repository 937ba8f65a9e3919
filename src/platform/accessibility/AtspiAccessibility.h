#pragma once

#include "Accessibility.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>
#include <QVariantList>
#include <memory>

class QDBusMessage;

namespace olvarin {

// Accessibility on the desktop's AT-SPI bus, spoken to directly over D-Bus.
// Every message waits at most 200 ms for its answer. The focused object is
// the one the application last announced, or else found by a bounded search
// of its tree. Thread-safe; focus announcements arrive on the thread this
// object lives in.
class AtspiAccessibility final : public Accessibility {
    Q_OBJECT
public:
    explicit AtspiAccessibility(QObject* parent = nullptr);
    ~AtspiAccessibility() override;

    bool isTrusted() override;
    std::optional<AccessibleElement> focusedElement(qint64 pid) override;
    std::optional<AccessibleRole> role(const AccessibleElement& element) override;
    std::optional<bool> isEnabled(const AccessibleElement& element) override;
    bool isTextWritable(const AccessibleElement& element) override;
    std::optional<QString> text(const AccessibleElement& element) override;
    std::optional<TextRange> selectedRange(const AccessibleElement& element) override;
    void requestFullAccessibility(qint64) override {}

private slots:
    void noteStateChange(const QDBusMessage& message);

private:
    std::optional<QDBusConnection> bus();
    void followFocusEvents(QDBusConnection& connection);
    std::optional<QDBusMessage> call(const AccessibleElement& target, const QString& interface,
                                     const QString& method, const QVariantList& arguments = {});
    std::optional<quint64> states(const AccessibleElement& element);
    std::optional<QList<AccessibleElement>> children(const AccessibleElement& element);
    std::optional<QString> applicationService(qint64 pid);

    QMutex m_mutex;
    QString m_connectionName;
    bool m_connected = false;
    QHash<QString, qint64> m_servicePids;
    // The focused object each application last announced (bus name to path).
    QHash<QString, QString> m_focusedPaths;
};

} // namespace olvarin
