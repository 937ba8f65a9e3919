#pragma once

#include "core/Clock.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// The window's notices: the session's error and the shortcut's error, shown
// from the moment either changes and cleared together 5 seconds after the
// last change. While a guided take waits for its save they stay; once that
// wait ends they are cleared 5 seconds later. Clearing the notices leaves
// the errors themselves alone. Each notice is kept by its source, so a text
// moving from one source to the other is two different notices.
class NoticeBoard : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString sessionError READ sessionError WRITE setSessionError NOTIFY inputsChanged)
    Q_PROPERTY(QString shortcutError READ shortcutError WRITE setShortcutError NOTIFY inputsChanged)
    Q_PROPERTY(bool guidedSavePending READ guidedSavePending WRITE setGuidedSavePending NOTIFY inputsChanged)
    Q_PROPERTY(QString sessionNotice READ sessionNotice NOTIFY noticesChanged)
    Q_PROPERTY(QString shortcutNotice READ shortcutNotice NOTIFY noticesChanged)
    // The texts shown, the session's first.
    Q_PROPERTY(QStringList toasts READ toasts NOTIFY noticesChanged)
public:
    static constexpr std::chrono::seconds shownFor{5};

    // Made in QML: on the clock handed to the engine.
    explicit NoticeBoard(QObject* parent = nullptr);
    explicit NoticeBoard(Clock& clock, QObject* parent = nullptr);
    ~NoticeBoard() override;

    const QString& sessionError() const { return m_sessionError; }
    void setSessionError(const QString& error);
    const QString& shortcutError() const { return m_shortcutError; }
    void setShortcutError(const QString& error);
    bool guidedSavePending() const { return m_guidedSavePending; }
    void setGuidedSavePending(bool pending);

    const QString& sessionNotice() const { return m_sessionNotice; }
    const QString& shortcutNotice() const { return m_shortcutNotice; }
    QStringList toasts() const;
    bool clearingScheduled() const { return m_clearing != 0; }

    void classBegin() override;
    // The rule runs once when the board is first shown.
    void componentComplete() override;

signals:
    void inputsChanged();
    void noticesChanged();

private:
    void errorsChanged();
    void show();
    void scheduleClearing();
    void cancelClearing();
    void setNotices(const QString& session, const QString& shortcut);

    Clock* m_clock = nullptr;
    bool m_complete = false;
    QString m_sessionError;
    QString m_shortcutError;
    bool m_guidedSavePending = false;
    QString m_sessionNotice;
    QString m_shortcutNotice;
    Clock::TimerId m_clearing = 0;
};

} // namespace olvarin::window
