/*
 * Turns a JSON array of pairs into a lookup from English text to its translation. The resource
 * bytes are parsed into pairs, the constructor hashes them under NFC keys, and lookups normalise
 * their argument the same way before searching. Malformed rows, repeated keys and a missing
 * resource raise exceptions, while an unknown key is only an empty optional.
 */
#include "TranslationTable.h"

#include "Json.h"
#include "Text.h"

#include <QFile>
#include <QJsonArray>
#include <stdexcept>

namespace olvarin {

QList<TranslationPair> readTranslationPairs(const QByteArray& json)
{
    QList<TranslationPair> pairs;
    for (const QJsonValue& row : json::asArray(json::parse(json))) {
        const QJsonArray pair = json::asArray(row);
        if (pair.size() != 2)
            throw JsonFormatError("a translation row is not an [English, translation] pair");
        pairs.append({json::asString(pair.at(0)), json::asString(pair.at(1))});
    }
    return pairs;
}

TranslationTable::TranslationTable(const QList<TranslationPair>& pairs)
{
    m_values.reserve(pairs.size());
    for (const TranslationPair& pair : pairs) {
        const QString key = text::nfc(pair.english);
        // Compared after normalisation, so a precomposed é and an e with a combining accent are
        // the same key. Without this check insert() would silently keep the later translation.
        if (m_values.contains(key))
            throw std::logic_error("the translation table repeats the key \"" + pair.english.toStdString() +
                                   '"');
        m_values.insert(key, pair.translation);
    }
}

std::optional<QString> TranslationTable::value(const QString& english) const
{
    const auto found = m_values.constFind(text::nfc(english));
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

namespace {

TranslationTable loadBuiltInBurmese()
{
    QFile file(QString::fromLatin1(burmeseTableResource));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the built-in Burmese table is missing from the resources");
    return TranslationTable(readTranslationPairs(file.readAll()));
}

} // namespace

// If loading throws, the static stays uninitialised and the next call tries again.
const TranslationTable& TranslationTable::burmese()
{
    // A function-local static is initialised exactly once, even when threads
    // race to it.
    static const TranslationTable table = loadBuiltInBurmese();
    return table;
}

} // namespace olvarin
