#pragma once

#include "ShellSession.h"

namespace olvarin {
class Dictation;
class GlobalShortcut;
class LocalEngine;
} // namespace olvarin

namespace olvarin::shell {

// The tray menu's and the window commands' view of the session controller,
// its shortcut and its speech engine.
class DictationShellSession final : public ShellSession {
    Q_OBJECT
public:
    DictationShellSession(Dictation& dictation, GlobalShortcut& shortcut, LocalEngine& engine,
                          QObject* parent = nullptr);

    SessionFacts facts() const override;
    QString status() const override;
    QString shortcutLabel() const override;

    void toggle() override;
    void cancel() override;
    void copyTranscript() override;
    void setPage(const QString& page) override;
    void requestSearch() override;

private:
    Dictation& m_dictation;
    GlobalShortcut& m_shortcut;
    LocalEngine& m_engine;
};

} // namespace olvarin::shell
