#pragma once

#include "core/CompactText.h"

#include <QString>
#include <QStringView>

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
    // The same form written into `into` (its characters replaced) without
    // ICU, when every character of the text folds on its own: Latin, Myanmar
    // and general punctuation, with Myanmar's stacked marks in their usual
    // order. False for any other text, `into` then unspecified. Searches of
    // a long history fold most texts this way instead of keeping their forms,
    // straight from the history's compactly held texts.
    static bool foldByTable(CompactTextView text, QString& into);
    // The form by ICU's decomposition and case folding for any text, as
    // fold() makes it when the table cannot.
    static QString foldByIcu(const QString& text);

    // Folds the query once for many texts.
    explicit TextContainment(const QString& query) : m_query(fold(query)) {}

    bool emptyQuery() const { return m_query.isEmpty(); }
    // Every text contains the empty query.
    bool isIn(const QString& text) const;
    // For texts folded beforehand with fold().
    bool isInFolded(QStringView foldedText) const { return foldedText.contains(m_query); }

    // Every text that contains this query contains broader too.
    bool narrows(const TextContainment& broader) const { return m_query.contains(broader.m_query); }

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
