#pragma once

#include "session/Dictation.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// Ends a shortcut capture when the window changes to any page but Settings
// (the Settings page starts and ends capture itself). A page change while
// nothing is captured leaves the shortcut alone, since ending a capture
// registers the shortcut again.
class CaptureGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::Dictation* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(olvarin::GlobalShortcut* shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)
public:
    using QObject::QObject;

    Dictation* model() const { return m_model; }
    void setModel(Dictation* model);
    GlobalShortcut* shortcut() const { return m_shortcut; }
    void setShortcut(GlobalShortcut* shortcut);

signals:
    void modelChanged();
    void shortcutChanged();

private:
    void pageChanged();

    QPointer<Dictation> m_model;
    QPointer<GlobalShortcut> m_shortcut;
    QMetaObject::Connection m_connection;
};

} // namespace olvarin::window
