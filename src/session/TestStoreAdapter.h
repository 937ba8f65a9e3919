#pragma once

#include "session/SessionServices.h"
#include "voicetests/TestRecordings.h"

#include <memory>

namespace olvarin {

// The voice-test store as the session controller uses it; every change of
// the store is announced as changed(). Views observe the store itself
// through store().
class TestRecordingsAdapter final : public TestStore {
    Q_OBJECT
public:
    explicit TestRecordingsAdapter(std::unique_ptr<TestRecordings> store, QObject* parent = nullptr);
    TestRecordings& store() { return *m_store; }

    bool savingEnabled() const override { return m_store->savingEnabled(); }
    bool comparing() const override { return m_store->comparing(); }
    QString progress() const override { return m_store->progress(); }
    void stopPlayback() override { m_store->stopPlayback(); }
    void cancelComparison() override { m_store->cancelComparison(); }
    std::optional<QUuid> save(const QString& audio, const QDateTime& date, double duration,
                              const std::optional<RecordingPrompt>& prompt) override
    {
        return m_store->save(audio, date, duration, prompt);
    }
    void setOriginal(const QUuid& take, const QString& text) override { m_store->setOriginal(take, text); }

private:
    std::unique_ptr<TestRecordings> m_store;
};

} // namespace olvarin
