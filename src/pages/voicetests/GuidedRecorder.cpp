/*
 * Works out what the guided recording view shows from three sources: the store's takes, the prompt
 * positions held by the places object, and the take id in m_selected. The getters compute their
 * values on each read, so every input that moves only has to raise changed. The constructor's own
 * listener on changed narrows it to reviewTakeChanged, which fires when a different take comes
 * under review. Switching pack or prompt stops playback, drops the chosen take, announces the
 * change and then hands the new prompt to the session through publishSelection().
 */
#include "GuidedRecorder.h"

#include "GuidedPlaces.h"
#include "TakePresentation.h"
#include "core/Localization.h"
#include "voicetests/TestRecordings.h"

#include <algorithm>

namespace olvarin {

namespace shown = takes;

GuidedRecorder::GuidedRecorder(QObject* parent) : QObject(parent)
{
    // The labels are translated when they are read, so a language change only needs to make the
    // view read them again.
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &GuidedRecorder::changed);
    // Every changed ends up here, including those from the store. Comparing ids keeps a mere store
    // update from rebuilding the editor of a take that is still under review.
    connect(this, &GuidedRecorder::changed, this, [this] {
        const QString underReview = selectedTakeId();
        if (underReview == m_reviewTake)
            return;
        // Stored before the signal, because handlers read reviewTakes(), which returns this
        // member.
        m_reviewTake = underReview;
        emit reviewTakeChanged();
    });
}

GuidedRecorder::~GuidedRecorder()
{
    // A QPointer reads as null once its object is gone, so a session destroyed first is skipped.
    if (m_session)
        m_session->setProperty("guidedSelection", QVariant());
    stopPlayback();
}

void GuidedRecorder::componentComplete()
{
    // Must be set before the call below, which does nothing until it is true. Properties set
    // during construction therefore publish no prompt from a half-configured recorder.
    m_complete = true;
    publishSelection();
}

void GuidedRecorder::setStore(TestRecordings* store)
{
    if (m_store == store)
        return;
    // Only this connection is cut, so the old store stops driving the view. With no earlier store
    // the handle is empty and the call has no effect.
    disconnect(m_storeConnection);
    m_store = store;
    if (m_store)
        m_storeConnection = connect(m_store, &TestRecordings::changed, this, &GuidedRecorder::changed);
    emit changed();
}

void GuidedRecorder::setPlaces(GuidedPlaces* places)
{
    if (m_places == places)
        return;
    disconnect(m_placesConnection);
    m_places = places;
    if (m_places)
        m_placesConnection = connect(m_places, &GuidedPlaces::changed, this, &GuidedRecorder::changed);
    emit changed();
    // The places decide both pack and position, so the prompt may differ now. setStore() needs no
    // such step, since the prompt does not depend on the store.
    publishSelection();
}

void GuidedRecorder::setSession(QObject* session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit changed();
    publishSelection();
}

void GuidedRecorder::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit changed();
}

void GuidedRecorder::setLatestSaved(const QString& take)
{
    if (m_latestSaved == take)
        return;
    m_latestSaved = take;
    // The value the view is built with is no newly saved take.
    if (m_complete) {
        // Text that is empty or no valid id parses to a null QUuid. The selection is then cleared,
        // and selectedTake() falls back to the first take of the prompt.
        const QUuid id(take);
        m_selected = id.isNull() ? std::nullopt : std::optional<QUuid>(id);
    }
    emit changed();
}

bool GuidedRecorder::trainingPack() const
{
    return !m_places || m_places->trainingPack();
}

void GuidedRecorder::setTrainingPack(bool training)
{
    // Without places the pack reads as training and there is nowhere to keep another choice.
    if (!m_places || training == trainingPack())
        return;
    m_places->setTrainingPack(training);
    stopPlayback();
    m_selected.reset();
    emit changed();
    publishSelection();
}

const std::vector<RecordingPrompt>& GuidedRecorder::pack() const
{
    return trainingPack() ? RecordingPrompt::trainingBurmese() : RecordingPrompt::everydayBurmese();
}

int GuidedRecorder::index() const
{
    if (!m_places)
        return 0;
    // Each pack has its own stored position, so switching back returns to the earlier prompt. The
    // clamp keeps prompt() inside the pack: a stored 75 in a pack of 60 gives 59.
    return shown::clampedIndex(trainingPack() ? m_places->trainingIndex() : m_places->testIndex(),
                               packCount());
}

QString GuidedRecorder::promptHint() const
{
    return shown::promptHint(prompt().style);
}

QString GuidedRecorder::instruction() const
{
    return shown::speakingInstruction(prompt().style);
}

QStringList GuidedRecorder::promptRows() const
{
    const QSet<QString> reviewed = m_store ? m_store->reviewedPromptIDs() : QSet<QString>();
    QStringList rows;
    int position = 0;
    for (const RecordingPrompt& each : pack())
        rows << shown::promptRow(position++, each, reviewed.contains(each.id));
    return rows;
}

QString GuidedRecorder::infoText() const
{
    return shown::packExplanation(trainingPack());
}

std::vector<const TestRecording*> GuidedRecorder::takes() const
{
    // The pointers lead into the store's own list, so use them at once and do not keep them across
    // a change of the store.
    std::vector<const TestRecording*> found;
    if (!m_store)
        return found;
    const QString id = prompt().id;
    for (const TestRecording& take : m_store->recordings())
        if (take.prompt && take.prompt->id == id)
            found.push_back(&take);
    return found;
}

const TestRecording* GuidedRecorder::selectedTake() const
{
    const std::vector<const TestRecording*> found = takes();
    if (found.empty())
        return nullptr;
    // The chosen id may belong to another prompt or to a take that is gone. No match then falls
    // through to the first take, so a prompt with takes has one under review.
    for (const TestRecording* take : found)
        if (m_selected && take->id == *m_selected)
            return take;
    return found.front();
}

QStringList GuidedRecorder::takeIds() const
{
    QStringList ids;
    for (const TestRecording* take : takes())
        ids << take->idText();
    return ids;
}

QStringList GuidedRecorder::takeRows() const
{
    const std::vector<const TestRecording*> found = takes();
    QStringList rows;
    int position = 0;
    for (const TestRecording* take : found)
        rows << shown::takeLabel(position++, int(found.size()), take->referenceReviewedAt.has_value());
    return rows;
}

QString GuidedRecorder::selectedTakeId() const
{
    const TestRecording* take = selectedTake();
    return take ? take->idText() : QString();
}

int GuidedRecorder::selectedTakeRow() const
{
    // Gives -1 when the prompt has no takes, because the id list is empty.
    return int(takeIds().indexOf(selectedTakeId()));
}

QDateTime GuidedRecorder::selectedCreatedAt() const
{
    const TestRecording* take = selectedTake();
    return take ? take->createdAt.toDateTime() : QDateTime();
}

QString GuidedRecorder::selectedDuration() const
{
    const TestRecording* take = selectedTake();
    return take ? shown::durationLabel(take->duration) : QString();
}

bool GuidedRecorder::selectedPlaying() const
{
    const TestRecording* take = selectedTake();
    return take && m_store && m_store->playingID() == take->id;
}

QString GuidedRecorder::recordTitle() const
{
    return takes().empty() ? QStringLiteral("Record") : QStringLiteral("Record again");
}

int GuidedRecorder::reviewedCount() const
{
    if (!m_store)
        return 0;
    // Counts prompts of the current pack, not takes: three reviewed takes of one prompt add one,
    // and reviewed prompts outside the pack add nothing.
    const QSet<QString> reviewed = m_store->reviewedPromptIDs();
    return int(std::count_if(pack().begin(), pack().end(),
                             [&](const RecordingPrompt& each) { return reviewed.contains(each.id); }));
}

double GuidedRecorder::reviewedFraction() const
{
    // The lower bound of 1 avoids dividing by zero; 15 of 60 gives 0.25.
    return double(reviewedCount()) / double(std::max(packCount(), 1));
}

QString GuidedRecorder::progressText() const
{
    return digits(QString::number(reviewedCount()) + QLatin1Char('/') + QString::number(packCount()));
}

QString GuidedRecorder::progressLabel() const
{
    return olvarin::tr(QStringLiteral("%1 of %2 reviewed"))
        .arg(digits(QString::number(reviewedCount())), digits(QString::number(packCount())));
}

QString GuidedRecorder::completionText() const
{
    return shown::completionNotice(trainingPack(), packCount());
}

void GuidedRecorder::changePrompt(int position)
{
    // The upper bound also makes next() do nothing on the last prompt, where index() + 1 equals
    // packCount().
    if (m_locked || !m_places || position < 0 || position >= packCount())
        return;
    stopPlayback();
    // Cleared before the position moves, so a changed raised by the places already finds no choice
    // left over from the old prompt.
    m_selected.reset();
    if (trainingPack())
        m_places->setTrainingIndex(position);
    else
        m_places->setTestIndex(position);
    emit changed();
    publishSelection();
}

void GuidedRecorder::selectTake(const QString& take)
{
    const QUuid id(take);
    // Whether the take belongs to the current prompt is not tested here; selectedTake() settles
    // that by ignoring an id it cannot find.
    if (m_locked || id.isNull())
        return;
    stopPlayback();
    m_selected = id;
    emit changed();
}

void GuidedRecorder::publishSelection()
{
    // Session, places and completion can arrive in any order. Each of them calls this, and the
    // last one to arrive does the publishing.
    if (m_complete && m_session)
        m_session->setProperty("guidedSelection", promptValue());
}

void GuidedRecorder::stopPlayback()
{
    if (m_store)
        m_store->stopPlayback();
}

} // namespace olvarin
