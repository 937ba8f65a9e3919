#pragma once

#include "session/SessionServices.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"

#include <memory>

namespace olvarin {

// The transcript history as the session controller uses it. Views observe
// the history itself through store().
class TranscriptHistoryAdapter final : public HistoryStore {
public:
    explicit TranscriptHistoryAdapter(std::unique_ptr<TranscriptHistory> history)
        : m_history(std::move(history))
    {
    }
    TranscriptHistory& store() { return *m_history; }

    void whenRead(std::function<void()> read) override;
    std::optional<HistoryEntry> newest() const override;
    void add(HistoryEntry entry) override;
    void update(const QUuid& id, const QString& text) override { m_history->update(id, text); }
    void deleteEntry(const QUuid& id) override { m_history->deleteEntry(id); }
    void undoDelete() override { m_history->undoDelete(); }
    void flush() override { m_history->flush(); }

private:
    std::unique_ptr<TranscriptHistory> m_history;
};

// The word dictionary as the session controller uses it; every change of
// the dictionary is announced as changed().
class WordDictionaryAdapter final : public DictionaryStore {
    Q_OBJECT
public:
    explicit WordDictionaryAdapter(std::unique_ptr<WordDictionary> dictionary, QObject* parent = nullptr);
    WordDictionary& store() { return *m_dictionary; }

    QStringList vocabulary() const override;
    QString applyReplacements(const QString& text) const override
    {
        return m_dictionary->replacer().apply(text);
    }
    std::optional<QString> learn(const QString& recognized, const QString& corrected) override;
    void undoLearned() override { m_dictionary->undoLearned(); }

private:
    std::unique_ptr<WordDictionary> m_dictionary;
};

} // namespace olvarin
