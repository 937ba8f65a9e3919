#include "DictionaryReplacer.h"

#include "UnicodeText.h"

#include <algorithm>

namespace olvarin {

namespace {

const QString joiner = QStringLiteral("\\s*");
const QString latinLeadingGuard = QStringLiteral("(?<![\\p{L}\\p{N}])");
const QString latinTrailingGuard = QStringLiteral("(?![\\p{L}\\p{N}])");
const QString myanmarLeadingGuard = QStringLiteral("(?<!\\x{1039})");
const QString myanmarTrailingGuard = QStringLiteral("(?![\\p{M}\\x{1039}])");

char32_t firstCodePoint(const QString& character)
{
    const QList<uint> codePoints = character.left(2).toUcs4();
    return codePoints.isEmpty() ? 0 : codePoints.first();
}

} // namespace

std::optional<text::Regex> DictionaryReplacer::pattern(const QString& heard)
{
    QStringList characters = text::graphemes(text::nfc(heard));
    characters.removeIf([](const QString& c) { return text::isWhiteSpace(firstCodePoint(c)); });
    if (characters.isEmpty())
        return std::nullopt;

    QStringList escaped;
    escaped.reserve(characters.size());
    for (const QString& character : characters)
        escaped.append(text::Regex::escape(character));
    const QString expression = (unicode::containsMyanmar(characters.first()) ? myanmarLeadingGuard : latinLeadingGuard)
        + escaped.join(joiner)
        + (unicode::containsMyanmar(characters.last()) ? myanmarTrailingGuard : latinTrailingGuard);
    return text::Regex::compile(expression, {.caseInsensitive = true});
}

DictionaryReplacer::DictionaryReplacer(const std::vector<DictionaryWord>& words)
{
    struct Pair {
        QString heard;
        QString word;
        qsizetype count;
    };
    std::vector<Pair> pairs;
    for (const DictionaryWord& entry : words) {
        for (const QString& heard : entry.heardAs)
            pairs.push_back({heard, entry.word, text::graphemeCount(heard)});
    }
    // Longer forms first, so a shorter form cannot break a longer one apart;
    // ties keep the dictionary's order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.count > b.count; });
    for (const Pair& pair : pairs) {
        if (auto expression = pattern(pair.heard))
            m_replacements.push_back({std::move(*expression), text::nfc(pair.word)});
    }
}

QString DictionaryReplacer::apply(const QString& text) const
{
    QString result = text::nfc(text);
    for (const Replacement& replacement : m_replacements)
        result = replacement.expression.replaceLiteral(result, replacement.word);
    // An inserted word can begin with a mark that composes with the text before it.
    return m_replacements.empty() ? result : text::nfc(result);
}

QString DictionaryReplacer::apply(const QString& text, const std::vector<DictionaryWord>& words)
{
    return DictionaryReplacer(words).apply(text);
}

} // namespace olvarin
