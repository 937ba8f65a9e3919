#pragma once

#include "ClipPlayer.h"

#include <vector>

namespace olvarin {

// Records what would have been played.
class FakeClipPlayerFactory final : public ClipPlayerFactory {
public:
    struct Clip {
        QByteArray wav;
        double volume = 1.0;
        int plays = 0;
    };

    std::unique_ptr<ClipPlayer> create(const QByteArray& wav) override;

    // When set, create() fails (as an output that cannot play the format).
    bool failCreation = false;
    int creations = 0;
    std::vector<std::shared_ptr<Clip>> clips;
};

} // namespace olvarin
