#pragma once

#include <QString>
#include <QStringList>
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

// Code point properties.
bool isAlphabetic(char32_t c);
bool isWhiteSpace(char32_t c);
// ICU's UNumericType (0: none, 1: decimal, 2: digit, 3: numeric).
int numericType(char32_t c);
// ICU's UCharCategory value.
int generalCategory(char32_t c);
bool hasBinaryProperty(char32_t c, int icuProperty);
std::vector<char32_t> codePoints(const QString& text);

struct Range {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Range&) const = default;
};

// The words of a text as the locale-independent word break rules find them
// (runs of letters, marks or digits; punctuation and spaces are left out).
std::vector<Range> words(const QString& text);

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
