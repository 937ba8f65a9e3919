/*
 * Turns the shortcut service's state into the texts and flags of the settings rows, and the
 * buttons and recorded keys into calls on the service. What the rows show is worked out on each
 * read from the service and one stored refusal text, and a single changed signal tells the
 * bindings to read it again. A capture starts in toggleCapture and ends in handleKey on Escape or
 * an accepted key; a refused key does not end it.
 */
#include "ShortcutSettings.h"

#include "system/shortcut/GlobalShortcut.h"

namespace olvarin::pages {

namespace {

QString refusedKeyMessage()
{
    return QStringLiteral("Tap Fn alone, or include Super, Ctrl, or Alt with another key.");
}

} // namespace

ShortcutSettings::ShortcutSettings(QObject* parent) : QObject(parent)
{
    // message() is built from the refusal text, so a new refusal must announce changed as well.
    connect(this, &ShortcutSettings::captureErrorChanged, this, &ShortcutSettings::changed);
}

void ShortcutSettings::setService(GlobalShortcut* service)
{
    if (m_service == service)
        return;
    // The old service may live on: its signals would still reach this object, and setting it again
    // later would connect them twice.
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (service) {
        for (auto signal : {&GlobalShortcut::shortcutChanged, &GlobalShortcut::capturingChanged,
                            &GlobalShortcut::errorChanged, &GlobalShortcut::fnNeedsAccessibilityChanged,
                            &GlobalShortcut::fnInterceptionActiveChanged, &GlobalShortcut::fnErrorChanged})
            connect(service, signal, this, &ShortcutSettings::changed);
    }
    emit serviceChanged();
    emit changed();
}

QString ShortcutSettings::caption() const
{
    if (m_service && m_service->capturing())
        return QStringLiteral("Fn alone, or Super, Ctrl, Alt with a key. Esc cancels.");
    if (m_service && m_service->shortcut().isFunctionKey() && m_service->fnInterceptionActive())
        return QStringLiteral("Fn is reserved for Olvarin while it runs");
    return QStringLiteral("Press once to start, again to finish");
}

QString ShortcutSettings::message() const
{
    // The refusal hides the service's error while both exist.
    if (!m_captureError.isEmpty() || !m_service)
        return m_captureError;
    return m_service->error();
}

bool ShortcutSettings::resetShown() const
{
    return m_service && !m_service->capturing() && m_service->shortcut() != Shortcut::defaultShortcut();
}

ShortcutSettings::FnRow ShortcutSettings::fnRow() const
{
    if (!m_service || m_service->capturing() || !m_service->shortcut().isFunctionKey())
        return FnRow::none;
    // Missing accessibility access is reported ahead of fnError, so the error row appears only
    // when access is not the problem.
    if (m_service->fnNeedsAccessibility())
        return FnRow::needsAccessibility;
    return m_service->fnError().isEmpty() ? FnRow::none : FnRow::error;
}

void ShortcutSettings::toggleCapture()
{
    if (!m_service)
        return;
    // Cleared before the capture starts or ends, so an earlier refusal does not stay under the
    // row.
    setCaptureError({});
    if (m_service->capturing())
        m_service->endCapture();
    else
        m_service->beginCapture();
}

void ShortcutSettings::reset()
{
    if (!m_service)
        return;
    setCaptureError({});
    m_service->registerShortcut(Shortcut::defaultShortcut());
}

void ShortcutSettings::handleKey(const CapturedKey& key)
{
    if (!m_service || !m_service->capturing())
        return;
    // Escape skips the registration and goes straight to the common ending, which leaves the
    // current shortcut as it was.
    if (key.event.keyCode != platform::keyCodes::escape) {
        const auto shortcut = Shortcut::fromEvent(key.event);
        if (!shortcut) {
            setCaptureError(refusedKeyMessage());
            return;
        }
        // A refusal leaves the service's own error under the row.
        if (!m_service->registerShortcut(*shortcut))
            return;
    }
    m_service->endCapture();
    setCaptureError({});
}

void ShortcutSettings::cancelCapture()
{
    if (m_service && m_service->capturing())
        m_service->endCapture();
}

void ShortcutSettings::setCaptureError(const QString& error)
{
    if (m_captureError == error)
        return;
    m_captureError = error;
    emit captureErrorChanged();
}

} // namespace olvarin::pages
