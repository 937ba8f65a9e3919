#pragma once

#include "design/artwork/DitherScene.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin::window {

// The artwork theme of one main window: empty until picked, then the
// sidebar's and the Home page's scenes of that theme.
class ArtTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool picked READ picked NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString sidebarScene READ sidebarScene NOTIFY changed)
    Q_PROPERTY(QString homeScene READ homeScene NOTIFY changed)
public:
    using QObject::QObject;

    bool picked() const { return m_theme.has_value(); }
    QString name() const;
    QString sidebarScene() const;
    QString homeScene() const;

    // Takes the given theme (a raw name such as "bagan"); when it names none,
    // the next theme of the stored rotation, advancing it. Once picked, the
    // theme stays.
    Q_INVOKABLE void pick(const QString& given = QString());

signals:
    void changed();

private:
    std::optional<DitherTheme> m_theme;
};

} // namespace olvarin::window
