#pragma once

#include "SessionServices.h"

namespace olvarin {

// Blocking work on the thread pool; the awaiting task resumes on the main
// thread.
class ThreadPoolBackgroundWork final : public BackgroundWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override;
};

// The desktop clipboard through Qt.
class SystemTranscriptClipboard final : public TranscriptClipboard {
public:
    bool copy(const QString& text) override;
};

} // namespace olvarin
