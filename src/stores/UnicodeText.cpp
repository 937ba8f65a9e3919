#include "UnicodeText.h"

#include <QList>
#include <algorithm>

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

struct WordCounter::Impl {
    std::unique_ptr<icu::BreakIterator> iterator;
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

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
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

// A piece that starts with a character the rules attach to what precedes it.
bool attachesToPrevious(char32_t c)
{
    const int wordBreak = u_getIntPropertyValue(UChar32(c), UCHAR_WORD_BREAK);
    return wordBreak == U_WB_EXTEND || wordBreak == U_WB_FORMAT || wordBreak == U_WB_ZWJ;
}

} // namespace

qint64 WordCounter::count(const QString& text)
{
    // Words never span a space. Plain ASCII pieces between spaces (most of a
    // history) are counted by hand; the stretch from the first other piece to
    // the last goes through the break iterator in one call.
    const auto plain = [](QChar c) { return c.unicode() < 0x80 && c.unicode() != u'_'; };
    qsizetype otherStart = -1;
    qsizetype otherEnd = -1;
    qint64 words = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            end = text.size();
        const QStringView piece = QStringView(text).mid(start, end - start);
        if (std::all_of(piece.begin(), piece.end(), plain)) {
            if (otherStart < 0)
                words += countAsciiWords(piece);
        } else {
            if (otherStart < 0)
                otherStart = start;
            otherEnd = end;
        }
        start = end + 1;
    }
    if (otherStart < 0)
        return words;
    // A stretch that begins with a mark belongs to the space before it: the
    // whole text goes through the iterator.
    if (attachesToPrevious(QStringView(text).mid(otherStart).toUcs4().value(0)))
        return countWithIterator(text);
    words += countWithIterator(QStringView(text).mid(otherStart, otherEnd - otherStart));
    for (qsizetype start = otherEnd + 1; start < text.size();) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            end = text.size();
        words += countAsciiWords(QStringView(text).mid(start, end - start));
        start = end + 1;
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
