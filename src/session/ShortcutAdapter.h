#pragma once

#include "session/SessionServices.h"
#include "system/shortcut/GlobalShortcut.h"

#include <memory>

namespace olvarin {

// The global shortcut as the session controller uses it. The shortcut
// pages and onboarding use the service itself through shortcut().
class GlobalShortcutAdapter final : public SessionShortcut {
public:
    explicit GlobalShortcutAdapter(std::unique_ptr<GlobalShortcut> shortcut) : m_shortcut(std::move(shortcut))
    {
    }
    GlobalShortcut& shortcut() { return *m_shortcut; }

    void setCallbacks(Callbacks callbacks) override;
    bool capturing() const override { return m_shortcut->capturing(); }
    void setEscapeRequested(bool requested) override { m_shortcut->setEscapeRequested(requested); }
    void setFinishRequested(bool requested) override { m_shortcut->setFinishRequested(requested); }
    void shutdown() override { m_shortcut->shutdown(); }

private:
    std::unique_ptr<GlobalShortcut> m_shortcut;
};

} // namespace olvarin
