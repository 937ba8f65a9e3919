/*
 * Keeps a tray icon and its menu in step with the dictation session. The constructor builds every
 * item once, without text, and refresh() then fills in texts, enabled states and the icon from the
 * session's current facts. Clicks go the other way, to the session, the shell commands or the
 * quitRequested signal, and never touch the items themselves. A changed session, a changed
 * language or the menu about to open leads back to refresh(), so item state is decided in that one
 * place.
 */
#include "TrayMenu.h"

#include "ShellCommands.h"
#include "ShellSession.h"

#include "core/Localization.h"
#include "design/marks/VoiceFeatherMark.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

namespace olvarin::shell {

namespace {

QIcon trayImage(bool recording)
{
    // Trays do not tint their icons: draw the mark in the desktop's text
    // colour, at every pixel ratio a tray may ask for.
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(VoiceFeatherMark::menuBarImage(recording, ratio, ink)));
    return icon;
}

} // namespace

TrayMenu::TrayMenu(ShellSession& session, ShellCommands& commands, QObject* parent)
    : QObject(parent), m_session(session), m_commands(commands)
{
    m_menu.setObjectName(QStringLiteral("trayMenu"));
    // The status and shortcut items only display text: they get no action and stay disabled, so
    // they cannot be chosen.
    m_status = addItem("statusItem", nullptr);
    m_status->setEnabled(false);
    m_record = addItem("recordItem", [this] { m_session.toggle(); });
    m_shortcut = addItem("shortcutItem", nullptr);
    m_shortcut->setEnabled(false);
    m_cancel = addItem("cancelItem", [this] { m_session.cancel(); });
    m_menu.addSeparator();
    m_copy = addItem("copyItem", [this] { m_session.copyTranscript(); });
    m_home = addItem("homeItem", [this] { m_commands.showPage(QStringLiteral("Home")); });
    m_history = addItem("historyItem", [this] { m_commands.showPage(QStringLiteral("History")); });
    m_dictionary = addItem("dictionaryItem", [this] { m_commands.showPage(QStringLiteral("Dictionary")); });
    m_settings = addItem("settingsItem", [this] { m_commands.openSettings(); });
    m_menu.addSeparator();
    m_quit = addItem("quitItem", [this] { emit quitRequested(); });
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The icon does not take ownership of the menu. Both are members, and m_icon is declared after
    // m_menu, so it is destroyed first and never points to a dead menu.
    m_icon.setContextMenu(&m_menu);
    connect(&m_menu, &QMenu::aboutToShow, this, &TrayMenu::refresh);
    connect(&m_session, &ShellSession::changed, this, &TrayMenu::refresh);
    // Without a shared localization there is nothing to listen to, and the texts are renewed only
    // by the other two signals.
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &TrayMenu::refresh);
    refresh();
}

// The menu owns the action it returns, so the stored pointers stay valid as long as m_menu. The
// text stays empty until refresh() sets it, and an empty action leaves the item unconnected.
QAction* TrayMenu::addItem(const char* objectName, std::function<void()> action)
{
    QAction* item = m_menu.addAction(QString());
    item->setObjectName(QString::fromLatin1(objectName));
    if (action)
        connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

void TrayMenu::refresh()
{
    // One snapshot serves the whole pass, so the items and the icon cannot disagree about the
    // session's state.
    const SessionFacts facts = m_session.facts();
    m_status->setText(olvarin::tr(m_session.status()));
    m_record->setText(olvarin::tr(recordItemText(facts)));
    m_record->setEnabled(recordItemEnabled(facts));
    m_shortcut->setText(m_session.shortcutLabel());
    m_cancel->setText(olvarin::tr(QStringLiteral("Cancel dictation")));
    m_cancel->setVisible(cancelItemShown(facts));
    m_copy->setText(olvarin::tr(QStringLiteral("Copy latest transcript")));
    m_copy->setEnabled(copyItemEnabled(facts));
    m_home->setText(olvarin::tr(QStringLiteral("Home")));
    m_history->setText(olvarin::tr(QStringLiteral("History")));
    m_dictionary->setText(olvarin::tr(QStringLiteral("Dictionary")));
    m_settings->setText(olvarin::tr(QStringLiteral("Settings…")));
    m_quit->setText(olvarin::tr(QStringLiteral("Quit Olvarin")));

    // The recording image only while listening, not while preparing.
    if (m_iconRecording != facts.listening) {
        // The remembered value starts empty, which differs from both true and false, so the first
        // refresh always sets an image. Later passes draw again only when listening flips.
        m_iconRecording = facts.listening;
        m_icon.setIcon(trayImage(facts.listening));
    }
    m_icon.setToolTip(trayAccessibleName(facts.listening));
}

} // namespace olvarin::shell
