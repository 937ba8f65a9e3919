/*
 * Rewrites the forms that dictionary words were heard as into the words. The constructor sorts the
 * forms by length and compiles each into a Pattern; apply() brings the text to NFC and runs the
 * patterns in that order, each on the result of the one before. A cheap search in a folded copy
 * without spaces comes first, then the expression, then a check of the characters around each
 * match. Text and patterns must go through the same NFC and folding steps, or forms would be
 * missed.
 */
#include "DictionaryReplacer.h"

#include "core/Text.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace olvarin {

namespace {

// This sign stacks the next consonant under the one before it, so a match beginning right after it
// would split a stack.
constexpr char32_t virama = 0x1039;

// A surrogate pair counts as one character, a lone surrogate is returned as it is, and the start
// of the text gives nullopt.
std::optional<char32_t> codePointBefore(const QString& text, qsizetype at)
{
    if (at <= 0)
        return std::nullopt;
    const QChar last = text.at(at - 1);
    if (last.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), last);
    return last.unicode();
}

std::optional<char32_t> codePointAt(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return std::nullopt;
    const QChar first = text.at(at);
    if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(at + 1));
    return first.unicode();
}

bool isLetterOrNumber(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isMark(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) != 0;
}

// Must treat the text as compile() treats the heard form, spaces removed and then folded, since
// mayMatch() compares the two.
QString foldedWithoutSpace(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!text::isWhiteSpace(c))
            kept += QString::fromUcs4(&c, 1);
    }
    return text::foldCase(kept);
}

} // namespace

DictionaryReplacer::Pattern::Pattern(text::Regex characters, Script leading, Script trailing,
                                     QString foldedKey)
    : m_characters(std::move(characters)), m_leading(leading), m_trailing(trailing),
      m_foldedKey(std::move(foldedKey))
{
}

std::optional<DictionaryReplacer::Pattern> DictionaryReplacer::Pattern::compile(const QString& heard)
{
    QStringList characters = text::graphemes(text::nfc(heard));
    characters.removeIf([](const QString& c) { return text::isWhiteSpace(text::firstCodePoint(c)); });
    if (characters.isEmpty())
        return std::nullopt;

    QStringList escaped;
    escaped.reserve(characters.size());
    for (const QString& character : characters)
        escaped.append(text::Regex::escape(character));
    // The heard form "ab c" becomes a\s*b\s*c with the key "abc", so it finds "abc", "AB C" and "a
    // bc".
    auto expression = text::Regex::compile(escaped.join(QStringLiteral("\\s*")), {.caseInsensitive = true});
    if (!expression)
        return std::nullopt;
    // Whatever holds no Myanmar counts as latin, digits and signs included: "C++" is not matched
    // in "C++11", because a number follows it.
    const auto scriptOf = [](const QString& c) {
        return text::containsMyanmar(c) ? Script::myanmar : Script::latin;
    };
    return Pattern(std::move(*expression), scriptOf(characters.first()), scriptOf(characters.last()),
                   text::foldCase(characters.join(QString())));
}

bool DictionaryReplacer::Pattern::boundariesHold(const QString& text, text::Range match) const
{
    // The start and end of the text pass as boundaries. The form "art" fails in "cart", where a
    // letter precedes it, but holds in "art.".
    const auto before = codePointBefore(text, match.start);
    if (before && (m_leading == Script::myanmar ? *before == virama : isLetterOrNumber(*before)))
        return false;
    const auto after = codePointAt(text, match.start + match.length);
    if (after &&
        (m_trailing == Script::myanmar ? isMark(*after) || *after == virama : isLetterOrNumber(*after)))
        return false;
    return true;
}

std::vector<text::Range> DictionaryReplacer::Pattern::matches(const QString& text) const
{
    std::vector<text::Range> result;
    qsizetype from = 0;
    while (const auto match = m_characters.firstMatch(text, from)) {
        const text::Range range = match->range;
        // A rejected match moves the search on by one code point, not by its length, so an
        // overlapping match is still found. For the form "aa" in "xa a a", the match at 1 fails on
        // the x and the one at 3 is kept.
        if (boundariesHold(text, range)) {
            result.push_back(range);
            from = range.start + std::max<qsizetype>(range.length, 1);
        } else {
            // The next start position, as a regular expression engine would try it.
            from = range.start + (codePointAt(text, range.start).value_or(0) > 0xFFFF ? 2 : 1);
        }
        if (from > text.size())
            break;
    }
    return result;
}

QString DictionaryReplacer::Pattern::replaceAll(const QString& text, const QString& replacement) const
{
    const std::vector<text::Range> found = matches(text);
    if (found.empty())
        return text;
    QString result;
    qsizetype last = 0;
    for (const text::Range& range : found) {
        result += QStringView(text).mid(last, range.start - last);
        result += replacement;
        last = range.start + range.length;
    }
    result += QStringView(text).mid(last);
    return result;
}

bool DictionaryReplacer::Pattern::mayMatch(const QString& foldedTextWithoutSpace) const
{
    // A hit only means that a match is possible, as boundaries are not looked at: "cart" contains
    // "art".
    return foldedTextWithoutSpace.contains(m_foldedKey);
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
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.count > b.count; });
    // A form that does not compile is skipped. The word is normalised because later patterns,
    // built from NFC forms, also scan inserted words.
    for (const Pair& pair : pairs) {
        if (auto compiled = Pattern::compile(pair.heard))
            m_replacements.push_back({std::move(*compiled), text::nfc(pair.word)});
    }
}

QString DictionaryReplacer::apply(const QString& text) const
{
    QString result = text::nfc(text);
    QString searchable = foldedWithoutSpace(result);
    bool replaced = false;
    for (const Replacement& replacement : m_replacements) {
        if (!replacement.pattern.mayMatch(searchable))
            continue;
        QString next = replacement.pattern.replaceAll(result, replacement.word);
        // Later patterns must be tested against the changed text, so the search copy is rebuilt,
        // but only when the replacement made a difference.
        if (next != result) {
            result = std::move(next);
            searchable = foldedWithoutSpace(result);
            replaced = true;
        }
    }
    // An inserted word can begin with a mark that composes with the text before it.
    return replaced ? text::nfc(result) : result;
}

QString DictionaryReplacer::apply(const QString& text, const std::vector<DictionaryWord>& words)
{
    return DictionaryReplacer(words).apply(text);
}

} // namespace olvarin
