/*
 * Compares the recognized and the corrected text cluster by cluster, cuts away the beginning and
 * end they share, and turns what is left into a dictionary word or into nothing. Control runs top
 * to bottom through `correction`: the changed span grows to syllable or word edges, small Myanmar
 * fixes drop out, a short Myanmar word is taken whole, and only then are the ends trimmed, shared
 * particles removed and the refusal rules applied. Those later steps rely on that order, since
 * particles are matched at the very end of trimmed text. The only state kept between calls is two
 * constant particle tables, each built on first use.
 */
#include "EditLearner.h"

#include "core/Text.h"

#include <unicode/uchar.h>

#include <QHash>

#include <algorithm>

namespace olvarin {

namespace {

// Four consecutive equal clusters in the keys of both spans mark a Myanmar edit as a small change;
// three still pass.
constexpr int sharedKeyRun = 4;
// Upper limits, inclusive, for replacing the changed span by the whole Myanmar word around it;
// beyond them the narrower span is kept.
constexpr int widenedNewSyllables = 6;
constexpr int widenedOldSyllables = 8;
constexpr qsizetype longestWord = 30;
constexpr qsizetype longestHeard = 40;
constexpr qsizetype mostParts = 4;
// One key may be at most four times as long as the other: 2 against 8 passes, 2 against 9 is
// refused.
constexpr qsizetype keyRatio = 4;
constexpr int smallestWord = 2;
constexpr int distinctiveMyanmarSyllables = 3;
constexpr qsizetype distinctiveKeyCharacters = 3;

constexpr char32_t asat = 0x103A;
constexpr char32_t virama = 0x1039;

// Gives the general category as a single bit, so one AND can test several categories at once.
uint32_t categoryMask(char32_t c)
{
    return U_GET_GC_MASK(UChar32(c));
}

// One user-perceived character with the properties the rules ask about.
struct Character {
    QString text;
    bool myanmar = false;
    bool letter = false;
    bool number = false;
    bool whiteSpace = false;
    bool punctuation = false;
    bool markInitial = false;
    bool withAsat = false;
    bool withVirama = false;

    // The category flags describe only the first code point, while Myanmar, asat and virama are
    // looked for in the whole cluster. The name before `::` still finds the namespace although a
    // member is also called `text`, because that lookup ignores variables.
    explicit Character(QString grapheme) : text(std::move(grapheme))
    {
        const char32_t first = text::firstCodePoint(text);
        myanmar = text::containsMyanmar(text);
        letter = text::isAlphabetic(first);
        number = text::numericType(first) != U_NT_NONE;
        whiteSpace = text::isWhiteSpace(first);
        punctuation = (categoryMask(first) & U_GC_P_MASK) != 0;
        markInitial = (categoryMask(first) & (U_GC_MN_MASK | U_GC_MC_MASK)) != 0;
        withAsat = text.contains(QChar(char16_t(asat)));
        withVirama = text.contains(QChar(char16_t(virama)));
    }

    // The flags are derived from the text, so comparing the text is enough. It compares code
    // units, which is why `correction` normalizes both inputs first.
    bool operator==(const Character& other) const { return text == other.text; }
};

using Characters = std::vector<Character>;

Characters charactersOf(const QString& text)
{
    Characters result;
    for (QString& grapheme : text::graphemes(text))
        result.emplace_back(std::move(grapheme));
    return result;
}

// Joins the half-open range from `from` up to but excluding `to`; equal bounds give an empty
// string, as for a pure insertion or deletion.
QString join(const Characters& characters, qsizetype from, qsizetype to)
{
    QString result;
    for (qsizetype i = from; i < to; ++i)
        result += characters[size_t(i)].text;
    return result;
}

// Counts the clusters that open a syllable. U+101C U+100A U+103A U+1038 gives 1: the first letter
// counts, the letter carrying asat closes the syllable, and the final mark opens nothing.
int syllablesOf(const Characters& characters)
{
    return int(std::count_if(characters.begin(), characters.end(), [](const Character& c) {
        return c.myanmar && !c.punctuation && !c.withAsat && !c.markInitial;
    }));
}

// Within Myanmar, b belongs to a when it is a closing consonant with asat, is stacked under a
// through virama, or starts with a mark. Outside it, letters and digits run together. A Myanmar
// and a non-Myanmar character never join, so a script change is always an edge.
bool continuesAfter(const Character& a, const Character& b)
{
    if (a.myanmar && b.myanmar)
        return b.withAsat || a.withVirama || b.markInitial;
    if (!a.myanmar && !b.myanmar)
        return (a.letter || a.number) && (b.letter || b.number);
    return false;
}

qsizetype characterCount(const QString& text)
{
    return text::graphemeCount(text);
}

std::optional<char32_t> firstMyanmarCodePoint(const QString& text)
{
    for (const QChar c : text) {
        if (text::isMyanmarCodePoint(c.unicode()))
            return c.unicode();
    }
    return std::nullopt;
}

// Whole clusters must match, so the particle U+1000 does not match a text ending in U+1000 U+102D
// U+102F. The size check keeps the iterator subtraction inside the list.
bool endsWith(const QStringList& characters, const QStringList& particle)
{
    if (particle.size() > characters.size())
        return false;
    return std::equal(particle.begin(), particle.end(), characters.end() - particle.size());
}

QString withoutLast(const QStringList& characters, qsizetype count)
{
    return characters.mid(0, characters.size() - count).join(QString());
}

const std::vector<QStringList>& particleCharacters()
{
    static const std::vector<QStringList> table = [] {
        std::vector<QStringList> result;
        for (const QString& particle : EditLearner::particles())
            result.push_back(text::graphemes(particle));
        return result;
    }();
    return table;
}

// Removes the first particle, in table order, that both texts end with and
// that leaves each at least one syllable; starts over until none applies.
void stripSharedParticles(QString& word, QString& heard)
{
    // Each pass that strips something shortens both texts by at least one cluster, so the loop
    // ends. Both texts are segmented again because the trim may have removed more than the
    // particle.
    for (bool stripped = true; stripped;) {
        stripped = false;
        const QStringList wordCharacters = text::graphemes(word);
        const QStringList heardCharacters = text::graphemes(heard);
        for (const QStringList& particle : particleCharacters()) {
            if (!endsWith(wordCharacters, particle) || !endsWith(heardCharacters, particle))
                continue;
            const QString shorterWord = withoutLast(wordCharacters, particle.size());
            const QString shorterHeard = withoutLast(heardCharacters, particle.size());
            // Without this a word that is itself a particle would vanish. It also leaves a
            // particle on a Latin word, whose remainder has no Myanmar syllable.
            if (EditLearner::syllables(shorterWord) < 1 || EditLearner::syllables(shorterHeard) < 1)
                continue;
            word = EditLearner::trim(shorterWord);
            heard = EditLearner::trim(shorterHeard);
            stripped = true;
            break;
        }
    }
}

bool hasWhiteSpace(const QString& text)
{
    const Characters characters = charactersOf(text);
    return std::any_of(characters.begin(), characters.end(), [](const Character& c) { return c.whiteSpace; });
}

// Expects both texts trimmed and free of shared particles; the lengths and syllables tested here
// are those of the final form.
bool isRefused(const QString& word, const QString& heard)
{
    if (heard.isEmpty() || word.isEmpty())
        return true;
    const Characters wordCharacters = charactersOf(word);
    if (std::none_of(wordCharacters.begin(), wordCharacters.end(),
                     [](const Character& c) { return c.letter; }))
        return true;
    if (qsizetype(wordCharacters.size()) > longestWord || characterCount(heard) > longestHeard)
        return true;
    if (word.split(u' ', Qt::SkipEmptyParts).size() > mostParts)
        return true;
    const QString wordKey = EditLearner::key(word);
    const QString heardKey = EditLearner::key(heard);
    // Equal keys mean that only case, spacing or punctuation changed, as from "e-mail" to "Email".
    if (wordKey == heardKey)
        return true;
    const bool myanmar = text::containsMyanmar(word);
    if (myanmar) {
        if (hasWhiteSpace(word))
            return true;
    } else {
        // A part left unchanged means the span covers more than the misheard word: "red walnot" to
        // "red walnut" is refused for "red". The comparison is case-sensitive.
        const QStringList heardParts = text::wordsBetweenWhiteSpace(heard);
        for (const QString& part : text::wordsBetweenWhiteSpace(word)) {
            if (heardParts.contains(part))
                return true;
        }
    }
    const qsizetype kw = characterCount(wordKey);
    const qsizetype kh = characterCount(heardKey);
    if (keyRatio * kw < kh || keyRatio * kh < kw)
        return true;
    // The minimum of two is measured in syllables for Myanmar and in key characters otherwise.
    const qsizetype size = myanmar ? EditLearner::syllables(word) : kw;
    return size < smallestWord;
}

} // namespace

const QStringList& EditLearner::particles()
{
    // Entries must be in NFC, because they are compared with normalized text code unit by code
    // unit. That is why U+1037 stands before U+103A in the fifth entry: its combining class is
    // lower.
    static const QStringList table = {
        QStringLiteral(u"\u1021\u1010\u103D\u1000\u103A"),
        QStringLiteral(u"\u1000\u1014\u1031"),
        QStringLiteral(u"\u1000\u102D\u102F"),
        QStringLiteral(u"\u1014\u1032\u1037"),
        QStringLiteral(u"\u1014\u103E\u1004\u1037\u103A"),
        QStringLiteral(u"\u101B\u1032\u1037"),
        QStringLiteral(u"\u1019\u103E\u102C"),
        QStringLiteral(u"\u1006\u102E"),
        QStringLiteral(u"\u101C\u100A\u103A\u1038"),
        QStringLiteral(u"\u1010\u102D\u102F\u1037"),
        QStringLiteral(u"\u1010\u103D\u1031"),
        QStringLiteral(u"\u1015\u102B"),
        QStringLiteral(u"\u1000"),
        QStringLiteral(u"\u104F"),
    };
    return table;
}

int EditLearner::syllables(const QString& text)
{
    return syllablesOf(charactersOf(text));
}

bool EditLearner::continues(const QString& a, const QString& b)
{
    return continuesAfter(Character(a), Character(b));
}

// Symbols stay in the key, unlike at the ends in `trim`: "C++" gives "c++".
QString EditLearner::key(const QString& text)
{
    QString kept;
    for (const Character& c : charactersOf(text)) {
        if (!c.whiteSpace && !c.punctuation)
            kept += c.text;
    }
    return text::lowerCase(kept);
}

QString EditLearner::trim(const QString& text)
{
    const auto trimmed = [](char32_t c) {
        return text::isSpaceOrLineBreak(c) || (categoryMask(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
    };
    // Works on code points rather than UTF-16 units, so a symbol stored as a surrogate pair is
    // classified as a whole.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && trimmed(codePoints[begin]))
        ++begin;
    // Stopping at `begin` makes a text of nothing but trimmed characters come out empty, which
    // `isRefused` then rejects.
    while (end > begin && trimmed(codePoints[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + begin, end - begin);
}

int EditLearner::longestShared(const QStringList& a, const QStringList& b)
{
    // Characters become small numbers first: the table compares every pair.
    QHash<QString, int> numbers;
    // Both lists share one map, so equal clusters get equal numbers. The map's size is read before
    // the insertion, which numbers new clusters 0, 1, 2 and so on.
    const auto numbered = [&numbers](const QStringList& characters) {
        std::vector<int> result;
        result.reserve(size_t(characters.size()));
        for (const QString& c : characters) {
            auto it = numbers.constFind(c);
            if (it == numbers.constEnd())
                it = numbers.insert(c, int(numbers.size()));
            result.push_back(*it);
        }
        return result;
    };
    const std::vector<int> first = numbered(a);
    const std::vector<int> second = numbered(b);
    // `row[j]` is the length of the shared run ending at the current character of `first` and at
    // `second[j - 1]`. `row[0]` stays 0, so a run can start at the first character. For a b c d
    // and x b c d the result is 3.
    std::vector<int> row(second.size() + 1, 0);
    int longest = 0;
    for (const int x : first) {
        // Walk backwards so row[j - 1] still holds the previous row's value.
        for (size_t j = second.size(); j >= 1; --j) {
            row[j] = x == second[j - 1] ? row[j - 1] + 1 : 0;
            longest = std::max(longest, row[j]);
        }
    }
    return longest;
}

bool EditLearner::isDistinctive(const QString& heard, const EnglishTest& isKnownEnglish)
{
    if (text::containsMyanmar(heard)) {
        const QStringList characters = text::graphemes(heard);
        QString base = heard;
        // At most one particle is taken off, and only if something remains; an ending the speaker
        // merely attached must not lift a short form to three syllables.
        for (const QStringList& particle : particleCharacters()) {
            if (particle.size() < characters.size() && endsWith(characters, particle)) {
                base = withoutLast(characters, particle.size());
                break;
            }
        }
        return syllables(base) >= distinctiveMyanmarSyllables;
    }
    if (characterCount(key(heard)) < distinctiveKeyCharacters)
        return false;
    // One part unknown to the English test is enough; a phrase made only of known words would
    // match ordinary speech. The test gets each part with its case and punctuation as they stand.
    const QStringList parts = heard.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(),
                       [&](const QString& part) { return !isKnownEnglish(part); });
}

std::optional<EditLearner::Correction> EditLearner::correction(const QString& recognized,
                                                               const QString& corrected,
                                                               const EnglishTest& isKnownEnglish)
{
    const Characters old = charactersOf(text::nfc(recognized));
    const Characters neu = charactersOf(text::nfc(corrected));
    const qsizetype nOld = qsizetype(old.size());
    const qsizetype nNew = qsizetype(neu.size());
    const auto at = [](const Characters& list, qsizetype i) -> const Character& { return list[size_t(i)]; };

    qsizetype p = 0;
    while (p < std::min(nOld, nNew) && at(old, p) == at(neu, p))
        ++p;
    // Limiting the suffix to what the prefix left over keeps the two from overlapping when
    // characters repeat: for "aa" and "aaa" the prefix is 2 and the suffix 0.
    qsizetype s = 0;
    while (s < std::min(nOld, nNew) - p && at(old, nOld - 1 - s) == at(neu, nNew - 1 - s))
        ++s;

    // For "walnot" and "walnut" the prefix is 4 and the suffix 1, so the span is 4 to 5 in both.
    // The two loops below then grow it to 0 to 6, the whole word.
    qsizetype start = p;
    qsizetype oldEnd = nOld - s;
    qsizetype newEnd = nNew - s;
    if (start >= oldEnd && start >= newEnd)
        return std::nullopt;

    // The character on the left is the same in both texts, but its neighbour may differ, so the
    // span grows if either text joins them. One shared `start` serves both, as everything before
    // it is equal.
    while (start > 0) {
        const Character& left = at(old, start - 1);
        const bool grows = (start < nOld && continuesAfter(left, at(old, start))) ||
                           (start < nNew && continuesAfter(left, at(neu, start)));
        if (!grows)
            break;
        --start;
    }
    if (s > 0) {
        // Everything from here on is the common suffix, so both ends advance by the same step and
        // still point at equal characters.
        while (oldEnd < nOld) {
            const Character& right = at(old, oldEnd);
            const bool grows = (oldEnd >= 1 && continuesAfter(at(old, oldEnd - 1), right)) ||
                               (newEnd >= 1 && continuesAfter(at(neu, newEnd - 1), right));
            if (!grows)
                break;
            ++oldEnd;
            ++newEnd;
        }
    }

    // The two checks below need the span before it is widened; unchanged neighbours would add to
    // the shared run and refuse real substitutions.
    const QString newSpan = join(neu, start, newEnd);
    const QString oldSpan = join(old, start, oldEnd);

    // A fix of one syllable's vowels, tones or final that keeps its letter.
    if (text::containsMyanmar(newSpan) && text::containsMyanmar(oldSpan) && syllables(newSpan) <= 1 &&
        syllables(oldSpan) <= 1 && firstMyanmarCodePoint(newSpan) == firstMyanmarCodePoint(oldSpan))
        return std::nullopt;
    // A small change inside a longer Myanmar form.
    if (text::containsMyanmar(newSpan) &&
        longestShared(text::graphemes(key(oldSpan)), text::graphemes(key(newSpan))) >= sharedKeyRun)
        return std::nullopt;

    // Myanmar edits grow to the whole word between spaces or punctuation when it is short.
    const auto bound = [](const Character& c) { return c.whiteSpace || c.punctuation; };
    qsizetype wordStart = start;
    while (wordStart > 0 && !bound(at(old, wordStart - 1)))
        --wordStart;
    qsizetype wordEndOld = oldEnd;
    while (wordEndOld < nOld && !bound(at(old, wordEndOld)))
        ++wordEndOld;
    // Only the old text was scanned; the distance carries over because the characters after both
    // ends are equal.
    const qsizetype wordEndNew = newEnd + (wordEndOld - oldEnd);
    const Characters wholeNew(neu.begin() + wordStart, neu.begin() + wordEndNew);
    const Characters wholeOld(old.begin() + wordStart, old.begin() + wordEndOld);
    // The emptiness test is needed because `all_of` is true for an empty range. Only the new form
    // must be all Myanmar; the old one may hold other scripts.
    const bool widen =
        !wholeNew.empty() &&
        std::all_of(wholeNew.begin(), wholeNew.end(), [](const Character& c) { return c.myanmar; }) &&
        syllablesOf(wholeNew) <= widenedNewSyllables && syllablesOf(wholeOld) <= widenedOldSyllables;
    if (widen) {
        start = wordStart;
        oldEnd = wordEndOld;
        newEnd = wordEndNew;
    }

    // Trimming comes first, since a trailing space or mark would hide a particle from the strip
    // that follows.
    QString heard = trim(join(old, start, oldEnd));
    QString word = trim(join(neu, start, newEnd));
    stripSharedParticles(word, heard);
    if (isRefused(word, heard))
        return std::nullopt;

    // The word is learned even when the misheard form is too common to store; `heard` then stays
    // empty.
    Correction result{word, std::nullopt};
    if (isDistinctive(heard, isKnownEnglish))
        result.heard = heard;
    return result;
}

} // namespace olvarin
