/*
 * Writes text to the clipboard and raises a copied flag that a timer lowers again. The clipboard
 * and clock come from the constructor or, for an element made in QML, from classBegin(), and
 * copy() returns false without a clipboard. Ids of pending timers stay in m_timers so that the
 * destructor can cancel callbacks that hold this object's pointer.
 */
#include "CopyFlash.h"

#include "design/theme/DesignServices.h"
#include "pageshared/ViewServices.h"

namespace olvarin::window::home {

CopyFlash::CopyFlash(QObject* parent) : QObject(parent) {}

CopyFlash::CopyFlash(Clipboard* clipboard, Clock& clock, QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_clock(&clock)
{
}

void CopyFlash::classBegin()
{
    const ViewServices& services = ViewServices::of(this);
    m_clipboard = &requiredService(services.clipboard, "the clipboard");
    m_clock = &requiredService(design::DesignServices::of(this).clock, "a clock");
}

CopyFlash::~CopyFlash()
{
    for (Clock::TimerId timer : m_timers)
        m_clock->cancel(timer);
}

void CopyFlash::setShownForMs(int milliseconds)
{
    if (milliseconds == m_shownFor.count())
        return;
    m_shownFor = std::chrono::milliseconds(milliseconds);
    emit shownForChanged();
}

bool CopyFlash::copy(const QString& text)
{
    if (!m_clipboard)
        return false;
    m_clipboard->clear();
    if (!m_clipboard->setText(text))
        return false;
    setCopied(true);
    // The id is known only once schedule() returns, so the callback reads it through shared
    // storage.
    auto timer = std::make_shared<Clock::TimerId>();
    *timer = m_clock->schedule(m_shownFor, [this, timer] {
        m_timers.erase(*timer);
        setCopied(false);
    });
    m_timers.insert(*timer);
    return true;
}

void CopyFlash::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

} // namespace olvarin::window::home
