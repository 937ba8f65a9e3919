#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace olvarin::unicode {

// Myanmar script: U+1000 to U+109F and Myanmar Extended-A, U+AA60 to U+AA7F.
bool isMyanmarCodePoint(char32_t c);
// True when any code point of the text is Myanmar.
bool containsMyanmar(QStringView text);

// White space or a line break: general category Z, U+0009 to U+000D, U+0085.
bool isSpaceOrLineBreak(char32_t c);
// Empty, or only white space and line breaks.
bool isBlank(const QString& text);

// Full Unicode lower-case mapping without locale rules.
QString lowerCase(const QString& text);

// Counts words the way text::words() finds them (letters, marks or digits;
// spaces and punctuation are not words), reusing one break iterator and the
// counts of the pieces it has seen, so large histories are counted quickly.
// Not shared between threads.
class WordCounter {
public:
    WordCounter();
    ~WordCounter();
    WordCounter(const WordCounter&) = delete;
    WordCounter& operator=(const WordCounter&) = delete;

    qint64 count(const QString& text);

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

} // namespace olvarin::unicode
