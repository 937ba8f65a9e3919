// Watching the field after a confirmed paste, and learning from the user's
// edit of the inserted words.
#include "Dictation.h"

#include "core/Text.h"

namespace olvarin {

using namespace std::chrono_literals;

// Starts a watch on the words just inserted. An earlier watch is closed first, quietly but with
// its learning done, since only one insertion can be held at a time.
void Dictation::watchForFix(std::shared_ptr<CapturedField> field, const QString& inserted,
                            std::optional<QUuid> entry)
{
    finishFieldWatch(false);
    if (!field->hasInsertedRegion())
        return;
    // The latest text starts out equal to the inserted one, so a watch that ends before its first
    // reading learns nothing.
    m_watchedInsertion = WatchedInsertion{inserted, inserted, entry};
    pollField(std::move(field), renew(m_fieldWatch));
}

// Reads the field at intervals until the deadline, or until the inserted words can no longer be
// found, and then hands over to finishFieldWatch(). A cancelled watch leaves without that call,
// since whoever cancelled it has taken over.
QCoro::Task<void> Dictation::pollField(std::shared_ptr<CapturedField> field, CancellationToken cancel)
{
    const QPointer<Dictation> self(this);
    const QDateTime deadline =
        m_platform.clock.now().addMSecs(std::chrono::milliseconds(watchLength).count());
    while (m_platform.clock.now() < deadline) {
        try {
            co_await m_platform.clock.sleep(watchPollPeriod, cancel);
        } catch (const CancellationError&) {
            co_return;
        }
        const std::optional<QString> text = co_await field->currentText();
        if (cancel.isCancelled() || !self)
            co_return;
        if (!text)
            break;
        const std::optional<QString> region = field->insertedText(*text);
        // An emptied region ends the watch without being stored. If the user corrects "Jon" to
        // "John" and then clears the field, the latest text remains "John", not a deletion.
        if (!region || region->isEmpty())
            break;
        if (m_watchedInsertion)
            m_watchedInsertion->latest = *region;
    }
    if (!cancel.isCancelled() && self)
        finishFieldWatch(true);
}

void Dictation::finishFieldWatch(bool announce)
{
    cancelTask(m_fieldWatch);
    if (!m_watchedInsertion)
        return;
    // Taking the insertion out of the member makes a second call return early, so one edit is
    // learned from once.
    const WatchedInsertion watched = *std::exchange(m_watchedInsertion, std::nullopt);
    std::optional<QString> learned;
    if (!text::canonicallyEqual(watched.latest, watched.inserted)) {
        if (watched.entry)
            m_services.improvement->correct(*watched.entry, watched.latest);
        learned = m_services.dictionary->learn(watched.inserted, watched.latest);
    }
    // The learning above stands in any case; only the notice is withheld when the panel is showing
    // a newer dictation or a result the user still has to see.
    const bool newerSessionOwnsPanel =
        listeningOrWorking() || m_phase == Phase::readyToCopy || m_phase == Phase::failed;
    if (!announce || !learned || newerSessionOwnsPanel)
        return;
    setPhase(Phase::learned);
    m_overlayPresented = true;
    updateSessionShortcuts();
    panel().show();
    dismissSoon(5s);
}

// The word is taken back even when the notice has already gone. The panel is closed only while it
// still shows that notice, so a dictation begun since is left alone.
void Dictation::undoLearnedWord()
{
    m_services.dictionary->undoLearned();
    if (m_phase != Phase::learned)
        return;
    cancelTask(m_dismissTask);
    setPhase(Phase::idle);
    hidePanel();
}

} // namespace olvarin
