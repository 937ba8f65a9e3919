/*
 * Setters write to the environment's services, and the page's own signals are driven by those
 * services' change signals, so a change made elsewhere reaches the view the same way. Services may
 * be absent: getters then fall back to a default and setters do nothing. The environment arrives
 * through the constructor or classBegin(), while the model and the engine can be swapped later.
 * Login status and the history file can change outside the application, so refresh() reads them
 * again.
 */
#include "SettingsPage.h"

#include "core/SettingValues.h"
#include "pageshared/ViewServices.h"
#include "system/login/DockIcon.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace olvarin::pages {

SettingsPage::SettingsPage(QObject* parent) : QObject(parent) {}

SettingsPage::SettingsPage(const SettingsEnvironment& environment, QObject* parent) : QObject(parent)
{
    workWith(environment);
}

void SettingsPage::classBegin()
{
    // QML calls this after creating the object and before setting its properties, so the services
    // are in place when bindings first read the page.
    workWith(requiredService(ViewServices::of(this).settingsPage, "the Settings page's environment"));
}

// Nothing here disconnects an earlier environment, so a second call would add its connections to
// those of the first.
void SettingsPage::workWith(const SettingsEnvironment& environment)
{
    m_environment = environment;
    if (Settings* settings = m_environment.settings) {
        connect(settings, &Settings::valueChanged, this, [this](const QString& key) {
            if (key == settingValues::appearanceKey)
                emit appearanceChanged();
            else if (key == settingValues::pillSoundsKey)
                emit pillSoundsChanged();
            else if (key == dockIcon::settingsKey)
                emit dockIconChanged();
        });
        connect(settings, &Settings::writeErrorChanged, this, &SettingsPage::saveErrorChanged);
    }
    if (LoginItem* login = m_environment.loginItem) {
        connect(login, &LoginItem::statusChanged, this, &SettingsPage::loginChanged);
        connect(login, &LoginItem::errorChanged, this, &SettingsPage::loginChanged);
    }
    if (TestStore* tests = m_environment.tests)
        connect(tests, &TestStore::changed, this, &SettingsPage::busyChanged);
    // The file appears when the background writer has written it, some time
    // after the entries changed.
    if (TranscriptHistory* history = m_environment.history) {
        connect(history, &TranscriptHistory::entriesChanged, this, &SettingsPage::checkHistoryFile);
        connect(history, &TranscriptHistory::writeFinished, this, &SettingsPage::checkHistoryFile);
    }
    // Returning to the application is when changes made outside it, such as an approved login item
    // or a removed history file, are picked up.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refresh();
    });
    refresh();
}

void SettingsPage::setModel(Dictation* model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model)
        connect(model, &Dictation::phaseChanged, this, &SettingsPage::busyChanged);
    emit modelChanged();
    // The new model may be in another phase than the old one, and no phaseChanged would tell of
    // that.
    emit busyChanged();
}

void SettingsPage::setEngine(LocalEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine)
        connect(engine, &LocalEngine::stateChanged, this, &SettingsPage::engineChanged);
    emit engineChanged();
}

QString SettingsPage::appearance() const
{
    return m_environment.settings ? settingValues::appearance(*m_environment.settings)
                                  : QStringLiteral("system");
}

bool SettingsPage::pillSounds() const
{
    // Sounds count as on when there are no settings.
    return !m_environment.settings || settingValues::pillSounds(*m_environment.settings);
}

void SettingsPage::setPillSounds(bool on)
{
    if (!m_environment.settings || on == pillSounds())
        return;
    settingValues::setPillSounds(*m_environment.settings, on);
    // The chime plays only on going from off to on; setting true again has already returned above.
    if (on && m_environment.playOpenChime)
        m_environment.playOpenChime();
}

QString SettingsPage::dockIcon() const
{
    const DockIcon icon =
        m_environment.settings ? dockIcon::saved(*m_environment.settings) : DockIcon::voiceFeather;
    return dockIcon::rawValue(icon);
}

void SettingsPage::setDockIcon(const QString& raw)
{
    // The applier shows a stored choice at once.
    const auto icon = dockIcon::fromRawValue(raw);
    // An unknown raw value gives no icon and leaves the stored choice alone.
    if (m_environment.settings && icon)
        dockIcon::save(*m_environment.settings, *icon);
}

QString SettingsPage::dockIconSource(const QString& raw)
{
    const auto icon = dockIcon::fromRawValue(raw);
    if (!icon || !QFile::exists(dockIcon::resourcePath(*icon)))
        return {};
    // QFile takes a resource path beginning with a colon, while QML needs it as a qrc URL, so the
    // scheme name is put in front.
    return QStringLiteral("qrc") + dockIcon::resourcePath(*icon);
}

bool SettingsPage::busy() const
{
    return m_model && (m_model->phase() == Dictation::Phase::listening || m_model->working());
}

bool SettingsPage::polishBusy() const
{
    // A comparison in the test store makes polishing busy but not the page as a whole; this is why
    // workWith() also ties the tests' changes to busyChanged.
    return busy() || (m_environment.tests && m_environment.tests->comparing());
}

SettingsPage::EngineLine SettingsPage::engineLine() const
{
    // A page that has no engine yet reports starting, not a failure.
    if (!m_engine)
        return EngineLine::starting;
    switch (m_engine->status()) {
    case LocalEngine::Status::ready:
        return EngineLine::ready;
    case LocalEngine::Status::failed:
        return EngineLine::failed;
    case LocalEngine::Status::starting:
        break;
    }
    return EngineLine::starting;
}

QString SettingsPage::engineCaption() const
{
    switch (engineLine()) {
    case EngineLine::ready:
        return QStringLiteral("Ready");
    case EngineLine::failed:
        // The engine exists here, since engineLine() gives failed only after reading its status.
        return m_engine->failureMessage();
    case EngineLine::starting:
        break;
    }
    return QStringLiteral("Loading…");
}

QString SettingsPage::engineRoot() const
{
    return m_engine ? m_engine->runtimeRoot().value_or(QString()) : QString();
}

bool SettingsPage::loginNeedsApproval() const
{
    return m_environment.loginItem &&
           m_environment.loginItem->status() == LoginItem::Status::requiresApproval;
}

QString SettingsPage::loginCaption() const
{
    return loginNeedsApproval() ? QStringLiteral("Allow Olvarin in your system’s startup applications")
                                : QStringLiteral("Start Olvarin when you log in to this computer");
}

void SettingsPage::setLoginEnabled(bool on)
{
    if (m_environment.loginItem)
        m_environment.loginItem->set(on);
}

void SettingsPage::revealHistory()
{
    // Checked anew because the file may have gone since the last signal. A true result also proves
    // that the history is set, so the call below can use it without another test.
    checkHistoryFile();
    if (m_historyFileExists && m_environment.reveal)
        m_environment.reveal->reveal(m_environment.history->filePath());
}

void SettingsPage::refresh()
{
    if (m_environment.loginItem)
        m_environment.loginItem->refreshStatus();
    checkHistoryFile();
}

void SettingsPage::checkHistoryFile()
{
    const bool exists = m_environment.history && QFileInfo::exists(m_environment.history->filePath());
    // Both the entries' change and the finished write lead here, so only a real difference is
    // signalled.
    if (exists == m_historyFileExists)
        return;
    m_historyFileExists = exists;
    emit historyFileExistsChanged();
}

void SettingsPage::retrySave()
{
    if (m_environment.settings)
        m_environment.settings->retryWrite();
}

} // namespace olvarin::pages
