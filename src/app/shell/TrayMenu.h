#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace olvarin::shell {

class ShellCommands;
class ShellSession;

// The tray icon and its menu: the status line, the record and cancel items,
// the shortcut, copying the latest transcript, the pages and quitting.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    TrayMenu(ShellSession& session, ShellCommands& commands, QObject* parent = nullptr);

    QMenu& menu() { return m_menu; }
    QSystemTrayIcon& icon() { return m_icon; }
    // Shows the icon in the desktop's tray.
    void show() { m_icon.show(); }
    // Re-reads the session: texts, enabling and the icon.
    void refresh();

signals:
    void quitRequested();

private:
    QAction* addItem(const char* objectName, std::function<void()> action);

    ShellSession& m_session;
    ShellCommands& m_commands;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
    QAction* m_status = nullptr;
    QAction* m_record = nullptr;
    QAction* m_shortcut = nullptr;
    QAction* m_cancel = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_home = nullptr;
    QAction* m_history = nullptr;
    QAction* m_dictionary = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
    std::optional<bool> m_iconRecording;
};

} // namespace olvarin::shell
