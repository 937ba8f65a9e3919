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
// Every message waits at most 200 ms for its answer. Thread-safe.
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

private:
    std::optional<QDBusConnection> bus();
    std::optional<QDBusMessage> call(const AccessibleElement& target, const QString& interface, const QString& method,
                                     const QVariantList& arguments = {});
    std::optional<quint64> states(const AccessibleElement& element);
    std::optional<QList<AccessibleElement>> children(const AccessibleElement& element);
    std::optional<QString> applicationService(qint64 pid);

    QMutex m_mutex;
    QString m_connectionName;
    bool m_connected = false;
    QHash<QString, qint64> m_servicePids;
};

} // namespace olvarin
