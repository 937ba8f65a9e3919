#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace olvarin::text {

// Unicode text rules on ICU. Offsets and lengths are in UTF-16 code units,
// the same as QString's.

QString nfc(const QString& text);
// Canonically equivalent strings compare equal (no case folding, no trimming).
bool canonicallyEqual(const QString& a, const QString& b);
// Full case folding.
QString foldCase(const QString& text);

// Extended grapheme clusters.
QStringList graphemes(const QString& text);
qsizetype graphemeCount(const QString& text);

// The first code point of a text; 0 for an empty text.
char32_t firstCodePoint(QStringView text);

// Code point properties.
bool isAlphabetic(char32_t c);
// The Unicode White_Space property.
bool isWhiteSpace(char32_t c);
// White space or a line break: general category Z, U+0009 to U+000D and
// U+0085 (the same code points as White_Space).
bool isSpaceOrLineBreak(char32_t c);
// The same without the tab: general category Z, U+000A to U+000D and U+0085.
bool isSeparatorOrLineBreak(char32_t c);
// U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isLineBreak(char32_t c);
// Myanmar script: U+1000 to U+109F and Myanmar Extended-A, U+AA60 to U+AA7F.
bool isMyanmarCodePoint(char32_t c);
// ICU's UNumericType (0: none, 1: decimal, 2: digit, 3: numeric).
int numericType(char32_t c);
// ICU's UCharCategory value.
int generalCategory(char32_t c);
bool hasBinaryProperty(char32_t c, int icuProperty);
std::vector<char32_t> codePoints(const QString& text);

// True when any code point of the text is Myanmar.
bool containsMyanmar(QStringView text);
// Empty, or only white space and line breaks (isSpaceOrLineBreak).
bool isBlank(const QString& text);
// Full Unicode lower-case mapping without locale rules.
QString lowerCase(const QString& text);

struct Range {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Range&) const = default;
};

// The words of a text cut at white space: each maximal run of user-perceived
// characters whose first code point is not White_Space, in text order and
// exactly as written (punctuation stays attached). No empty words.
QStringList wordsBetweenWhiteSpace(const QString& text);

// The words of a text as the locale-independent word break rules find them
// (runs of letters, marks or digits; punctuation and spaces are left out).
std::vector<Range> words(const QString& text);

// Counts words the way words() finds them (letters, marks or digits; spaces
// and punctuation are not words), reusing one break iterator and the counts
// of the pieces it has seen, so large histories are counted quickly. Not
// shared between threads.
class WordCounter {
public:
    WordCounter();
    ~WordCounter();
    WordCounter(const WordCounter&) = delete;
    WordCounter& operator=(const WordCounter&) = delete;

    qint64 count(QStringView text);

private:
    // At most this many pieces of at most this length are remembered.
    static constexpr size_t maxRememberedPieces = 20'000;
    static constexpr qsizetype maxRememberedPieceLength = 200;

    qint64 countRemembered(QStringView piece);
    qint64 countWithIterator(QStringView text);

    struct KnownPieces;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// An ICU regular expression (ICU syntax: \b, \w, \s and \p{...} as ICU
// defines them). Compile once, use many times; not shared between threads.
struct RegexOptions {
    bool caseInsensitive = false;
    bool multiline = false;
    bool dotAll = false;
};

class Regex {
public:
    using Options = RegexOptions;
    struct Match {
        Range range;
        std::vector<std::optional<Range>> groups; // group 1 upward
    };

    // nullopt when the pattern does not compile; errorOut gets the reason.
    static std::optional<Regex> compile(const QString& pattern, Options options = {},
                                        QString* errorOut = nullptr);
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    ~Regex();

    bool contains(const QString& text) const;
    bool matchesWhole(const QString& text) const;
    std::optional<Match> firstMatch(const QString& text, qsizetype from = 0) const;
    std::vector<Match> allMatches(const QString& text) const;
    // Replaces every match with the replacement exactly as given: "$" and "\"
    // have no special meaning.
    QString replaceLiteral(const QString& text, const QString& replacement) const;
    // Escapes text so that it matches itself literally.
    static QString escape(const QString& text);

private:
    struct Impl;
    explicit Regex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace olvarin::text
