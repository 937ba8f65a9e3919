#pragma once

#include "core/CompactText.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>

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
    explicit TextContainment(const QString& query);

    bool emptyQuery() const { return m_query.isEmpty(); }
    // Every text contains the empty query.
    bool isIn(const QString& text) const;
    // For texts folded beforehand with fold().
    bool isInFolded(QStringView foldedText) const { return foldedText.contains(m_query); }
    // Whether the query is in a text held one byte a character (Latin-1 or
    // the byte table), read straight from its bytes without folding it
    // into a copy, when every character folds by table to one code unit;
    // nullopt for any other text, and for an empty query or one of more
    // than 64 code units. Most of a history's texts are such texts.
    std::optional<bool> isInByteText(CompactTextView text) const;

    // Every text that contains this query contains broader too.
    bool narrows(const TextContainment& broader) const { return m_query.contains(broader.m_query); }

    // The same folded query.
    friend bool operator==(const TextContainment& a, const TextContainment& b)
    {
        return a.m_query == b.m_query;
    }

    static bool contains(const QString& text, const QString& query)
    {
        return TextContainment(query).isIn(text);
    }

private:
    // For each byte of each one-byte encoding, the positions of the query
    // (bit i for its i-th code unit) that the byte's fold matches.
    struct BytePositions {
        std::array<quint64, 256> latin1{};
        std::array<quint64, 256> byteTable{};
    };

    QString m_query;
    // Null when the query is empty or longer than 64 code units.
    std::shared_ptr<const BytePositions> m_bytePositions;
};

} // namespace olvarin::pages
