#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace olvarin {

// The short-lived process that holds the Fn action at 0 for the
// application and gives it back when its standard input ends, whether the
// application closed it or died. Lines on standard output: "READY",
// "RESTORED", or "ERROR: " and a message.
class FnActionHelper {
public:
    static constexpr const char* helperFlag = "--fn-system-action-helper";
    static constexpr const char* recoverOnlyFlag = "--recover-only";

    // Whether the command line asks for the helper, and in which mode
    // (true: recover only). Flags count anywhere, but only as whole words.
    static std::optional<bool> requestedMode(const std::vector<QString>& arguments);
    static std::optional<bool> requestedMode(int argc, char** argv);

    // The helper's main routine; returns the process exit status (0 or 1).
    static int run(bool recoverOnly);
};

} // namespace olvarin
