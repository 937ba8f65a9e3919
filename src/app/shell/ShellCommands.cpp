/*
 * Turns key presses on a window into page changes and search requests. The event filter looks a
 * key up in commandFor() and runs the command it gets; Go commands first pass through
 * goCommandEffects(), while the settings command goes straight to showPage().
 */
#include "ShellCommands.h"

#include "ShellSession.h"

#include <QKeyEvent>
#include <QWindow>

namespace olvarin::shell {

ShellCommands::ShellCommands(ShellSession& session, std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent), m_session(session), m_openMainWindow(std::move(openMainWindow))
{
}

void ShellCommands::installShortcuts(QWindow* window)
{
    // A filter on the window sees the keys before any item of the view, the
    // way menu key equivalents come first.
    window->installEventFilter(this);
}

std::optional<std::function<void(ShellCommands&)>> ShellCommands::commandFor(int key,
                                                                             Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out so that Control-1 works from either set of digits. A further
    // modifier, as in Control-Shift-F, names no command.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Comma:
        return [](ShellCommands& c) { c.openSettings(); };
    case Qt::Key_1:
        return [](ShellCommands& c) { c.go(GoCommand::home); };
    case Qt::Key_2:
        return [](ShellCommands& c) { c.go(GoCommand::history); };
    case Qt::Key_3:
        return [](ShellCommands& c) { c.go(GoCommand::dictionary); };
    case Qt::Key_F:
        return [](ShellCommands& c) { c.go(GoCommand::searchHistory); };
    }
    return std::nullopt;
}

bool ShellCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto command = commandFor(key->key(), key->modifiers());
    if (!command)
        return QObject::eventFilter(watched, event);
    // Qt offers a key as ShortcutOverride before it acts on shortcuts; accepting that claims the
    // key, which then arrives as a KeyPress. Running the command only there keeps it to once per
    // press, and repeats of a held key are swallowed.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        (*command)(*this);
    event->accept();
    return true;
}

void ShellCommands::openSettings()
{
    showPage(QStringLiteral("Settings"));
}

void ShellCommands::go(GoCommand command)
{
    const GoEffects effects = goCommandEffects(command, m_session.facts());
    // Without a page the main window isn't brought forward either, though a search may still be
    // counted.
    if (effects.page)
        showPage(*effects.page);
    if (effects.countsSearch)
        m_session.requestSearch();
}

void ShellCommands::showPage(const QString& page)
{
    m_session.setPage(page);
    if (m_openMainWindow)
        m_openMainWindow();
}

} // namespace olvarin::shell
