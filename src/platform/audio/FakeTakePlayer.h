#pragma once

#include "TakePlayer.h"

#include <optional>
#include <vector>

namespace olvarin {

// Players that sound until the test ends them.
class FakeTakePlayerFactory final : public TakePlayerFactory {
public:
    struct Playback {
        QString path;
        bool playing = false;
        int starts = 0;
        int stops = 0;
    };

    std::variant<std::unique_ptr<TakePlayer>, QString> create(const QString& path) override;

    // When set, create() fails with this reason.
    std::optional<QString> creationError;
    // When set, play() reports that the output did not start.
    bool failStart = false;
    std::vector<std::shared_ptr<Playback>> playbacks;
};

} // namespace olvarin
