#pragma once

#include <QString>

// Every failure text of the local speech engine, shown to the user unchanged.
namespace olvarin::engineMessages {

inline QString filesMissing()
{
    return QStringLiteral("Speech engine files are missing. Run scripts/setup-local-model.sh from the Mac "
                          "project, then retry.");
}
inline QString filesUnsafe(const QString& folder)
{
    return QStringLiteral("The speech engine files in %1 can be changed by other users. Make that folder and "
                          "its files writable only by you, then retry.")
        .arg(folder);
}
inline QString noPort()
{
    return QStringLiteral("Couldn’t reserve a local port for the engine. Retry in a moment.");
}
inline QString cannotPrepare()
{
    return QStringLiteral("Couldn’t prepare the local engine. Retry in a moment.");
}
inline QString stoppedWhileLoading()
{
    return QStringLiteral("The speech engine stopped while loading. Check olvarin-engine.log in the app’s "
                          "temporary folder, then retry.");
}
inline QString slowLoad()
{
    return QStringLiteral("The model is taking longer than expected to load. Retry in a moment.");
}
inline QString stopped()
{
    return QStringLiteral("The speech engine stopped. Retry it in Settings.");
}
inline QString notReady()
{
    return QStringLiteral("The speech engine isn’t ready. Retry it in Settings.");
}
inline QString couldNotTranscribe()
{
    return QStringLiteral(
        "The speech engine couldn’t transcribe this recording. Try again, or retry the engine in Settings.");
}
inline QString unexpectedResponse()
{
    return QStringLiteral("The local model returned an unexpected response. Try again.");
}
inline QString noSpeech()
{
    return QStringLiteral("No speech was recognized. Move closer to your microphone and try again.");
}

} // namespace olvarin::engineMessages
