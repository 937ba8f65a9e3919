#include "UnicodeText.h"

#include <QList>
#include <algorithm>
#include <unordered_map>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace olvarin::unicode {

bool isMyanmarCodePoint(char32_t c)
{
    return (c >= 0x1000 && c <= 0x109F) || (c >= 0xAA60 && c <= 0xAA7F);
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

bool isSpaceOrLineBreak(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const int category = u_charType(UChar32(c));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

bool isBlank(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!isSpaceOrLineBreak(c))
            return false;
    }
    return true;
}

QString lowerCase(const QString& text)
{
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    value.toLower(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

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
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'@'; }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Words of a piece of ASCII text without spaces or underscores, by the word
// break rules: letters and digits join, and a letter-letter or digit-digit
// pair also joins across one of the separators those rules allow.
qint64 countAsciiWords(QStringView piece)
{
    const qsizetype n = piece.size();
    const auto at = [&](qsizetype i) { return piece[i].unicode(); };
    const auto alnum = [](char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c); };
    qint64 words = 0;
    qsizetype i = 0;
    while (i < n) {
        if (!alnum(at(i))) {
            ++i;
            continue;
        }
        ++words;
        qsizetype j = i;
        while (true) {
            while (j < n && alnum(at(j)))
                ++j;
            if (j + 1 >= n || !alnum(at(j + 1)))
                break;
            const char16_t before = at(j - 1);
            const char16_t separator = at(j);
            const char16_t after = at(j + 1);
            const bool letters = isAsciiLetter(before) && isAsciiLetter(after)
                && (separator == u'.' || separator == u'\'');
            const bool digits = isAsciiDigit(before) && isAsciiDigit(after)
                && (separator == u'.' || separator == u'\'' || separator == u',' || separator == u';');
            if (!letters && !digits)
                break;
            ++j;
        }
        i = j;
    }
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
    return wordBreak != U_WB_EXTEND && wordBreak != U_WB_FORMAT && wordBreak != U_WB_ZWJ
        && wordBreak != U_WB_WSEGSPACE;
}

} // namespace

qint64 WordCounter::count(const QString& text)
{
    // The text is cut just after spaces where the word break rules always
    // break and start afresh, so its words are the words of its pieces.
    // Plain ASCII pieces (most of a history) are counted by hand; the others
    // go through the break iterator once and are remembered, since the same
    // words come back in text after text.
    const QStringView all(text);
    qint64 words = 0;
    qsizetype start = 0;
    bool plain = true;
    const auto countUpTo = [&](qsizetype end) {
        QStringView piece = all.mid(start, end - start);
        // Trailing spaces are a segment of their own that holds no word.
        while (!piece.isEmpty() && piece.back() == u' ')
            piece.chop(1);
        words += plain ? countAsciiWords(piece) : countRemembered(piece);
        start = end;
        plain = true;
    };
    const char16_t* const characters = all.utf16();
    const qsizetype size = all.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = characters[i];
        if (c == u' ') {
            if (i + 1 < size && startsFreshSegment(all, i + 1))
                countUpTo(i + 1);
        } else if (c >= 0x80 || c == u'_') {
            plain = false;
        }
    }
    countUpTo(all.size());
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
    UText* source = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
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

} // namespace olvarin::unicode
