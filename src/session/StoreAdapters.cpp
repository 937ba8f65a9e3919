/*
 * Fits the owned TranscriptHistory and WordDictionary to the session's HistoryStore and
 * DictionaryStore interfaces. Entries are converted field by field in both directions, with
 * creation times changing between ReferenceDate and QDateTime, and the dictionary's separate
 * signals are merged into changed().
 */
#include "StoreAdapters.h"

namespace olvarin {

void TranscriptHistoryAdapter::whenRead(std::function<void()> read)
{
    // When loading is already over, read runs before whenRead() returns.
    if (!m_history->loading()) {
        read();
        return;
    }
    // The handler needs its own connection, which exists only once connect() has returned, hence
    // the shared holder. It disconnects before calling read, so a further loadingChanged raised
    // there cannot run it twice.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(m_history.get(), &TranscriptHistory::loadingChanged, m_history.get(),
                             [once, read = std::move(read)] {
                                 QObject::disconnect(*once);
                                 read();
                             });
}

std::optional<HistoryEntry> TranscriptHistoryAdapter::newest() const
{
    if (m_history->entries().empty())
        return std::nullopt;
    // Taking the front entry depends on the history keeping its newest entry first.
    const TranscriptEntry& entry = m_history->entries().front();
    return HistoryEntry{entry.id(),       entry.createdAt().toDateTime(), entry.text(),
                        entry.duration(), entry.originalText(),           entry.formattingNote()};
}

void TranscriptHistoryAdapter::add(HistoryEntry entry)
{
    m_history->add(TranscriptEntry::Fields{
        .id = entry.id,
        .createdAt = ReferenceDate::fromDateTime(entry.createdAt),
        .text = std::move(entry.text),
        .duration = entry.duration,
        .originalText = std::move(entry.originalText),
        .formattingNote = std::move(entry.formattingNote),
    });
}

WordDictionaryAdapter::WordDictionaryAdapter(std::unique_ptr<WordDictionary> dictionary, QObject* parent)
    : DictionaryStore(parent), m_dictionary(std::move(dictionary))
{
    // The braced list needs signals of one type. An operation that emits two of them makes
    // changed() fire twice.
    for (auto signal : {&WordDictionary::wordsChanged, &WordDictionary::errorChanged,
                        &WordDictionary::learnedChanged, &WordDictionary::unreadableFileChanged})
        connect(m_dictionary.get(), signal, this, &DictionaryStore::changed);
}

QStringList WordDictionaryAdapter::vocabulary() const
{
    QStringList words;
    for (const DictionaryWord& word : m_dictionary->words())
        words.append(word.word);
    return words;
}

std::optional<QString> WordDictionaryAdapter::learn(const QString& recognized, const QString& corrected)
{
    const std::optional<WordDictionary::Learned> learned = m_dictionary->learn(recognized, corrected);
    if (!learned)
        return std::nullopt;
    return learned->word;
}

} // namespace olvarin
