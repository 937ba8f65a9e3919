/*
 * Maps one RecorderInputs value to what the card shows, keeping no state between calls. summary(),
 * actions() and mainButton() judge the inputs independently, each by the first case that holds, so
 * a new phase or flag has to be considered in each of them. The labels set here are English; only
 * listeningLabel() translates.
 */
#include "RecorderCardState.h"

#include "core/Localization.h"

#include <QMetaEnum>
#include <cmath>

namespace olvarin::window {

namespace {
using Phase = Dictation::Phase;
using Kind = RecorderMark::Kind;

RecorderSummary spinner(QString label)
{
    return {{Kind::spinner, {}, {}}, std::move(label), false};
}
RecorderSummary check(QString label)
{
    return {{Kind::check, {}, {}}, std::move(label), false};
}
RecorderSummary alert(QString label)
{
    return {
        {Kind::icon, QStringLiteral("alertCircle"), QStringLiteral("recording")}, std::move(label), false};
}
// The only helper that sets showsKey, so the key appears with the guided and ready states alone.
RecorderSummary dot(QString color, QString label)
{
    return {{Kind::dot, {}, std::move(color)}, std::move(label), true};
}

QString phaseName(Phase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(phase)));
}

QString engineText(const RecorderInputs& in)
{
    switch (in.engine) {
    case LocalEngine::Status::starting:
        return QStringLiteral("starting");
    case LocalEngine::Status::ready:
        return QStringLiteral("ready");
    case LocalEngine::Status::failed:
        // The message is part of the text, so a second failure with another message gives a new
        // key.
        return QStringLiteral("failed(") + in.engineMessage + QLatin1Char(')');
    }
    return {};
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

bool working(Dictation::Phase phase)
{
    // Listening is left out: actions() would otherwise answer cancelSession during a recording and
    // the Finish button would be lost.
    return phase == Phase::preparing || phase == Phase::transcribing || phase == Phase::formatting;
}

bool pageRowsLocked(const RecorderInputs& in, bool guidedPrompt)
{
    // A prompt alone locks nothing: with an idle phase and no pending save the rows stay free.
    return in.guidedSavePending || (guidedPrompt && (in.phase == Phase::listening || working(in.phase)));
}

RecorderSummary summary(const RecorderInputs& in)
{
    if (in.comparing)
        return spinner(in.progress.isEmpty() ? QStringLiteral("Comparing") : in.progress);
    if (in.guidedSavePending)
        return alert(QStringLiteral("Take not saved"));
    switch (in.phase) {
    case Phase::preparing:
        return spinner(QStringLiteral("Getting ready"));
    case Phase::transcribing:
        return spinner(QStringLiteral("Transcribing"));
    case Phase::formatting:
        return spinner(QStringLiteral("Polishing"));
    case Phase::readyToCopy:
        return {{Kind::icon, QStringLiteral("note"), QStringLiteral("accentInk")},
                QStringLiteral("Ready to copy"),
                false};
    case Phase::inserted:
        return check(QStringLiteral("Inserted"));
    case Phase::copied:
        return check(QStringLiteral("Copied"));
    case Phase::learned:
        return check(QStringLiteral("Learned a word"));
    case Phase::failed:
        return alert(QStringLiteral("Didn’t work"));
    // These two phases have no status of their own here; the guided selection and then the engine
    // decide.
    case Phase::idle:
    case Phase::listening:
        break;
    }
    // Tested before the engine, so a guided selection keeps its dot while the engine is starting
    // or has failed.
    if (in.guidedSelection)
        return dot(QStringLiteral("accent"), QStringLiteral("Guided take"));
    switch (in.engine) {
    case LocalEngine::Status::starting:
        return spinner(QStringLiteral("Starting engine"));
    case LocalEngine::Status::failed:
        return alert(QStringLiteral("Engine offline"));
    case LocalEngine::Status::ready:
        break;
    }
    return dot(QStringLiteral("positive"),
               in.savingEnabled ? QStringLiteral("Ready · saving audio") : QStringLiteral("Ready"));
}

QString stateKey(const RecorderInputs& in)
{
    // An idle card with a ready engine and no flags set gives "idle|ready|false|false|false".
    // Progress, saving and capturing are left out, so their changes do not alter the key.
    return QStringList{phaseName(in.phase), engineText(in), flag(in.comparing), flag(in.guidedSavePending),
                       flag(in.guidedSelection)}
        .join(QLatin1Char('|'));
}

RecorderActions actions(const RecorderInputs& in)
{
    if (in.guidedSavePending)
        return RecorderActions::retryOrDiscardTake;
    if (in.comparing)
        return RecorderActions::cancelComparison;
    if (working(in.phase))
        return RecorderActions::cancelSession;
    // A failed engine takes over the buttons only outside a guided selection and a recording;
    // while listening the answer is main, which keeps Finish within reach.
    if (in.engine == LocalEngine::Status::failed && !in.guidedSelection && in.phase != Phase::listening) {
        // A transcript left to copy keeps its copy button beside Retry.
        return in.phase == Phase::readyToCopy ? RecorderActions::retryEngineAndCopy
                                              : RecorderActions::retryEngine;
    }
    // With a guided selection the copy case gives way to main, whose button then reads "Record
    // prompt".
    if (in.phase == Phase::readyToCopy && !in.guidedSelection)
        return RecorderActions::dictateOrCopy;
    return RecorderActions::main;
}

RecorderMainButton mainButton(const RecorderInputs& in)
{
    const bool listening = in.phase == Phase::listening;
    RecorderMainButton button;
    if (listening)
        button = {QStringLiteral("Finish"), QStringLiteral("stop"), true, true};
    else if (in.guidedSelection)
        button = {QStringLiteral("Record prompt"), QStringLiteral("mic"), false, true};
    else
        button = {QStringLiteral("Dictate"), QStringLiteral("mic"), false, true};
    // A recording can be finished whatever the engine does, and a guided one can be started before
    // the engine is ready. Capturing a shortcut outranks both: listening with capturing set gives
    // a disabled Finish.
    button.enabled =
        !in.capturing && (in.engine == LocalEngine::Status::ready || listening || in.guidedSelection);
    return button;
}

bool dictateBesideCopyEnabled(const RecorderInputs& in)
{
    // The guided exception of mainButton() has no place here, as actions() offers dictateOrCopy
    // only without a guided selection.
    return in.engine == LocalEngine::Status::ready && !in.capturing;
}

QString listeningLabel(double elapsed)
{
    // Converting NaN or infinity to an integer is undefined, so those count as 0, as do negative
    // times; 7.9 becomes 7.
    const qint64 seconds = std::isfinite(elapsed) ? qint64(std::trunc(std::max(elapsed, 0.0))) : 0;
    return tr(QStringLiteral("Listening")) + QStringLiteral(", ") + digits(QString::number(seconds)) +
           QLatin1Char(' ') + tr(QStringLiteral("sec"));
}

} // namespace olvarin::window
