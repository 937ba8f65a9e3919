#pragma once

#include "Autostart.h"

#include <QString>

namespace olvarin {

// An XDG autostart entry, <config home>/autostart/olvarin.desktop, that runs
// this executable at login.
class XdgAutostart final : public Autostart {
    Q_OBJECT
public:
    // The user's XDG config folder and this application's executable.
    explicit XdgAutostart(QObject* parent = nullptr);
    XdgAutostart(QString configHome, QString executable, QObject* parent = nullptr);

    QString entryPath() const;
    // The Exec key's value that runs exactly this program (quoted and
    // escaped the way desktop entries require).
    static QString execValue(const QString& executable);

    State state() override;
    bool registerApplication() override;
    bool unregisterApplication() override;

private:
    QString m_configHome;
    QString m_executable;
};

} // namespace olvarin
