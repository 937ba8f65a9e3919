#pragma once

#include "core/Settings.h"
#include "platform/autostart/Autostart.h"

#include <QObject>
#include <QString>

namespace olvarin {

// Starting Olvarin at login: the registration state for the Settings page,
// the switch that changes it, and the once-only default of the first launch.
// The application creates one for the whole process. Main thread only.
class LoginItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY statusChanged)
    // The message of the last failed change; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };
    Q_ENUM(Status)

    LoginItem(Autostart& autostart, Settings& settings, QObject* parent = nullptr);

    Status status() const { return m_status; }
    bool enabled() const { return m_status == Status::enabled || m_status == Status::requiresApproval; }
    QString error() const { return m_error; }

    // At launch: the first time ever, registers the application unless it
    // already is; never again after that (see "openAtLoginDefaultApplied").
    Q_INVOKABLE void applyDefault();
    // Registers (on) or unregisters (off); status is read again either way.
    Q_INVOKABLE void set(bool on);
    // Reads the registration state again, for a page shown or an
    // application made active after a change made elsewhere.
    Q_INVOKABLE void refreshStatus();

signals:
    void statusChanged();
    void errorChanged();

private:
    Status systemStatus() const;
    void setError(const QString& error);

    Autostart& m_autostart;
    Settings& m_settings;
    Status m_status;
    QString m_error;
};

} // namespace olvarin
