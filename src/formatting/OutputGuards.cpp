// The guards that decide whether a polished text may replace the transcript.
// Each test passes or refuses the whole reply; nothing is repaired.
#include "formatting/FormattingPolicy.h"

#include "core/Text.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <unicode/uchar.h>

namespace olvarin {

namespace {

using text::Regex;

// The forms within a group may replace one another: a reply may turn "I" into "my", but may not
// bring in "he" where the original has no word of that group.
const QStringList& englishPronounGroups()
{
    static const QStringList groups = {
        QStringLiteral("I|me|my|mine"),   QStringLiteral("we|us|our|ours"),
        QStringLiteral("you|your|yours"), QStringLiteral("he|him|his"),
        QStringLiteral("she|her|hers"),   QStringLiteral("they|them|their|theirs"),
    };
    return groups;
}

// The entries are put into a pattern unescaped, so none may contain a character with a meaning in
// regular expressions.
const QStringList& burmesePronouns()
{
    static const QStringList pronouns = {
        QStringLiteral("မင်း"), QStringLiteral("နင်"),     QStringLiteral("သင်"),   QStringLiteral("ငါ"),
        QStringLiteral("သူ"),   QStringLiteral("ကျွန်တော်"), QStringLiteral("ကျွန်မ"), QStringLiteral("ကျွန်ုပ်"),
    };
    return pronouns;
}

// Burmese is written largely without spaces, so word boundaries do not help. The pronoun must not
// follow a letter or mark, and must be followed by the end, white space, punctuation or one of the
// listed particles. "သူက" contains the pronoun "သူ", while "သူငယ်" does not.
QString burmesePronounPattern(const QString& pronoun)
{
    return QStringLiteral("(?<![\\p{L}\\p{M}])") + pronoun +
           QStringLiteral("(?=$|\\s|[၊။!?]|က|ကို|ရဲ့|တို့|တွေ|ဘာ|ဘယ်|လား|မှာ|လည်း|တော့|သည်|့)");
}

// Phrases by which a speaker takes something back. Found in the original, they let
// surfaceAccepts() tolerate a dropped number or a changed negation.
const QString correctionCuePattern =
    QStringLiteral("\\b(sorry|I mean|I meant|rather|actually|make it|no,? wait|wait,? no|scratch that)\\b"
                   "|မ\\s*ဟုတ်\\s*(?:သေး\\s*)?ဘူး|ပဲ\\s*ထား\\s*လိုက်|ပြောင်း\\s*လိုက်|မေ့\\s*လို့");

// Separators belong to a number only between digits, so "10:30, 5." gives "10:30" and "5". Digits
// of other scripts match too.
const QString numberPattern = QStringLiteral("\\p{N}+(?:[:./,\\-]\\p{N}+)*");

const QString addressPattern =
    QStringLiteral("https?://[^\\s]+|[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}");

// The contractions take the typographic apostrophe too: models and keyboards
// write "don’t" as often as "don't", and a negation written either way must
// not slip past the test.
const QString negationPattern = QStringLiteral(
    "\\b(no|not|never|cannot|can['’]t|don['’]t|doesn['’]t|didn['’]t|won['’]t|isn['’]t|aren['’]t)\\b");

const QString burmeseNegativeEnding = QStringLiteral("ဘူး");

// A dash counts only with a blank or the line's start before it and a blank after it, so
// "well-known" has no marker and "- milk - eggs" has two.
const QString bulletMarkerPattern = QStringLiteral("(?:^|[\\t ])[-•][\\t ]+(?=\\S)");

// Both ends belong to the range.
struct ScalarRange {
    char32_t first;
    char32_t last;
};

// Each range is tested by itself. Hiragana and Katakana share one, so a change between them
// passes. Latin is not listed, so a reply may add Latin letters to a text in another script.
const ScalarRange scriptRanges[] = {
    {0x1000, 0x109F}, // Myanmar
    {0x3040, 0x30FF}, // Hiragana and Katakana
    {0x3400, 0x9FFF}, // CJK ideographs, extension A and unified
    {0xAC00, 0xD7AF}, // Hangul syllables
    {0x0400, 0x052F}, // Cyrillic and its supplement
    {0x0600, 0x06FF}, // Arabic
    {0x0E00, 0x0E7F}, // Thai
};

bool isMyanmarDigit(char32_t c)
{
    return c >= 0x1040 && c <= 0x1049;
}

// Covers Unicode's punctuation categories but not its symbols, so "+" and "$" stay part of a word
// in words().
bool isPunctuation(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & U_GC_P_MASK) != 0;
}

// Marks count as well because Burmese writes many vowels and tones as marks; without them such a
// text would measure far too short.
bool isAlphanumeric(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::optional<Regex> compiled(const QString& pattern)
{
    return Regex::compile(pattern, {.caseInsensitive = true});
}

// The matched substrings in order; a pattern that does not compile has none.
QStringList matches(const QString& pattern, const QString& value)
{
    QStringList found;
    const auto regex = compiled(pattern);
    if (!regex)
        return found;
    for (const Regex::Match& match : regex->allMatches(value))
        found.append(value.mid(match.range.start, match.range.length));
    return found;
}

// A pattern that does not compile counts as not found.
bool hasMatch(const QString& pattern, const QString& value)
{
    const auto regex = compiled(pattern);
    return regex && regex->contains(value);
}

// The needle is escaped, so "C++" is looked for literally. There is no word boundary: an entry is
// also found inside a longer word.
bool containsCaseInsensitive(const QString& haystack, const QString& needle)
{
    return hasMatch(Regex::escape(needle), haystack);
}

QString replacedCaseInsensitive(const QString& value, const QString& needle, const QString& replacement)
{
    const auto regex = compiled(Regex::escape(needle));
    return regex ? regex->replaceLiteral(value, replacement) : value;
}

// The text case-folded, split at white space, line breaks and punctuation.
QStringList words(const QString& value)
{
    QStringList result;
    QString current;
    for (const char32_t c : text::codePoints(text::foldCase(value))) {
        if (text::isSeparatorOrLineBreak(c) || isPunctuation(c)) {
            // Several separators in a row produce no empty word. The apostrophe is punctuation, so
            // "Don't stop!" gives "don", "t" and "stop".
            if (!current.isEmpty())
                result.append(std::exchange(current, QString()));
        } else {
            current.append(QString::fromUcs4(&c, 1));
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

qsizetype letters(const QString& value)
{
    const auto scalars = text::codePoints(value);
    return std::count_if(scalars.begin(), scalars.end(), isAlphanumeric);
}

// Empty lines are kept, and an empty text gives one empty line, so the result is never empty.
QStringList lines(const QString& value)
{
    QStringList result;
    QString current;
    for (const char32_t c : text::codePoints(value)) {
        if (text::isLineBreak(c))
            result.append(std::exchange(current, QString()));
        else
            current.append(QString::fromUcs4(&c, 1));
    }
    result.append(current);
    return result;
}

// Whether every element of part is in whole, each consuming one equal element.
bool isSubset(const QStringList& part, QStringList whole)
{
    for (const QString& element : part) {
        const qsizetype index = whole.indexOf(element);
        if (index < 0)
            return false;
        // The list is a copy, so using up elements leaves the caller's list intact. Two times "5"
        // is therefore not a subset of a single "5".
        whole.removeAt(index);
    }
    return true;
}

// Maps the Burmese digits to 0 to 9 by their offset from U+1040, so "၁၀:၃၀" becomes "10:30". Other
// characters pass unchanged.
QString western(const QString& value)
{
    QString result;
    for (const char32_t c : text::codePoints(value)) {
        const char32_t mapped = isMyanmarDigit(c) ? U'0' + (c - 0x1040) : c;
        result.append(QString::fromUcs4(&mapped, 1));
    }
    return result;
}

// Numbers are compared as text, not by value: "1,200" and "1200" are different numbers to the
// tests that use this.
QStringList westernNumbers(const QString& value)
{
    QStringList numbers;
    for (const QString& number : matches(numberPattern, value))
        numbers.append(western(number));
    return numbers;
}

// Digits do not count, since a reply may write them in Western form. An original whose only
// Burmese characters are digits need not keep any.
bool hasBurmese(const QString& value)
{
    const auto scalars = text::codePoints(value);
    return std::any_of(scalars.begin(), scalars.end(),
                       [](char32_t c) { return c >= 0x1000 && c <= 0x109F && !isMyanmarDigit(c); });
}

bool hasScalarIn(const QString& value, ScalarRange range)
{
    const auto scalars = text::codePoints(value);
    return std::any_of(scalars.begin(), scalars.end(),
                       [range](char32_t c) { return c >= range.first && c <= range.last; });
}

QString withoutWhiteSpace(const QString& value)
{
    QString result;
    for (const char32_t c : text::codePoints(value)) {
        if (!text::isWhiteSpace(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

// The whole reply has to parse as an object or an array. Prose that merely contains JSON does not
// parse and passes.
bool isJsonStructure(const QString& value)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

// Accepts a new vocabulary term only where it may stand for something misheard, by requiring at
// least as many lost words as new entries. With the entry "kubectl", "open cube cuddle now" may
// become "open kubectl now": one entry came in and two words went. "open now" may not become "open
// kubectl now", because no word was lost.
bool introducesOnlyInPlaceOfWords(const QString& reply, const QString& original,
                                  const QStringList& vocabulary)
{
    qsizetype introduced = 0;
    for (const QString& entry : vocabulary) {
        if (containsCaseInsensitive(reply, entry) && !containsCaseInsensitive(original, entry))
            ++introduced;
    }
    if (introduced == 0)
        return true;
    QStringList replyWords = words(reply);
    qsizetype dropped = 0;
    for (const QString& word : words(original)) {
        const qsizetype index = replyWords.indexOf(word);
        // A matched word is used up, so a word said twice must also appear twice in the reply, or
        // one of them counts as dropped.
        if (index >= 0)
            replyWords.removeAt(index);
        else
            ++dropped;
    }
    return dropped >= introduced;
}

// Refuses a list squeezed into one line and a list that is only partly broken into lines. "Buy: -
// milk" followed by the line "- eggs" fails, since the first line holds a marker without being a
// bullet line. A single spaced dash in plain prose passes.
bool layoutAccepted(const QString& reply)
{
    const QStringList replyLines = lines(reply);
    const auto bullets = compiled(bulletMarkerPattern);
    if (!bullets)
        return true;
    for (const QString& line : replyLines) {
        if (bullets->allMatches(line).size() >= 2)
            return false;
    }
    // A bullet line starts with its marker. An indented bullet is not one, so beside proper bullet
    // lines it makes the layout fail.
    const auto isBulletLine = [](const QString& line) {
        return line.startsWith(QLatin1String("- ")) || line.startsWith(QStringLiteral("• "));
    };
    if (std::none_of(replyLines.begin(), replyLines.end(), isBulletLine))
        return true;
    return std::none_of(replyLines.begin(), replyLines.end(),
                        [&](const QString& line) { return !isBulletLine(line) && bullets->contains(line); });
}

// Takes the vocabulary out of a text so that digits or words inside an entry do not count in the
// tests that follow. Where "bee twelve" was corrected to the entry "B12", the 12 would otherwise
// be a new number. A space is put in its place so that the neighbours do not join. Longer entries
// must come first, or a shorter one inside them would leave their remainder behind.
QString blanked(QString value, const QStringList& longestFirst)
{
    for (const QString& entry : longestFirst)
        value = replacedCaseInsensitive(value, entry, QStringLiteral(" "));
    return value;
}

} // namespace

// Returns the trimmed reply when every test passes and nothing at the first refusal. The
// normalized and blanked copies serve comparison only and are never returned.
std::optional<QString> FormattingPolicy::validate(const QString& polished, const QString& original,
                                                  const QStringList& vocabulary)
{
    const QString reply = trimmed(polished);
    if (reply.isEmpty())
        return std::nullopt;
    if (reply.contains(QLatin1String("```")) || reply.contains(QLatin1String("<think>")))
        return std::nullopt;
    // A grapheme is at least one code unit: a reply no longer than the limit
    // in code units is within it without counting.
    const qsizetype longest = 2 * text::graphemeCount(original) + 80;
    // An original of 20 graphemes allows a reply of 120. The fixed 80 matters most for short
    // texts, where punctuation and line breaks weigh more.
    if (reply.size() > longest && text::graphemeCount(reply) > longest)
        return std::nullopt;
    if (isJsonStructure(reply))
        return std::nullopt;
    // Catches replies that drop most of the content: an original with 100 letters, marks and
    // digits needs at least 35 in the reply. An original with none passes.
    if (double(letters(reply)) < 0.35 * double(letters(original)))
        return std::nullopt;

    // Canonically equivalent spellings count as the same text from here on.
    const QString normalizedReply = text::nfc(reply);
    const QString normalizedOriginal = text::nfc(original);
    QStringList entries;
    for (const QString& entry : vocabularyList(vocabulary))
        entries.append(text::nfc(entry));

    if (!introducesOnlyInPlaceOfWords(normalizedReply, normalizedOriginal, entries))
        return std::nullopt;
    if (!layoutAccepted(reply))
        return std::nullopt;
    // This is a backslash followed by the letter n, a line break written out as text, and not a
    // real one. It is accepted only if the original has it too.
    const QString spelledLineBreak = QStringLiteral("\\n- ");
    if (reply.contains(spelledLineBreak) && !original.contains(spelledLineBreak))
        return std::nullopt;

    // Brings the entries into the order that blanked() requires.
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return text::graphemeCount(a) > text::graphemeCount(b);
    });
    if (!surfaceAccepts(blanked(normalizedReply, entries), blanked(normalizedOriginal, entries)))
        return std::nullopt;
    return reply;
}

// Pronouns and scripts are tested one way: the reply may lose them but not add them. Numbers and
// negation have to agree both ways unless the original holds a correction cue. Any failing test
// refuses the reply.
bool FormattingPolicy::surfaceAccepts(const QString& candidate, const QString& original)
{
    for (const QString& group : englishPronounGroups()) {
        const QString pattern = QStringLiteral("\\b(") + group + QStringLiteral(")\\b");
        if (hasMatch(pattern, candidate) && !hasMatch(pattern, original))
            return false;
    }

    // A transcript may have spaces inside a Burmese word, so the original is searched without any.
    // A bare occurrence is enough there, while the candidate must show the pronoun as a word of
    // its own.
    const QString compactOriginal = withoutWhiteSpace(text::nfc(original));
    for (const QString& pronoun : burmesePronouns()) {
        if (hasMatch(burmesePronounPattern(pronoun), candidate) && !compactOriginal.contains(pronoun))
            return false;
    }

    // Only the original is searched, so a reply cannot loosen the tests by containing such a
    // phrase itself.
    const bool correctionCue = hasMatch(correctionCuePattern, original);

    const QStringList candidateNumbers = westernNumbers(candidate);
    QStringList originalNumbers = westernNumbers(original);
    // Holds even with a correction cue: "at 5, no wait, 6" may become "at 6", but no number may
    // appear that was not spoken.
    if (!isSubset(candidateNumbers, originalNumbers))
        return false;
    if (!correctionCue) {
        // Without a cue all numbers must be kept, as often as they occurred. Both lists are
        // sorted, so their order in the text is free.
        QStringList sortedCandidate = candidateNumbers;
        std::sort(sortedCandidate.begin(), sortedCandidate.end());
        std::sort(originalNumbers.begin(), originalNumbers.end());
        if (sortedCandidate != originalNumbers)
            return false;
    }

    // An address must survive character for character, including its case.
    for (const QString& address : matches(addressPattern, original)) {
        if (!candidate.contains(address))
            return false;
    }

    // Only the presence of a negation is compared, not the number of them, so "don't" may become
    // "do not". A correction may rightly remove one.
    if (!correctionCue) {
        if (hasMatch(negationPattern, candidate) != hasMatch(negationPattern, original))
            return false;
        if (candidate.contains(burmeseNegativeEnding) != original.contains(burmeseNegativeEnding))
            return false;
    }

    // Catches a reply that translates a Burmese text instead of polishing it.
    if (hasBurmese(original) && !hasBurmese(candidate))
        return false;

    for (const ScalarRange& range : scriptRanges) {
        if (hasScalarIn(candidate, range) && !hasScalarIn(original, range))
            return false;
    }
    return true;
}

} // namespace olvarin
