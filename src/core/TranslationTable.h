#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace olvarin {

struct TranslationPair {
    QString english;
    QString translation;
};

// The built-in English-to-Burmese table, embedded in the library: a JSON
// array of [English, Burmese] pairs in their fixed order.
inline constexpr char burmeseTableResource[] = ":/olvarin/foundation/translations/burmese.json";

// Reads the pairs of a table file; throws JsonFormatError when the document
// is not an array of two-string arrays.
QList<TranslationPair> readTranslationPairs(const QByteArray& json);

// An immutable map from English interface text to its translation. Keys
// match as whole strings under canonical equivalence, without case folding
// or trimming.
class TranslationTable {
public:
    // A key given twice (also in another encoding of the same characters) is
    // a fault of the table itself: throws std::logic_error.
    explicit TranslationTable(const QList<TranslationPair>& pairs);

    std::optional<QString> value(const QString& english) const;
    qsizetype size() const { return m_values.size(); }

    // The built-in Burmese table, read from the embedded file once, on first
    // use, and kept for the life of the process. Safe to call from any thread.
    static const TranslationTable& burmese();

private:
    QHash<QString, QString> m_values;
};

} // namespace olvarin
