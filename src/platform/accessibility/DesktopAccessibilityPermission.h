#pragma once

#include "AccessibilityPermission.h"

namespace olvarin {

// Desktop accessibility as the accessibility bus's launcher publishes it
// (org.a11y.Status IsEnabled), which GTK and Qt applications follow at once.
// The state is read asynchronously and followed as it changes.
//
// allow() switches it on and sets GNOME's toolkit-accessibility where that
// setting exists. Browsers and applications built on them look at desktop
// accessibility, or at ACCESSIBILITY_ENABLED=1, only when they start: those
// already open must be restarted. For desktops that do not keep the setting
// across logins, the variable goes into the user's session environment too
// (a file in environment.d, read at every login, and the running session's
// activation environment). The screen-reader switch is never touched: on
// GNOME it starts a screen reader.
class DesktopAccessibilityPermission final : public AccessibilityPermission {
    Q_OBJECT
public:
    // configFolder: the user's configuration folder (XDG_CONFIG_HOME).
    explicit DesktopAccessibilityPermission(QString configFolder, QObject* parent = nullptr);

    bool enabled() const override { return m_enabled; }
    QString problem() const override { return m_problem; }
    void refresh() override { readState(); }
    void allow() override;

    // The file that gives applications started in later sessions the
    // variable.
    QString environmentFile() const;

private slots:
    void notePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&);
    void noteOwnerChange(const QString& name, const QString&, const QString& newOwner);

private:
    void readState();
    void setEnabled(bool enabled);
    void setProblem(const QString& problem);

    QString m_configFolder;
    bool m_enabled = false;
    QString m_problem;
};

// Sets GNOME's toolkit-accessibility to true; false when the desktop has no
// such setting (not GNOME), which is no error.
bool switchOnToolkitAccessibility();

} // namespace olvarin
