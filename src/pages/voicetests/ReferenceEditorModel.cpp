/*
 * Holds the text being edited for one take in m_draft and moves it between the view and the store.
 * loadDraft() fills it when the component completes or the take id changes, setDraft() passes each
 * edit on to the store, and confirming sends it through reviewReference(). Everything else is
 * looked up from the take on each read, so the store's changed is simply passed on.
 */
#include "ReferenceEditorModel.h"

#include "GuidedRecorder.h"
#include "voicetests/TestRecordings.h"

namespace olvarin {

void ReferenceEditorModel::componentComplete()
{
    m_complete = true;
    loadDraft();
}

void ReferenceEditorModel::loadDraft()
{
    if (const TestRecording* found = take()) {
        // Assigned directly and not through setDraft(), which would write the loaded text back to
        // the store as a new draft.
        m_draft = m_store->draftText(*found);
        emit changed();
    }
}

void ReferenceEditorModel::setStore(TestRecordings* store)
{
    if (m_store == store)
        return;
    disconnect(m_connection);
    m_store = store;
    if (m_store)
        m_connection = connect(m_store, &TestRecordings::changed, this, &ReferenceEditorModel::changed);
    emit changed();
}

void ReferenceEditorModel::setTakeId(const QString& take)
{
    if (m_takeId == take)
        return;
    m_takeId = take;
    emit changed();
    // Before completion the store may not be set yet; componentComplete() does the first load.
    if (m_complete)
        loadDraft();
}

void ReferenceEditorModel::setRecorder(GuidedRecorder* recorder)
{
    if (m_recorder == recorder)
        return;
    m_recorder = recorder;
    emit changed();
}

void ReferenceEditorModel::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit changed();
}

void ReferenceEditorModel::setLastPrompt(bool last)
{
    if (m_lastPrompt == last)
        return;
    m_lastPrompt = last;
    emit changed();
}

void ReferenceEditorModel::setDraft(const QString& text)
{
    if (m_draft == text)
        return;
    m_draft = text;
    emit changed();
    // A take that was found also proves that m_store is set, which the call below relies on.
    if (!m_complete || !take())
        return;
    m_store->keepReferenceDraft(QUuid(m_takeId), text);
}

const TestRecording* ReferenceEditorModel::take() const
{
    return m_store ? m_store->recording(QUuid(m_takeId)) : nullptr;
}

QString ReferenceEditorModel::originalTranscript() const
{
    const TestRecording* found = take();
    return found ? found->originalTranscript : QString();
}

bool ReferenceEditorModel::offersRecognized() const
{
    return !originalTranscript().isEmpty();
}

bool ReferenceEditorModel::offersPrompt() const
{
    const TestRecording* found = take();
    // A spontaneous prompt is a topic to talk about, not the words spoken, so it is no use as a
    // starting text.
    return found && found->prompt && found->prompt->style != QLatin1String("spontaneous");
}

bool ReferenceEditorModel::unsaved() const
{
    return m_store && m_store->unsavedReferenceDrafts().contains(QUuid(m_takeId));
}

bool ReferenceEditorModel::reviewed() const
{
    const TestRecording* found = take();
    // A confirmed take counts as reviewed only while the draft equals its reference; typing one
    // more letter makes it need review again.
    return found && !unsaved() && found->referenceReviewedAt && m_draft == found->reference;
}

QString ReferenceEditorModel::badge() const
{
    if (unsaved())
        return QStringLiteral("Draft not saved");
    return reviewed() ? QStringLiteral("Reviewed") : QStringLiteral("Needs review");
}

void ReferenceEditorModel::useRecognized()
{
    // startingEnabled() requires an empty draft, so a starting text cannot replace what was typed.
    if (startingEnabled() && offersRecognized())
        setDraft(originalTranscript());
}

void ReferenceEditorModel::usePrompt()
{
    if (startingEnabled() && offersPrompt())
        setDraft(take()->prompt->text);
}

void ReferenceEditorModel::confirmAndMove()
{
    // The order matters: the store is asked to confirm only after the other tests pass, and its
    // refusal leaves playback and prompt as they are.
    if (!saveEnabled() || !take() || !m_store->reviewReference(m_takeId, m_draft))
        return;
    m_store->stopPlayback();
    if (!m_lastPrompt && m_recorder)
        m_recorder->next();
}

void ReferenceEditorModel::save()
{
    if (saveEnabled() && take())
        m_store->reviewReference(m_takeId, m_draft);
}

} // namespace olvarin
