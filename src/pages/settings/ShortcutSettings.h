#pragma once

#include "pages/shortcut/ShortcutCapture.h"

#include "system/shortcut/GlobalShortcut.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// The Shortcut section of the Settings page: what its rows say and what its
// buttons and the key recorder do with the shortcut service.
class ShortcutSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::GlobalShortcut* service READ service WRITE setService NOTIFY serviceChanged)
    // The refusal of the last key the recorder was given; empty when none.
    Q_PROPERTY(QString captureError READ captureError NOTIFY captureErrorChanged)
    // The Dictate row's caption (English).
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The message under the Dictate row: the refusal, else the service's
    // error; empty when there is none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The reset button is offered.
    Q_PROPERTY(bool resetShown READ resetShown NOTIFY changed)
    // The row that follows while Fn alone is the shortcut.
    Q_PROPERTY(FnRow fnRow READ fnRow NOTIFY changed)
public:
    enum class FnRow { none, needsAccessibility, error };
    Q_ENUM(FnRow)

    explicit ShortcutSettings(QObject* parent = nullptr);

    GlobalShortcut* service() const { return m_service; }
    void setService(GlobalShortcut* service);

    QString captureError() const { return m_captureError; }
    QString caption() const;
    QString message() const;
    bool resetShown() const;
    FnRow fnRow() const;

    // The key button: starts capture, or ends a running one.
    Q_INVOKABLE void toggleCapture();
    // Goes back to the default shortcut.
    Q_INVOKABLE void reset();
    // A key the recorder handed on.
    Q_INVOKABLE void handleKey(const olvarin::pages::CapturedKey& key);
    // The recorder's window stopped being active, or the page goes away:
    // a running capture ends, the refusal text stays.
    Q_INVOKABLE void cancelCapture();

signals:
    void serviceChanged();
    void captureErrorChanged();
    void changed();

private:
    void setCaptureError(const QString& error);

    QPointer<GlobalShortcut> m_service;
    QString m_captureError;
};

} // namespace olvarin::pages
