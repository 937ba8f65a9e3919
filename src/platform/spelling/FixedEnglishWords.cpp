/*
 * Answers from a set of case-folded words: the constructor folds the list and the lookup folds
 * each word of the text, so both sides compare alike.
 */
#include "FixedEnglishWords.h"

#include "core/Text.h"

namespace olvarin {

FixedEnglishWords::FixedEnglishWords(const QStringList& words, QObject* parent) : EnglishWords(parent)
{
    for (const QString& word : words)
        m_words.insert(text::foldCase(word));
}

bool FixedEnglishWords::isKnown(const QString& text) const
{
    for (const text::Range& word : text::words(text)) {
        if (!m_words.contains(text::foldCase(text.mid(word.start, word.length))))
            return false;
    }
    return true;
}

} // namespace olvarin
