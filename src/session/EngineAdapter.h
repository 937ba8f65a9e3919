#pragma once

#include "engine/LocalEngine.h"
#include "session/SessionServices.h"

#include <memory>

namespace olvarin {

// The local speech engine as the session controller uses it. Views observe
// the engine itself through engine().
class LocalEngineAdapter final : public SpeechEngine {
public:
    explicit LocalEngineAdapter(std::unique_ptr<LocalEngine> engine) : m_engine(std::move(engine)) {}
    LocalEngine& engine() { return *m_engine; }

    bool isReady() const override { return m_engine->status() == LocalEngine::Status::ready; }
    QCoro::Task<void> start(CancellationToken cancel) override { return m_engine->start(cancel); }
    std::optional<QString> runtimeRoot() const override { return m_engine->runtimeRoot(); }
    QCoro::Task<QString> transcribe(QString recording, CancellationToken cancel) override
    {
        return m_engine->transcribe(std::move(recording), std::nullopt, cancel);
    }
    void shutdown() override { m_engine->shutdown(); }

private:
    std::unique_ptr<LocalEngine> m_engine;
};

} // namespace olvarin
