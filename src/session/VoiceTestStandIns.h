#pragma once

#include "SessionServices.h"

namespace olvarin {

// The voice-test store as far as the session needs it until the voice-test
// workbench exists: takes are never kept for plain dictations, no model
// comparison runs, and a guided take cannot be saved (the store says why).
class StandInTestStore final : public TestStore {
    Q_OBJECT
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    using TestStore::TestStore;
    bool savingEnabled() const override { return false; }
    bool comparing() const override { return false; }
    QString progress() const override { return {}; }
    void stopPlayback() override {}
    void cancelComparison() override {}
    std::optional<QUuid> save(const QString& audio, const QDateTime& date, double duration,
                              const std::optional<RecordingPrompt>& prompt) override;
    void setOriginal(const QUuid&, const QString&) override {}
    const QString& error() const { return m_error; }

private:
    QString m_error;
};

} // namespace olvarin
