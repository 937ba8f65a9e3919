#include "UnicodeText.h"

#include <QList>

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

qint64 WordCounter::count(const QString& text)
{
    icu::BreakIterator* iterator = m_impl->iterator.get();
    if (!iterator || text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Reads the QString's buffer in place instead of copying it.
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
