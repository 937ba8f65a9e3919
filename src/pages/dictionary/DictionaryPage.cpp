/*
 * A change of the query, the filter or the store's words ends in refresh(), which rebuilds the
 * shown list from the store and emits shownChanged; the constructor's connection then hands that
 * list to the grid. A store change first drops the folded search texts, since these are matched to
 * the words by index. Adding and removing go to the store, and the list follows through its
 * wordsChanged signal.
 */
#include "DictionaryPage.h"

#include "pageshared/TextContainment.h"

#include "core/Text.h"
#include "stores/WordDictionary.h"

#include <algorithm>

namespace olvarin::pages {

DictionaryPage::DictionaryPage(QObject* parent) : QObject(parent)
{
    // Slots run in the order they were connected, so the grid has its new rows before later
    // listeners hear of shownChanged.
    connect(this, &DictionaryPage::shownChanged, this, [this] { m_grid.setWords(m_shown); });
}

void DictionaryPage::setDictionary(WordDictionary* dictionary)
{
    if (m_dictionary == dictionary)
        return;
    if (m_dictionary)
        disconnect(m_dictionary, nullptr, this, nullptr);
    m_dictionary = dictionary;
    if (dictionary)
        connect(dictionary, &WordDictionary::wordsChanged, this, &DictionaryPage::storeChanged);
    emit dictionaryChanged();
    storeChanged();
}

void DictionaryPage::storeChanged()
{
    // Needed even when the number of words stays the same: matches() rebuilds only on a size
    // mismatch, so an edited word would otherwise be searched by its old text.
    m_folded.clear();
    refresh();
}

void DictionaryPage::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    refresh();
}

void DictionaryPage::setFilter(Filter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
    refresh();
}

void DictionaryPage::setWord(const QString& word)
{
    if (m_word == word)
        return;
    m_word = word;
    emit wordChanged();
}

void DictionaryPage::setHeard(const QString& heard)
{
    if (m_heard == heard)
        return;
    m_heard = heard;
    emit heardChanged();
}

bool DictionaryPage::canAdd() const
{
    return !m_word.trimmed().isEmpty();
}

bool DictionaryPage::hasWords() const
{
    return m_dictionary && !m_dictionary->words().empty();
}

bool DictionaryPage::passesFilter(const DictionaryWord& entry) const
{
    switch (m_filter) {
    case Filter::autoAdded:
        return entry.autoAdded;
    case Filter::manual:
        return !entry.autoAdded;
    case Filter::all:
        break;
    }
    return true;
}

bool DictionaryPage::matches(size_t index, const TextContainment& search)
{
    if (search.emptyQuery())
        return true;
    if (m_folded.size() != m_dictionary->words().size()) {
        m_folded.clear();
        for (const DictionaryWord& word : m_dictionary->words()) {
            Folded folded{TextContainment::fold(word.word), {}};
            for (const QString& form : word.heardAs)
                folded.heardAs << TextContainment::fold(form);
            m_folded.push_back(std::move(folded));
        }
    }
    const Folded& folded = m_folded[index];
    return search.isInFolded(folded.word) ||
           std::any_of(folded.heardAs.begin(), folded.heardAs.end(),
                       [&](const QString& form) { return search.isInFolded(form); });
}

void DictionaryPage::refresh()
{
    std::vector<DictionaryWord> shown;
    if (m_dictionary) {
        const TextContainment search(m_query.trimmed());
        const auto& words = m_dictionary->words();
        for (size_t i = 0; i < words.size(); ++i) {
            if (passesFilter(words[i]) && matches(i, search))
                shown.push_back(words[i]);
        }
    }
    if (m_listed)
        emit shownChanging();
    m_arrived.clear();
    // Arrivals are told by id: with A and B shown before and B and C now, only C is recorded. A
    // word that a filter had hidden counts as arrived when it shows again.
    if (m_listed) {
        QSet<QUuid> before;
        for (const DictionaryWord& word : m_shown)
            before.insert(word.id);
        for (const DictionaryWord& word : shown) {
            if (!before.contains(word.id))
                m_arrived.insert(word.id);
        }
    }
    // Set after the comparison above, so the first pass with a dictionary records no arrivals. A
    // pass without a dictionary resets it, while swapping one store directly for another does not.
    m_listed = m_dictionary != nullptr;
    m_shown = std::move(shown);
    emit shownChanged();
}

bool DictionaryPage::isShown(const QString& id) const
{
    // A malformed id parses to the null QUuid, which matches no word with a real id.
    const QUuid uuid(id);
    return std::any_of(m_shown.begin(), m_shown.end(),
                       [&](const DictionaryWord& word) { return word.id == uuid; });
}

bool DictionaryPage::arrived(const QString& id) const
{
    return m_arrived.contains(QUuid(id));
}

// Reads m_dictionary without a test; add() has made sure of it before calling.
bool DictionaryPage::alreadyThere() const
{
    // A refusal means "already there" only when neither text was too long
    // and the word, cleaned as the store cleans it, is present; otherwise a
    // too-long heard form the store never kept would be cleared away.
    const QString word = WordDictionary::clean(m_word);
    if (text::graphemeCount(word) > WordDictionary::maximumLength ||
        text::graphemeCount(WordDictionary::clean(m_heard)) > WordDictionary::maximumLength)
        return false;
    const auto& words = m_dictionary->words();
    return std::any_of(words.begin(), words.end(),
                       [&](const DictionaryWord& entry) { return text::canonicallyEqual(entry.word, word); });
}

bool DictionaryPage::add()
{
    if (!canAdd() || !m_dictionary)
        return false;
    if (!m_dictionary->add(m_word, m_heard) && !alreadyThere())
        return false;
    setWord({});
    setHeard({});
    // The auto-added filter could hide the word just entered, so it gives way to all; the manual
    // filter stays as it is.
    if (m_filter == Filter::autoAdded)
        setFilter(Filter::all);
    return true;
}

// Return in the word field with no heard form yet moves on to that field; Return there adds the
// word even if the heard form is still empty. After an add the focus goes back to the word field
// for the next entry.
DictionaryPage::Field DictionaryPage::submit(Field field)
{
    if (field == Field::word && m_heard.isEmpty())
        return Field::heard;
    if (field != Field::word && field != Field::heard)
        return Field::none;
    return add() ? Field::word : Field::none;
}

void DictionaryPage::removeWord(const QString& id)
{
    if (m_dictionary)
        m_dictionary->remove(QUuid::fromString(id));
}

void DictionaryPage::removeHeard(const QString& heard, const QString& id)
{
    if (m_dictionary)
        m_dictionary->removeHeard(heard, QUuid::fromString(id));
}

} // namespace olvarin::pages
