#include "Text.h"

#include <QList>
#include <unordered_map>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace olvarin::text {

struct WordCounter::KnownPieces {
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_map<QString, qint64, Hash, Equal> counts;
};

struct WordCounter::Impl {
    std::unique_ptr<icu::BreakIterator> iterator;
    KnownPieces knownPieces;
};

WordCounter::WordCounter() : m_impl(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_impl->iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        m_impl->iterator.reset();
}

WordCounter::~WordCounter() = default;

namespace {

// The rules count "@" as a letter, so that an e-mail address is one word.
// Written as comparisons that also hold for any other UTF-16 code unit, so
// that the compiler can count many characters at once.
inline bool isAsciiLetter(char16_t c)
{
    return char16_t((c | 0x20) - u'a') < 26 || c == u'@';
}
inline bool isAsciiDigit(char16_t c)
{
    return char16_t(c - u'0') < 10;
}

// True when c starts a word, after p and q before that (spaces before the
// text), by the word break rules as they apply to ASCII text without
// underscores: letters and digits join, and a letter-letter or digit-digit
// pair also joins across one of the separators allowed for it. Any other
// character separates.
inline bool startsAsciiWord(char16_t q, char16_t p, char16_t c)
{
    const bool letter = isAsciiLetter(c);
    const bool digit = isAsciiDigit(c);
    const bool afterWord = isAsciiLetter(p) | isAsciiDigit(p);
    const bool joinsLetters = (p == u'.') | (p == u'\'');
    const bool joinsDigits = joinsLetters | (p == u',') | (p == u';');
    const bool joined = (letter & isAsciiLetter(q) & joinsLetters) | (digit & isAsciiDigit(q) & joinsDigits);
    return (letter | digit) & !afterWord & !joined;
}

// Words of text[from, to) counted as plain ASCII. Without branches per
// character: word ends are as unpredictable as the text.
qint64 asciiWords(const char16_t* text, qsizetype from, qsizetype to)
{
    qint64 words = 0;
    if (from < to)
        words += startsAsciiWord(u' ', u' ', text[from]);
    if (from + 1 < to)
        words += startsAsciiWord(u' ', text[from], text[from + 1]);
    for (qsizetype i = from + 2; i < to; ++i)
        words += startsAsciiWord(text[i - 2], text[i - 1], text[i]);
    return words;
}

// True when a break before text[at] (just after a space) is certain and no
// character before it changes the words from there on: the character neither
// joins the run of spaces nor attaches to what precedes it.
inline bool startsFreshSegment(QStringView text, qsizetype at)
{
    const QChar first = text[at];
    if (first.unicode() < 0x80)
        return first != u' ';
    char32_t c = first.unicode();
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(first, text[at + 1]);
    const int wordBreak = u_getIntPropertyValue(UChar32(c), UCHAR_WORD_BREAK);
    return wordBreak != U_WB_EXTEND && wordBreak != U_WB_FORMAT && wordBreak != U_WB_ZWJ &&
           wordBreak != U_WB_WSEGSPACE;
}

// Where the text may be cut into pieces counted apart: just after a space,
// before a fresh segment.
bool isCut(QStringView text, qsizetype at)
{
    return at == 0 || at == text.size() || (text[at - 1] == u' ' && startsFreshSegment(text, at));
}

} // namespace

qint64 WordCounter::count(QStringView text)
{
    // The text can be cut just after spaces where the word break rules always
    // break and start afresh, so its words are the words of its pieces. All
    // of it is counted as plain ASCII first (most of a history is); then each
    // piece with another character (or an underscore) has its plain count
    // replaced by the break iterator's, remembered since the same words come
    // back in text after text.
    const QStringView all = text;
    const char16_t* const characters = all.utf16();
    const qsizetype size = all.size();
    qint64 words = asciiWords(characters, 0, size);
    for (qsizetype i = 0; i < size; ++i) {
        if (characters[i] < 0x80 && characters[i] != u'_')
            continue;
        qsizetype start = i;
        while (!isCut(all, start))
            --start;
        qsizetype end = i + 1;
        while (!isCut(all, end))
            ++end;
        QStringView piece = all.mid(start, end - start);
        words -= asciiWords(characters, start, end);
        // Trailing spaces are a segment of their own that holds no word.
        while (!piece.isEmpty() && piece.back() == u' ')
            piece.chop(1);
        words += countRemembered(piece);
        i = end - 1;
    }
    return words;
}

qint64 WordCounter::countRemembered(QStringView piece)
{
    auto& known = m_impl->knownPieces.counts;
    if (const auto it = known.find(piece); it != known.end())
        return it->second;
    const qint64 words = countWithIterator(piece);
    if (piece.size() <= maxRememberedPieceLength) {
        if (known.size() >= maxRememberedPieces)
            known.clear();
        known.emplace(piece.toString(), words);
    }
    return words;
}

qint64 WordCounter::countWithIterator(QStringView text)
{
    icu::BreakIterator* iterator = m_impl->iterator.get();
    if (!iterator || text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Reads the text in place instead of copying it.
    UText* source =
        utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
    if (U_FAILURE(status))
        return 0;
    iterator->setText(source, status);
    qint64 words = 0;
    if (U_SUCCESS(status)) {
        iterator->first();
        while (iterator->next() != icu::BreakIterator::DONE) {
            if (iterator->getRuleStatus() != UBRK_WORD_NONE)
                ++words;
        }
    }
    // The iterator keeps its own shallow clone of the UText.
    utext_close(source);
    return words;
}

} // namespace olvarin::text
