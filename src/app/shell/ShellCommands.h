#pragma once

#include "MenuRules.h"

#include <QObject>
#include <functional>
#include <optional>

class QWindow;

namespace olvarin::shell {

class ShellSession;

// The main window's commands: "Settings…" (Control-comma) and the Go menu
// (Control-1, -2, -3 for Home, History, Dictionary; Control-F for Search
// History). openMainWindow brings the main window forward and activates it.
class ShellCommands : public QObject {
    Q_OBJECT
public:
    ShellCommands(ShellSession& session, std::function<void()> openMainWindow, QObject* parent = nullptr);

    // Binds the key equivalents to a window.
    void installShortcuts(QWindow* window);
    // The command a key press names, if any.
    static std::optional<std::function<void(ShellCommands&)>> commandFor(int key,
                                                                         Qt::KeyboardModifiers modifiers);

    Q_INVOKABLE void openSettings();
    void go(GoCommand command);
    // The tray menu's page items, which skip the guided-take checks.
    void showPage(const QString& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellSession& m_session;
    std::function<void()> m_openMainWindow;
};

} // namespace olvarin::shell
