#pragma once

#include "SessionServices.h"

namespace olvarin {

// The desktop clipboard through Qt.
class SystemTranscriptClipboard final : public TranscriptClipboard {
public:
    bool copy(const QString& text) override;
};

} // namespace olvarin
