/*
 * Brings text to a form in which case and the listed combining marks no longer count, then looks
 * for the folded query as a substring. isIn folds only the text it is given, since the query was
 * folded when the object was made.
 */
#include "TextContainment.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace olvarin::pages {

namespace {
bool isDroppedMark(UChar32 c)
{
    return (c >= 0x0300 && c <= 0x036F)     // Combining Diacritical Marks
           || (c >= 0x1AB0 && c <= 0x1AFF)  // Combining Diacritical Marks Extended
           || (c >= 0x1DC0 && c <= 0x1DFF)  // Combining Diacritical Marks Supplement
           || (c >= 0x20D0 && c <= 0x20FF)  // Combining Diacritical Marks for Symbols
           || (c >= 0xFE20 && c <= 0xFE2F); // Combining Half Marks
}

bool isPlainAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
} // namespace

QString TextContainment::fold(const QString& text)
{
    // ASCII folds to lower case and has nothing to decompose or drop.
    if (isPlainAscii(text))
        return text.toLower();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    // When ICU has no normalizer to give or fails, the text goes on undecomposed: case still
    // folds, but a precomposed "é" keeps its accent.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status))
        decomposed = source;
    decomposed.foldCase(U_FOLD_CASE_DEFAULT);
    QString folded;
    folded.reserve(decomposed.length());
    // "É" arrives here as "e" and U+0301; the mark is dropped and "e" remains.
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Code points above U+FFFF take two units, so the step passes both surrogates.
        i += U16_LENGTH(c);
        if (isDroppedMark(c))
            continue;
        if (QChar::requiresSurrogates(char32_t(c))) {
            folded.append(QChar(QChar::highSurrogate(char32_t(c))));
            folded.append(QChar(QChar::lowSurrogate(char32_t(c))));
        } else {
            folded.append(QChar(char16_t(c)));
        }
    }
    return folded;
}

bool TextContainment::isIn(const QString& text) const
{
    return m_query.isEmpty() || fold(text).contains(m_query);
}

} // namespace olvarin::pages
