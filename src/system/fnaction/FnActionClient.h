#pragma once

namespace olvarin {

// The application's side of the Fn reservation: starts the helper, ends its
// lease and tells whether it still holds. Failures throw EngineError.
class FnActionClient {
public:
    virtual ~FnActionClient() = default;

    // Starts a helper and waits for its first line ("RESTORED" in recover-only
    // mode, "READY" otherwise).
    virtual void launch(bool recoverOnly) = 0;
    // Ends the lease of a running helper and waits for "RESTORED"; does
    // nothing without a helper.
    virtual void release() = 0;
    // A helper answered "READY" and has not been released.
    virtual bool isActive() const = 0;
    // The helper's process still runs.
    virtual bool isProcessRunning() = 0;
    // A helper left its journal behind: a changed Fn action is still to be
    // given back.
    virtual bool restorePending() const = 0;
};

} // namespace olvarin
