/*
 * Wraps ICU for QString: normalization, case mapping, character classes, segmentation and regular
 * expressions. QString and icu::UnicodeString both hold UTF-16, so ICU offsets serve directly as
 * QString positions and lengths. A Regex keeps its compiled pattern together with a matcher that
 * is made at the first search and reused, so even its const methods change internal state.
 */
#include "Text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace olvarin::text {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // This constructor copies the characters, so the result does not depend on the QString's
    // lifetime.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    Q_ASSERT(U_SUCCESS(status));
    // ICU owns this shared instance; it must not be deleted.
    return *normalizer;
}

} // namespace

QString nfc(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2& normalizer = nfcNormalizer();
    const icu::UnicodeString source = toIcu(text);
    // Text already in NFC is returned as it is, sparing the rewrite and the copy back.
    if (normalizer.isNormalized(source, status) && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer.normalize(source, status);
    // If ICU fails, the caller gets the original text, not an empty one.
    return U_SUCCESS(status) ? fromIcu(result) : text;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    // Equal strings skip normalization. Otherwise U+00E9 equals "e" followed by U+0301, as both
    // normalize to U+00E9.
    return a == b || nfc(a) == nfc(b);
}

QString foldCase(const QString& text)
{
    icu::UnicodeString value = toIcu(text);
    // Full folding can change the length: "ß" becomes "ss". Offsets into the result need not fit
    // the original.
    value.foldCase(U_FOLD_CASE_DEFAULT);
    return fromIcu(value);
}

QString lowerCase(const QString& text)
{
    icu::UnicodeString value = toIcu(text);
    // The root locale keeps the result independent of the user's language; Turkish rules would map
    // "I" to a dotless i.
    value.toLower(icu::Locale::getRoot());
    return fromIcu(value);
}

QStringList graphemes(const QString& text)
{
    QStringList result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator the whole text counts as one grapheme.
    if (U_FAILURE(status))
        return {text};
    const icu::UnicodeString source = toIcu(text);
    // The iterator refers to source without owning it, so source must stay alive and unchanged
    // during the loop.
    it->setText(source);
    int32_t start = it->first();
    // Each boundary ends one piece and starts the next. "e", U+0301, "a" has boundaries 0, 2 and
    // 3, giving pieces of length 2 and 1. Empty text gives an empty list.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        result.append(text.mid(start, end - start));
    return result;
}

qsizetype graphemeCount(const QString& text)
{
    return graphemes(text).size();
}

bool isAlphabetic(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC);
}
bool isWhiteSpace(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}
bool isSeparatorOrLineBreak(char32_t c)
{
    // These line breaks are control characters in Unicode, outside the Z categories tested below.
    // Tab is one too, and is not accepted here.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    return (U_GET_GC_MASK(UChar32(c)) & U_GC_Z_MASK) != 0;
}
bool isSpaceOrLineBreak(char32_t c)
{
    return c == 0x09 || isSeparatorOrLineBreak(c);
}
bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool isMyanmarCodePoint(char32_t c)
{
    // Whole blocks are tested, Myanmar and Myanmar Extended-A, so digits and punctuation count as
    // well as letters.
    return (c >= 0x1000 && c <= 0x109F) || (c >= 0xAA60 && c <= 0xAA7F);
}
int numericType(char32_t c)
{
    // The int is ICU's UNumericType value.
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE);
}
int generalCategory(char32_t c)
{
    return u_charType(UChar32(c));
}
bool hasBinaryProperty(char32_t c, int icuProperty)
{
    // The number must be a UProperty constant of ICU, as it is cast unchecked.
    return u_hasBinaryProperty(UChar32(c), UProperty(icuProperty));
}

std::vector<char32_t> codePoints(const QString& text)
{
    std::vector<char32_t> result;
    // The UTF-16 length is an upper bound: a surrogate pair takes two units but gives one code
    // point.
    result.reserve(size_t(text.size()));
    for (const char32_t c : text.toUcs4())
        result.push_back(c);
    return result;
}

char32_t firstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.front();
    // Only a complete pair is joined; a lone surrogate is returned as its own value.
    if (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[1]);
    return first.unicode();
}

bool containsMyanmar(QStringView text)
{
    // Both ranges lie in the Basic Multilingual Plane: no surrogate pairs to join.
    for (const QChar c : text) {
        if (isMyanmarCodePoint(c.unicode()))
            return true;
    }
    return false;
}

bool isBlank(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!isSpaceOrLineBreak(c))
            return false;
    }
    // Empty text is blank too.
    return true;
}

QStringList wordsBetweenWhiteSpace(const QString& text)
{
    QStringList result;
    QString current;
    for (const QString& character : graphemes(text)) {
        // A grapheme is judged by its first code point, so marks attached to a letter stay in the
        // word.
        if (isWhiteSpace(firstCodePoint(character))) {
            // Runs of white space add no empty entries: " a  b " gives "a" and "b".
            if (!current.isEmpty())
                result.append(current);
            current.clear();
        } else {
            current += character;
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

std::vector<Range> words(const QString& text)
{
    std::vector<Range> result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return result;
    const icu::UnicodeString source = toIcu(text);
    it->setText(source);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        // UBRK_WORD_NONE marks pieces such as spaces and punctuation. "Hi, you" yields {0, 2} and
        // {4, 3}.
        if (it->getRuleStatus() != UBRK_WORD_NONE)
            result.push_back({start, end - start});
    }
    return result;
}

// The matcher refers to both pattern and input, so all three live together. Because searches share
// them, one Regex must not be used by two threads at once.
struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    mutable std::unique_ptr<icu::RegexMatcher> matcher;
    mutable icu::UnicodeString input;

    icu::RegexMatcher& matcherFor(const QString& text) const
    {
        // The matcher reads input by reference, so new text must be followed by reset(). This also
        // discards the position of the previous search.
        input = toIcu(text);
        UErrorCode status = U_ZERO_ERROR;
        if (!matcher)
            matcher.reset(pattern->matcher(input, status));
        else
            matcher->reset(input);
        return *matcher;
    }
};

Regex::Regex(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// The moves and destructor are defaulted here, where Impl is complete. A moved-from Regex has no
// Impl and must not be searched.
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::optional<Regex> Regex::compile(const QString& pattern, Options options, QString* errorOut)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.multiline)
        flags |= UREGEX_MULTILINE;
    if (options.dotAll)
        flags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto impl = std::make_unique<Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(toIcu(pattern), flags, parseError, status));
    // errorOut is written only on failure; after a success it keeps its earlier content.
    if (U_FAILURE(status)) {
        if (errorOut)
            *errorOut = QStringLiteral("%1 at offset %2")
                            .arg(QString::fromUtf8(u_errorName(status)))
                            .arg(parseError.offset);
        return std::nullopt;
    }
    return Regex(std::move(impl));
}

namespace {
// Needs a matcher whose last search succeeded. Group n lands at groups[n - 1]: for (a)|(b) on "b",
// range is {0, 1} and groups holds nullopt, then {0, 1}.
Regex::Match currentMatch(icu::RegexMatcher& matcher)
{
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    const int32_t start = matcher.start(status);
    match.range = {start, matcher.end(status) - start};
    for (int32_t group = 1; group <= matcher.groupCount(); ++group) {
        const int32_t groupStart = matcher.start(group, status);
        // ICU gives -1 for a group that took no part; the nullopt keeps later groups at their
        // index.
        if (groupStart < 0)
            match.groups.emplace_back(std::nullopt);
        else
            match.groups.emplace_back(Range{groupStart, matcher.end(group, status) - groupStart});
    }
    return match;
}
} // namespace

bool Regex::contains(const QString& text) const
{
    return firstMatch(text).has_value();
}

bool Regex::matchesWhole(const QString& text) const
{
    UErrorCode status = U_ZERO_ERROR;
    return m_impl->matcherFor(text).matches(status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(const QString& text, qsizetype from) const
{
    icu::RegexMatcher& matcher = m_impl->matcherFor(text);
    UErrorCode status = U_ZERO_ERROR;
    // A start beyond the text sets an error status and so counts as no match. Returned positions
    // count from the start of text, not from the given offset.
    if (!matcher.find(int64_t(from), status) || U_FAILURE(status))
        return std::nullopt;
    return currentMatch(matcher);
}

std::vector<Regex::Match> Regex::allMatches(const QString& text) const
{
    std::vector<Regex::Match> result;
    icu::RegexMatcher& matcher = m_impl->matcherFor(text);
    // find() steps past an empty match by itself, so patterns that match nothing still end.
    while (matcher.find())
        result.push_back(currentMatch(matcher));
    return result;
}

QString Regex::replaceLiteral(const QString& text, const QString& replacement) const
{
    QString result;
    qsizetype last = 0;
    // Copies the gaps between matches and puts the replacement in untouched: replacing the digits
    // of "a1b2" with "$1" gives "a$1b$1", with no group reference expanded.
    for (const Match& match : allMatches(text)) {
        result += QStringView(text).mid(last, match.range.start - last);
        result += replacement;
        last = match.range.start + match.range.length;
    }
    result += QStringView(text).mid(last);
    return result;
}

QString Regex::escape(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString escaped = text;
    // A \E in the text would end the quoting early, so it is closed, matched as an escaped
    // backslash and E, and reopened: a\Eb becomes \Qa\E\\E\Qb\E.
    escaped.replace(QStringLiteral("\\E"), QStringLiteral("\\E\\\\E\\Q"));
    return QStringLiteral("\\Q") + escaped + QStringLiteral("\\E");
}

} // namespace olvarin::text
