/*
 * Derives the take controls' state and the busy button's title from the bound flags; the first
 * matching check wins, so a pending save outranks busy.
 */
#include "VoiceTestLocks.h"

namespace olvarin {

VoiceTestLocks::TakeControls VoiceTestLocks::takeControls() const
{
    if (m_listening && m_guidedTake)
        return TakeControls::Recording;
    if (m_savePending)
        return TakeControls::SaveFailed;
    if (busy())
        return TakeControls::Busy;
    return TakeControls::Ready;
}

QString VoiceTestLocks::busyButtonTitle() const
{
    return m_transcribing && m_guidedTake ? QStringLiteral("Skip transcription") : QStringLiteral("Cancel");
}

} // namespace olvarin
