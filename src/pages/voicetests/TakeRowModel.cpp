/*
 * Presents one take of the store as a row: its details, its draft, and the outcome of the two
 * comparison models. The row holds just the take's id and looks the take up on every read, so it
 * follows the store without copying data. changed is raised for a new store, a new id, a store
 * change or a language change, and the view then reads everything again. saveReference() is the
 * one method that writes to the store.
 */
#include "TakeRowModel.h"

#include "TakePresentation.h"
#include "core/Localization.h"
#include "voicetests/TestRecordings.h"

#include <QVariantMap>
#include <algorithm>

namespace olvarin {

TakeRowModel::TakeRowModel(QObject* parent) : QObject(parent)
{
    // meta(), columns() and pairs() contain translated words, so they have to be read again in the
    // new language.
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &TakeRowModel::changed);
}

void TakeRowModel::setStore(TestRecordings* store)
{
    if (m_store == store)
        return;
    disconnect(m_connection);
    m_store = store;
    if (m_store)
        m_connection = connect(m_store, &TestRecordings::changed, this, &TakeRowModel::changed);
    emit changed();
}

void TakeRowModel::setTakeId(const QString& take)
{
    if (m_takeId == take)
        return;
    m_takeId = take;
    emit changed();
}

const TestRecording* TakeRowModel::take() const
{
    // The other methods rely on this: a take that was found means m_store is set, so they use it
    // without a test of their own.
    return m_store ? m_store->recording(QUuid(m_takeId)) : nullptr;
}

QDateTime TakeRowModel::createdAt() const
{
    const TestRecording* found = take();
    return found ? found->createdAt.toDateTime() : QDateTime();
}

QString TakeRowModel::meta() const
{
    const TestRecording* found = take();
    return found ? takes::metaLine(*found) : QString();
}

QString TakeRowModel::originalTranscript() const
{
    const TestRecording* found = take();
    return found ? found->originalTranscript : QString();
}

bool TakeRowModel::hasReference() const
{
    const TestRecording* found = take();
    return found && !found->reference.isEmpty();
}

QString TakeRowModel::draftText() const
{
    const TestRecording* found = take();
    return found ? m_store->draftText(*found) : QString();
}

bool TakeRowModel::playing() const
{
    const TestRecording* found = take();
    return found && m_store->playingID() == found->id;
}

bool TakeRowModel::hasResults() const
{
    const TestRecording* found = take();
    return found && !found->results.empty();
}

bool TakeRowModel::unsavedDraft() const
{
    const TestRecording* found = take();
    return found && m_store->unsavedReferenceDrafts().contains(found->id);
}

QVariantList TakeRowModel::columns() const
{
    QVariantList columns;
    const TestRecording* found = take();
    if (!found)
        return columns;
    // Both models get a column in this fixed order, even without a result; the state then stays
    // "none" and the other keys are absent.
    for (const QString& label : {takes::smallModel, takes::largeModel}) {
        QVariantMap column{{QStringLiteral("label"), label},
                           {QStringLiteral("state"), QStringLiteral("none")}};
        // A result is matched by the exact label text, and the first match wins, so renaming a
        // label would hide results stored under the old name.
        const auto result = std::find_if(found->results.begin(), found->results.end(),
                                         [&](const TestResult& each) { return each.model == label; });
        if (result != found->results.end()) {
            column[QStringLiteral("createdAt")] = result->createdAt.toDateTime();
            // What counts is whether a text exists, not its length: an empty transcript is still
            // shown as text and not as a failure.
            if (result->text) {
                column[QStringLiteral("state")] = QStringLiteral("text");
                column[QStringLiteral("text")] = *result->text;
                column[QStringLiteral("timing")] = takes::timingLabel(result->seconds);
                // The badge becomes an empty string when no score may be shown, so the key is
                // present for every text result.
                column[QStringLiteral("cer")] =
                    takes::cerBadge(*found, *result->text, unsavedDraft()).value_or(QString());
            } else {
                column[QStringLiteral("state")] = QStringLiteral("failed");
                column[QStringLiteral("failure")] =
                    result->error.value_or(olvarin::tr(QStringLiteral("No result")));
            }
        }
        columns << column;
    }
    return columns;
}

QVariantList TakeRowModel::pairs() const
{
    QVariantList pairs;
    const TestRecording* found = take();
    if (!found)
        return pairs;
    for (const QString& label : {takes::smallModel, takes::largeModel}) {
        QVariantMap block{{QStringLiteral("label"), label}, {QStringLiteral("compared"), false}};
        // Points into the take's own results and stays null if the take was not compared or has no
        // pair for this model; the block then carries only its label and compared = false.
        const FormattingTestResult* pair = nullptr;
        if (found->formattingResults)
            for (const FormattingTestResult& each : *found->formattingResults)
                if (each.raw.model == label) {
                    pair = &each;
                    break;
                }
        if (pair) {
            block[QStringLiteral("compared")] = true;
            block[QStringLiteral("createdAt")] = pair->createdAt.toDateTime();
            block[QStringLiteral("rawText")] = pair->raw.textValue();
            // Filled in even when there is a transcript, so the presence of this key does not mean
            // the transcription failed.
            block[QStringLiteral("rawFailure")] =
                pair->raw.error.value_or(olvarin::tr(QStringLiteral("No transcript")));
            block[QStringLiteral("rawTiming")] =
                takes::timingLabel(pair->raw.seconds) + u' ' + olvarin::tr(QStringLiteral("transcription"));
            block[QStringLiteral("polishedLabel")] = olvarin::tr(QStringLiteral("Polished")) +
                                                     QStringLiteral(" · ") + olvarin::tr(pair->outcome());
            block[QStringLiteral("polishedText")] = pair->textValue();
            // The first figure is the sum of both steps. With 0.42 s for transcription and 0.30 s
            // for polishing it reads 0.72 s total, followed by +0.30 s polish.
            block[QStringLiteral("polishedTiming")] =
                takes::timingLabel(pair->raw.seconds + pair->formattingSeconds) + u' ' +
                olvarin::tr(QStringLiteral("total")) + QStringLiteral(" · +") +
                takes::timingLabel(pair->formattingSeconds) + u' ' + olvarin::tr(QStringLiteral("polish"));
            block[QStringLiteral("note")] = pair->note.value_or(QString());
        }
        pairs << block;
    }
    return pairs;
}

bool TakeRowModel::saveReference(const QString& text)
{
    const TestRecording* found = take();
    if (!found)
        return false;
    // Copied before the write, since found points into the store and may no longer be valid once
    // the store has changed.
    const QString id = found->idText();
    // On refusal the unsaved draft is kept, so the text is not lost; it is removed only after the
    // reference was accepted.
    if (!m_store->setReference(id, text))
        return false;
    m_store->removeUnsavedReferenceDraft(id);
    return true;
}

} // namespace olvarin
