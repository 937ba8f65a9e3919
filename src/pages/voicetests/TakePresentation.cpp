/*
 * Turns takes, prompts and results into the short texts the voice test pages show. The functions
 * keep no state: each builds its string from its arguments, translating labels with tr() and
 * passing numbers through digits(). The caller therefore has to ask again after a language change.
 * Prompt styles are matched by their exact text, and an unknown style gets the everyday wording.
 */
#include "TakePresentation.h"

#include "core/Localization.h"
#include "voicetests/TranscriptScore.h"

#include <QStringList>
#include <algorithm>

namespace olvarin::takes {

QString durationLabel(double seconds)
{
    return digits(QString::asprintf("%.1f", seconds)) + u' ' + tr(QStringLiteral("sec"));
}

QString timingLabel(double seconds)
{
    return digits(QString::asprintf("%.2f", seconds)) + u' ' + tr(QStringLiteral("s"));
}

QString metaLine(const TestRecording& take)
{
    QStringList parts{durationLabel(take.duration)};
    // A take without a prompt shows its duration alone.
    if (take.prompt) {
        // The prompt's own split wins; the one stored with the take counts only when the prompt
        // has none. With neither, the take reads as unassigned.
        const std::optional<RecordingSplit> split =
            take.prompt->split() ? take.prompt->split() : take.datasetSplit;
        parts << (!split                               ? tr(QStringLiteral("Unassigned"))
                  : *split == RecordingSplit::training ? tr(QStringLiteral("Training"))
                                                       : tr(QStringLiteral("Test · reserved")));
        parts << take.prompt->id;
        parts << (take.referenceReviewedAt ? tr(QStringLiteral("Reviewed"))
                                           : tr(QStringLiteral("Needs review")));
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> cerBadge(const TestRecording& take, const QString& hypothesis, bool unsavedDraft)
{
    // Until a guided take is reviewed, its reference is not confirmed as what was said, so no
    // score is shown. Takes without a prompt need no review.
    if (take.prompt && !take.referenceReviewedAt)
        return std::nullopt;
    if (unsavedDraft)
        return std::nullopt;
    // An empty result also guards the division below. As an example, 3 edits over a count of 40
    // give 7.5%.
    const std::optional<TranscriptScore::Errors> errors = TranscriptScore::errors(take.reference, hypothesis);
    if (!errors)
        return std::nullopt;
    return tr(QStringLiteral("CER")) + u' ' +
           digits(QString::asprintf("%.1f%%", double(errors->edits) * 100.0 / double(errors->count)));
}

int clampedIndex(qint64 stored, int count)
{
    // The clamp runs in 64 bits before narrowing, so a huge stored value cannot wrap. Raising
    // count to at least 1 keeps the upper bound from falling below 0: a count of 0 gives 0.
    return int(std::clamp<qint64>(stored, 0, std::max(count, 1) - 1));
}

QString takeLabel(int position, int count, bool reviewed)
{
    // Counts down from the newest, so of three takes position 0 is 3 and position 2 is 1. A take
    // keeps its number when a newer one is added in front.
    QString label = tr(QStringLiteral("Take")) + u' ' + digits(QString::number(count - position));
    if (reviewed)
        label += QStringLiteral(" · ") + tr(QStringLiteral("Reviewed"));
    return label;
}

QString styleLabel(const QString& style)
{
    if (style == QLatin1String("spontaneous"))
        return tr(QStringLiteral("In your own words"));
    if (style == QLatin1String("fast"))
        return tr(QStringLiteral("Natural fast speech"));
    if (style == QLatin1String("mixed"))
        return tr(QStringLiteral("Burmese + English"));
    return tr(QStringLiteral("Everyday sentence"));
}

QString speakingInstruction(const QString& style)
{
    // These sentences skip tr(), so they stay Burmese in every interface language.
    if (style == QLatin1String("spontaneous"))
        return QStringLiteral("စာမဖတ်ဘဲ ကိုယ့်စကားနဲ့ ၁၀–၂၀ စက္ကန့်လောက် ပြောပါ။");
    if (style == QLatin1String("fast"))
        return QStringLiteral("ပုံမှန် မြန်မြန်ပြောတတ်တဲ့ပုံစံနဲ့ ပြောပါ။");
    if (style == QLatin1String("mixed"))
        return QStringLiteral("မြန်မာနဲ့ English ရောထားတဲ့အတိုင်း သဘာဝကျကျ ပြောပါ။");
    return QStringLiteral("သူငယ်ချင်းကို ပြောသလို ပုံမှန်အမြန်နှုန်းနဲ့ ပြောပါ။");
}

QString promptHint(const QString& style)
{
    return style == QLatin1String("spontaneous")
               ? tr(QStringLiteral("Speaking topic. Respond in your own words."))
               : tr(QStringLiteral("Sentence to record. Speak naturally."));
}

QString promptRow(int position, const RecordingPrompt& prompt, bool reviewed)
{
    // Positions start at 0, so position 6 is shown as 7.
    QString row = digits(QString::number(position + 1)) + QStringLiteral(" · ") + styleLabel(prompt.style);
    if (reviewed)
        row += QStringLiteral(" · ") + tr(QStringLiteral("Reviewed"));
    return row;
}

QString packExplanation(bool training)
{
    const QString pack = training
                             ? QStringLiteral("Training အတွက် ဝါကျအသစ်တွေပါ။ တစ်ခါကို ၁၀–၁၅ ခုစီ သွင်းနိုင်ပါတယ်။ အရင် test "
                                              "recordings တွေက သီးသန့်ရှိနေပါတယ်။")
                             : QStringLiteral("ဒီမူရင်းဝါကျတွေကို test အတွက် ချန်ထားပါတယ်။ ဒီဝါကျတွေရဲ့ retake တွေကိုလည်း "
                                              "training ထဲ မထည့်ပါ။");
    // The pack's own paragraph is fixed text; only this second paragraph is translated.
    return pack + QStringLiteral("\n\n") +
           tr(QStringLiteral(
               "Finished takes stay on this computer. Retakes keep earlier audio. Review what you "
               "actually said, even if it differs from the prompt."));
}

QString completionNotice(bool training, int count)
{
    const QString sentence =
        training
            ? tr(QStringLiteral("All %@ prompts reviewed. Your training recordings and exact transcripts "
                                "are saved."))
            : tr(QStringLiteral("All %@ prompts reviewed. Your test recordings and exact transcripts are "
                                "saved."));
    // The count goes in after translation, so the text handed to tr() is the same for every pack
    // size. The copy is needed because replace() changes the string it is called on.
    return QString(sentence).replace(QStringLiteral("%@"), digits(QString::number(count)));
}

} // namespace olvarin::takes
