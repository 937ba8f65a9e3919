#pragma once

#include "core/Clock.h"
#include "platform/clipboard/Clipboard.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <set>

namespace olvarin::window::home {

// A copy button's action and its copied state: copy() clears the clipboard,
// puts the text on it as plain text and, when the clipboard took it, shows
// `copied` for `shownFor` after that click. Each successful click starts its
// own period and the first one to end clears `copied`. A failed write
// changes nothing.
class CopyFlash : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(int shownFor READ shownForMs WRITE setShownForMs NOTIFY shownForChanged)
public:
    // Made in QML: with the clipboard and clock handed to the engine.
    explicit CopyFlash(QObject* parent = nullptr);
    CopyFlash(Clipboard* clipboard, Clock& clock, QObject* parent = nullptr);
    ~CopyFlash() override;

    bool copied() const { return m_copied; }
    int shownForMs() const { return int(m_shownFor.count()); }
    void setShownForMs(int milliseconds);

    // True when the clipboard took the text.
    Q_INVOKABLE bool copy(const QString& text);

    void classBegin() override;
    void componentComplete() override {}

signals:
    void copiedChanged();
    void shownForChanged();

private:
    void setCopied(bool copied);

    QPointer<Clipboard> m_clipboard;
    Clock* m_clock = nullptr;
    std::chrono::milliseconds m_shownFor{1600};
    std::set<Clock::TimerId> m_timers;
    bool m_copied = false;
};

} // namespace olvarin::window::home
