/*
 * Keeps the latest phase, elapsed time, status and learned word, and works out the row, countdown,
 * layout key and texts from them on each read. A setter drops an equal value, otherwise stores it
 * and emits stateChanged, the one signal behind all those derived properties. The voice level has
 * a signal of its own, so a new level doesn't make the other bindings evaluate again.
 */
#include "PillState.h"

#include "core/Localization.h"
#include "core/Text.h"

#include <QFontMetricsF>
#include <QMetaEnum>
#include <cmath>

namespace olvarin::panel {

PillState::PillState(QObject* parent) : QObject(parent)
{
    // Texts are translated when they are read, not when they are stored, so a language change only
    // has to make the view read them again.
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &PillState::stateChanged);
}

std::optional<int> PillState::countdown(double elapsed)
{
    // Truncation counts a second that has begun as still left: with a limit of L seconds, L - 15.5
    // elapsed leaves 16 and shows no countdown, while L - 15 leaves 15 and does. Past the limit
    // the result stays at 0.
    const int remaining = std::max(0, int(Dictation::recordingLimitSeconds) - int(std::trunc(elapsed)));
    if (remaining > countdownSeconds)
        return std::nullopt;
    return remaining;
}

QString PillState::phaseName(Phase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(phase)));
}

QString PillState::layoutKey(Phase phase, std::optional<int> countdown)
{
    // Only the presence of a countdown enters the key, not its number: going from 15 to 14 keeps
    // "preparing|true", so the shape doesn't animate every second.
    const Phase shape = phase == Phase::listening ? Phase::preparing : phase;
    return phaseName(shape) + QLatin1Char('|') +
           (countdown ? QStringLiteral("true") : QStringLiteral("false"));
}

void PillState::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit stateChanged();
}

void PillState::setElapsed(double elapsed)
{
    if (m_elapsed == elapsed)
        return;
    m_elapsed = elapsed;
    emit stateChanged();
}

void PillState::setStatus(const QString& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit stateChanged();
}

void PillState::setLearnedWord(const std::optional<QString>& word)
{
    if (m_learnedWord == word)
        return;
    m_learnedWord = word;
    emit stateChanged();
}

void PillState::setVoiceLevel(double level)
{
    if (m_voiceLevel == level)
        return;
    m_voiceLevel = level;
    emit voiceLevelChanged();
}

bool PillState::live() const
{
    return m_phase == Phase::preparing || m_phase == Phase::listening;
}

bool PillState::processing() const
{
    return m_phase == Phase::transcribing || m_phase == Phase::formatting;
}

PillState::Row PillState::row() const
{
    switch (m_phase) {
    case Phase::preparing:
    case Phase::listening:
        return Row::live;
    case Phase::transcribing:
    case Phase::formatting:
        return Row::processing;
    case Phase::readyToCopy:
        return Row::readyToCopy;
    case Phase::inserted:
    case Phase::copied:
        return Row::delivered;
    case Phase::learned:
        return Row::learned;
    case Phase::failed:
        return Row::failed;
    case Phase::idle:
        break;
    }
    return Row::idle;
}

QString PillState::rowName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Row>().valueToKey(int(row())));
}

QString PillState::countdownText() const
{
    // Tests whether a value is present, not whether it is nonzero, so the last second still shows
    // as a clock time of 0.
    const std::optional<int> left = countdown(m_elapsed);
    return left ? clockTime(*left) : QString();
}

int PillState::horizontalPadding() const
{
    return live() || m_phase == Phase::readyToCopy ? 5 : 13;
}

QString PillState::accessibleName() const
{
    return olvarin::tr(m_status);
}

QString PillState::outcomeText() const
{
    switch (m_phase) {
    case Phase::copied:
        return olvarin::tr(QStringLiteral("Copied"));
    case Phase::failed:
        return olvarin::tr(QStringLiteral("Didn’t work"));
    default:
        return olvarin::tr(QStringLiteral("Inserted"));
    }
}

QString PillState::learnedText() const
{
    return m_learnedWord ? trAdded(*m_learnedWord) : olvarin::tr(QStringLiteral("Added to your dictionary"));
}

// Finds by binary search the largest number of graphemes that can stay around an ellipsis. Each
// candidate is measured against the room the translated sentence leaves for the word.
QString PillState::learnedTextWithin(qreal width, const QFont& font) const
{
    const QString full = learnedText();
    const QFontMetricsF metrics(font);
    if (!m_learnedWord || metrics.horizontalAdvance(full) <= width)
        return full;
    const qreal room = width - metrics.horizontalAdvance(trAdded(QString()));
    // Cut between whole graphemes: a Myanmar syllable split after its base would show its signs on a
    // dotted circle.
    const QStringList clusters = text::graphemes(*m_learnedWord);
    // The head gets the odd grapheme: keeping 5 of 9 gives the first 3, the ellipsis and the last
    // 2.
    const auto shortened = [&clusters](qsizetype kept) {
        const qsizetype tail = kept / 2;
        return clusters.mid(0, kept - tail).join(QString()) + QChar(0x2026) +
               clusters.mid(clusters.size() - tail).join(QString());
    };
    qsizetype low = 0;
    // The full sentence didn't fit, so at least one grapheme has to go. An empty word makes this
    // -1, which skips the loop and leaves the ellipsis alone.
    qsizetype high = clusters.size() - 1;
    while (low < high) {
        // Rounding up keeps middle above low, so each pass narrows the range. With low 3 and high
        // 4 it tries 4; rounded down it would try 3, and a fit would repeat forever.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(shortened(middle)) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    return trAdded(shortened(low));
}

QString PillState::cancelLabel() const
{
    return olvarin::tr(QStringLiteral("Cancel dictation (Esc)"));
}
QString PillState::finishLabel() const
{
    return olvarin::tr(QStringLiteral("Finish dictation (Return)"));
}
QString PillState::closeLabel() const
{
    return olvarin::tr(QStringLiteral("Close (Esc)"));
}
QString PillState::copyText() const
{
    return olvarin::tr(QStringLiteral("Copy text"));
}
QString PillState::copyTip() const
{
    return olvarin::tr(QStringLiteral("Copy to the clipboard"));
}
QString PillState::undoText() const
{
    return olvarin::tr(QStringLiteral("Undo"));
}
QString PillState::undoTip() const
{
    return olvarin::tr(QStringLiteral("Remove it from your dictionary"));
}

} // namespace olvarin::panel
