/*
 * Deletion takes two steps: askToDelete() raises the confirming flag, and confirmDelete() lowers
 * it and starts a coroutine that awaits the control's answer and turns it into the note. Both
 * steps do nothing while a deletion is already running.
 */
#include "ImprovementSection.h"

#include "core/EngineError.h"

namespace olvarin::pages {

void ImprovementSection::setSharing(SharingControl* sharing)
{
    if (m_sharing == sharing)
        return;
    m_sharing = sharing;
    emit sharingChanged();
}

void ImprovementSection::setShared(bool share)
{
    if (m_sharing)
        m_sharing->answer(share);
}

void ImprovementSection::askToDelete()
{
    if (m_sharing && !m_sharing->deleting())
        setConfirming(true);
}

void ImprovementSection::cancelDelete()
{
    setConfirming(false);
}

void ImprovementSection::confirmDelete()
{
    if (!m_confirming)
        return;
    // Lowered before the deletion starts, so a second call returns at the test above.
    setConfirming(false);
    if (m_sharing && !m_sharing->deleting())
        runDeletion();
}

QCoro::Task<void> ImprovementSection::runDeletion()
{
    // The section may be gone when the answer comes: it is then dropped.
    QPointer<ImprovementSection> self = this;
    bool confirmed = false;
    try {
        confirmed = co_await m_sharing->deleteShared();
    } catch (const CancellationError&) {
        // A cancelled deletion leaves the earlier note standing and touches no member of the
        // section.
        co_return;
    }
    if (!self)
        co_return;
    m_deleteNote =
        confirmed ? QStringLiteral("Deleted") : QStringLiteral("Couldn’t reach Olvarin. Try again.");
    emit deleteNoteChanged();
}

void ImprovementSection::setConfirming(bool confirming)
{
    if (m_confirming == confirming)
        return;
    m_confirming = confirming;
    emit confirmingChanged();
}

} // namespace olvarin::pages
