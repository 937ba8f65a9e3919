#pragma once

#include "SharingControl.h"

#include "core/Settings.h"
#include "engine/LocalEngine.h"
#include "formatting/SmartFormatter.h"
#include "platform/filemanager/FileReveal.h"
#include "session/Dictation.h"
#include "session/SessionServices.h"
#include "stores/TranscriptHistory.h"
#include "system/login/LoginItem.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace olvarin::pages {

// What the Settings page works with beyond the services it is handed; the
// views are handed it with their view services.
struct SettingsEnvironment {
    Settings* settings = nullptr;
    LoginItem* loginItem = nullptr;
    platform::FileReveal* reveal = nullptr;
    // Improvement sharing; none when this build has no sharing service.
    SharingControl* sharing = nullptr;
    TestStore* tests = nullptr;
    SmartFormatter* formatter = nullptr;
    TranscriptHistory* history = nullptr;
    // Plays the chime of a dictation opening.
    std::function<void()> playOpenChime;
};

// The Settings page's state apart from the shortcut: the stored settings it
// shows, the busy rule, the speech engine's line, start at login and the
// history file. Made in QML, it works with the environment handed to the
// engine that made it.
class SettingsPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(olvarin::Dictation* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(olvarin::LocalEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool pillSounds READ pillSounds WRITE setPillSounds NOTIFY pillSoundsChanged)
    // The raw value of the chosen application icon.
    Q_PROPERTY(QString dockIcon READ dockIcon WRITE setDockIcon NOTIFY dockIconChanged)
    // A dictation listens or works: the shortcut and engine controls wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // busy, or a model comparison runs: the Polish controls wait.
    Q_PROPERTY(bool polishBusy READ polishBusy NOTIFY busyChanged)
    Q_PROPERTY(EngineLine engineLine READ engineLine NOTIFY engineChanged)
    // The Speech engine row's caption (English).
    Q_PROPERTY(QString engineCaption READ engineCaption NOTIFY engineChanged)
    Q_PROPERTY(QString engineRoot READ engineRoot NOTIFY engineChanged)
    Q_PROPERTY(QObject* loginItem READ loginItemObject CONSTANT)
    Q_PROPERTY(QString loginCaption READ loginCaption NOTIFY loginChanged)
    Q_PROPERTY(bool loginNeedsApproval READ loginNeedsApproval NOTIFY loginChanged)
    Q_PROPERTY(bool historyFileExists READ historyFileExists NOTIFY historyFileExistsChanged)
    Q_PROPERTY(olvarin::pages::SharingControl* sharing READ sharing CONSTANT)
    Q_PROPERTY(bool sharingAvailable READ sharingAvailable CONSTANT)
    Q_PROPERTY(olvarin::SmartFormatter* formatter READ formatter CONSTANT)
    // The stored settings' write failure; empty while they are saved.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
public:
    enum class EngineLine { starting, ready, failed };
    Q_ENUM(EngineLine)

    explicit SettingsPage(QObject* parent = nullptr);
    explicit SettingsPage(const SettingsEnvironment& environment, QObject* parent = nullptr);

    Dictation* model() const { return m_model; }
    void setModel(Dictation* model);
    LocalEngine* engine() const { return m_engine; }
    void setEngine(LocalEngine* engine);

    QString appearance() const;
    bool pillSounds() const;
    void setPillSounds(bool on);
    QString dockIcon() const;
    void setDockIcon(const QString& raw);
    bool busy() const;
    bool polishBusy() const;
    EngineLine engineLine() const;
    QString engineCaption() const;
    QString engineRoot() const;
    QObject* loginItemObject() const { return m_environment.loginItem; }
    QString loginCaption() const;
    bool loginNeedsApproval() const;
    bool historyFileExists() const { return m_historyFileExists; }
    SharingControl* sharing() const { return m_environment.sharing; }
    bool sharingAvailable() const { return m_environment.sharing && m_environment.sharing->available(); }
    SmartFormatter* formatter() const { return m_environment.formatter; }
    QString saveError() const
    {
        return m_environment.settings ? m_environment.settings->writeError() : QString();
    }

    // The image of an application icon for the picker; empty when the
    // resource is missing.
    Q_INVOKABLE static QString dockIconSource(const QString& raw);
    Q_INVOKABLE void setLoginEnabled(bool on);
    // Selects the history file in the file manager.
    Q_INVOKABLE void revealHistory();
    // The application became active, or the page is shown: what may have
    // changed elsewhere is read again.
    Q_INVOKABLE void refresh();
    // The save notice's Retry: writes the settings again.
    Q_INVOKABLE void retrySave();

    void classBegin() override;
    void componentComplete() override {}

signals:
    void modelChanged();
    void engineChanged();
    void appearanceChanged();
    void pillSoundsChanged();
    void dockIconChanged();
    void busyChanged();
    void loginChanged();
    void historyFileExistsChanged();
    void saveErrorChanged();

private:
    void workWith(const SettingsEnvironment& environment);
    void checkHistoryFile();

    SettingsEnvironment m_environment;
    QPointer<Dictation> m_model;
    QPointer<LocalEngine> m_engine;
    bool m_historyFileExists = false;
};

} // namespace olvarin::pages
