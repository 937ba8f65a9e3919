#pragma once

#include <QString>

// The session's texts for the user: English, translated by the views.
namespace olvarin::sessionMessages {

inline QString engineNotReady()
{
    return QStringLiteral("The speech engine isn’t ready yet. Check it in Settings.");
}
inline QString microphoneRefused()
{
    return QStringLiteral(
        "Allow Olvarin to use the microphone in your system’s sound settings, then try again.");
}
inline QString microphoneDidNotStart()
{
    return QStringLiteral("Couldn’t start the microphone. Check your input device and try again.");
}
inline QString microphoneLost()
{
    return QStringLiteral("The microphone stopped working. Check your input device and try again.");
}
inline QString engineUnreachable()
{
    return QStringLiteral("Couldn’t reach the speech engine. Restart it in Settings, then record again.");
}
// A blank result ends like a recording in which nothing was recognised.
inline QString noSpeech()
{
    return QStringLiteral("No speech was recognized. Move closer to your microphone and try again.");
}
// The engine or the formatter stopped this dictation's work (a restart or a
// shut-down of that service) while the session itself went on.
inline QString interrupted()
{
    return QStringLiteral("The dictation was interrupted. Record again.");
}
inline QString copyFailed()
{
    return QStringLiteral("Couldn’t copy. Select the transcript in Olvarin and press Ctrl+C.");
}

inline QString insertedDetail()
{
    return QStringLiteral("Your transcript is also available in Olvarin.");
}
inline QString unconfirmedDetail()
{
    return QStringLiteral("Pasted into your text field. If it didn’t appear, copy it from History.");
}
inline QString fieldGoneDetail()
{
    return QStringLiteral("The original text field is no longer available or has changed. Copy your words "
                          "and paste them anywhere.");
}
inline QString untrustedDetail()
{
    return QStringLiteral("Copy your words, or enable Accessibility in Settings to insert into other apps.");
}

inline QString guidedSaveFailed()
{
    return QStringLiteral("Recording couldn’t be saved. Retry saving or discard this take.");
}
inline QString guidedReview()
{
    return QStringLiteral("Audio saved. Review the exact words you said.");
}
inline QString guidedTranscriptionFailed()
{
    return QStringLiteral(
        "Audio saved, but transcription failed. You can listen and type the words yourself.");
}
inline QString guidedEngineNotReady()
{
    return QStringLiteral("Audio saved. Listen and write what you said.");
}

} // namespace olvarin::sessionMessages
