#pragma once

#include <QString>

namespace olvarin::pages {

// The pages' search rule: a text contains a query when the query's folded
// form is a substring of the text's folded form. Folding decomposes (NFD),
// applies full case folding ("ß" matches "ss") and drops the combining
// diacritical marks of the Latin, Greek and Cyrillic blocks, so "cafe"
// finds "Café"; Myanmar vowel signs, medials and tones are letters of their
// words and stay.
class TextContainment {
public:
    static QString fold(const QString& text);

    // Folds the query once for many texts.
    explicit TextContainment(const QString& query) : m_query(fold(query)) {}

    bool emptyQuery() const { return m_query.isEmpty(); }
    // Every text contains the empty query.
    bool isIn(const QString& text) const;
    // For texts folded beforehand with fold().
    bool isInFolded(const QString& foldedText) const { return foldedText.contains(m_query); }

    // The same folded query.
    friend bool operator==(const TextContainment& a, const TextContainment& b) = default;

    static bool contains(const QString& text, const QString& query)
    {
        return TextContainment(query).isIn(text);
    }

private:
    QString m_query;
};

} // namespace olvarin::pages
