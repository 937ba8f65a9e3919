/*
 * Gives the Fn reservation its own exception type and its fixed texts. In the helper process such
 * an error travels as one "ERROR: " line, which SystemFnAction::launch throws again as an
 * FnActionError. A text must therefore hold no line feed, since the reader stops at the first one.
 */
#pragma once

#include "core/EngineError.h"

namespace olvarin {

// A failure of the Fn reservation: its message is shown to the user as it
// stands.
class FnActionError : public EngineError {
public:
    using EngineError::EngineError;
};

namespace fnActionMessages {
inline QString cannotStart()
{
    return QStringLiteral("Couldn’t start Fn cleanup.");
}
inline QString notAvailable()
{
    return QStringLiteral("Fn cleanup isn’t available.");
}
// Covers a timeout, an output closed before a full line, and a line that is too long.
inline QString noResponse()
{
    return QStringLiteral("The Fn controls didn’t respond. Try another shortcut, then restart Olvarin.");
}
// SystemFnAction::release uses this for whatever line arrives instead of "RESTORED", an "ERROR: "
// line included.
inline QString restoreUnconfirmed()
{
    return QStringLiteral("Couldn’t confirm Fn was restored. Restart Olvarin to recover it.");
}
inline QString anotherHolder()
{
    return QStringLiteral("Another Olvarin window is managing Fn. Quit the other copy first.");
}
inline QString cannotRead()
{
    return QStringLiteral("Couldn’t read the system Fn setting.");
}
inline QString unsupportedValue()
{
    return QStringLiteral("The system Fn setting has an unsupported value.");
}
inline QString cannotSave()
{
    return QStringLiteral("Couldn’t save the temporary system Fn setting.");
}
inline QString actionUnsupported()
{
    return QStringLiteral("This Fn action isn’t supported. Choose another shortcut.");
}
inline QString notAccepted()
{
    return QStringLiteral("The system didn’t accept the temporary Fn setting.");
}
inline QString journalUnrecoverable()
{
    return QStringLiteral("The saved Fn setting couldn’t be recovered. Check Keyboard settings.");
}
inline QString liveNotRestored()
{
    return QStringLiteral("Couldn’t restore the live Fn action. Restart Olvarin to recover it.");
}
} // namespace fnActionMessages

} // namespace olvarin
