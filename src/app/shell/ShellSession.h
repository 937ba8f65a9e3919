#pragma once

#include "MenuRules.h"

#include <QObject>
#include <QString>

namespace olvarin::shell {

// What the tray menu and the window commands read of the session and ask
// of it. changed() is emitted whenever anything facts() or status() read
// may have changed.
class ShellSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual SessionFacts facts() const = 0;
    // The untranslated status line.
    virtual QString status() const = 0;
    // The dictation shortcut as the user reads it.
    virtual QString shortcutLabel() const = 0;

    virtual void toggle() = 0;
    virtual void cancel() = 0;
    virtual void copyTranscript() = 0;
    // Shows a page by its raw name ("Home", "History", ...).
    virtual void setPage(const QString& page) = 0;
    virtual void requestSearch() = 0;

signals:
    void changed();
};

} // namespace olvarin::shell
