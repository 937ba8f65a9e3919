/*
 * Follows one model's page signal and looks at the shortcut only when that signal fires, so the
 * two can be set in either order.
 */
#include "CaptureGuard.h"

namespace olvarin::window {

void CaptureGuard::setModel(Dictation* model)
{
    if (model == m_model)
        return;
    // Page changes of the previous model would otherwise still reach pageChanged(), which tests
    // the new model's page.
    disconnect(m_connection);
    m_model = model;
    if (m_model)
        m_connection = connect(m_model, &Dictation::pageChanged, this, &CaptureGuard::pageChanged);
    emit modelChanged();
}

void CaptureGuard::setShortcut(GlobalShortcut* shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    emit shortcutChanged();
}

void CaptureGuard::pageChanged()
{
    if (m_model && m_shortcut && m_model->page() != Dictation::Page::settings && m_shortcut->capturing())
        m_shortcut->endCapture();
}

} // namespace olvarin::window
