#include "TextContainment.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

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

// The fold of an ASCII character: its lower case.
char16_t foldOfAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QString TextContainment::foldByIcu(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status))
        decomposed = source;
    decomposed.foldCase(U_FOLD_CASE_DEFAULT);
    QString folded;
    folded.reserve(decomposed.length());
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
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

namespace {
// How one character folds when its neighbours cannot change it: its form
// and the combining class of the character its decomposition begins with.
struct CharacterFold {
    std::array<char16_t, 3> form{};
    quint8 length = 0;
    quint8 combiningClass = 0;
    bool byTable = false;
};

// The blocks whose characters fold by table: Latin with its extensions,
// Myanmar, and general punctuation (typographic quotes and dashes).
struct TableBlock {
    char16_t first;
    char16_t end;
};
constexpr std::array<TableBlock, 4> tableBlocks{
    {{0x0000, 0x0250}, {0x1000, 0x10A0}, {0x2000, 0x2070}, {0xAA60, 0xAA80}}};

CharacterFold foldOfCharacter(char16_t c)
{
    CharacterFold result;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return result;
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(UChar(c)), status);
    if (U_FAILURE(status) || decomposed.isEmpty())
        return result;
    // Only the first character of the decomposition may stay: the marks
    // after it are dropped, so reordering them with a neighbour's marks
    // changes nothing.
    for (int32_t i = decomposed.moveIndex32(0, 1); i < decomposed.length();) {
        const UChar32 mark = decomposed.char32At(i);
        if (!isDroppedMark(mark))
            return result;
        i += U16_LENGTH(mark);
    }
    const QString form = TextContainment::foldByIcu(QString(QChar(c)));
    if (form.size() > qsizetype(result.form.size()))
        return result;
    for (qsizetype i = 0; i < form.size(); ++i)
        result.form[size_t(i)] = form[i].unicode();
    result.length = quint8(form.size());
    result.combiningClass = u_getCombiningClass(decomposed.char32At(0));
    result.byTable = true;
    return result;
}

const CharacterFold* tableFold(char16_t c)
{
    static const std::vector<std::vector<CharacterFold>> table = [] {
        std::vector<std::vector<CharacterFold>> made;
        for (const TableBlock& block : tableBlocks) {
            std::vector<CharacterFold>& folds = made.emplace_back();
            for (char16_t each = block.first; each < block.end; ++each)
                folds.push_back(foldOfCharacter(each));
        }
        return made;
    }();
    for (size_t b = 0; b < tableBlocks.size(); ++b) {
        if (c >= tableBlocks[b].first && c < tableBlocks[b].end) {
            const CharacterFold& fold = table[b][c - tableBlocks[b].first];
            return fold.byTable ? &fold : nullptr;
        }
    }
    return nullptr;
}
} // namespace

namespace {
// Calls take(c) with each UTF-16 code unit of the text while it returns
// true, decoding Latin-1, the byte table and UTF-8 on the way instead of
// into a copy: a character beyond the Basic Multilingual Plane, which the
// table never folds, ends the UTF-8 walk as a surrogate ends the UTF-16 one.
template <typename Take> bool eachCodeUnit(CompactTextView text, Take&& take)
{
    return text.visit([&take](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            return std::all_of(view.begin(), view.end(), [&take](QChar c) { return take(c.unicode()); });
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            return std::all_of(view.begin(), view.end(),
                               [&take](char c) { return take(char16_t(uchar(c))); });
        } else if constexpr (std::is_same_v<View, ByteTableView>) {
            return std::all_of(view.bytes(), view.bytes() + view.size(),
                               [&take](uchar byte) { return take(ByteTableView::unitOf(byte)); });
        } else {
            const auto* bytes = reinterpret_cast<const uchar*>(view.data());
            const qsizetype size = view.size();
            for (qsizetype i = 0; i < size;) {
                const uchar lead = bytes[i];
                char16_t c = 0;
                if (lead < 0x80) {
                    c = lead;
                    i += 1;
                } else if ((lead & 0xE0) == 0xC0 && i + 1 < size) {
                    c = char16_t(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
                    i += 2;
                } else if ((lead & 0xF0) == 0xE0 && i + 2 < size) {
                    c = char16_t(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                 (bytes[i + 2] & 0x3F));
                    i += 3;
                } else {
                    return false;
                }
                if (!take(c))
                    return false;
            }
            return true;
        }
    });
}
} // namespace

bool TextContainment::foldByTable(CompactTextView text, QString& into)
{
    // A UTF-8 text has at least as many bytes as UTF-16 code units, and a
    // code unit folds to at most three.
    into.resize(text.size() * 3);
    char16_t* out = reinterpret_cast<char16_t*>(into.data());
    qsizetype written = 0;
    // Decomposition puts the marks of a run of combining characters in the
    // order of their classes; a text whose kept marks are out of that order
    // is left to ICU.
    quint8 lastClass = 0;
    const bool folded = eachCodeUnit(text, [&](char16_t c) {
        if (c < 0x80) {
            out[written++] = foldOfAscii(c);
            lastClass = 0;
            return true;
        }
        const CharacterFold* fold = tableFold(c);
        if (!fold)
            return false;
        if (fold->combiningClass != 0 && fold->combiningClass < lastClass)
            return false;
        lastClass = fold->combiningClass;
        for (quint8 i = 0; i < fold->length; ++i)
            out[written++] = fold->form[i];
        return true;
    });
    if (!folded)
        return false;
    into.resize(written);
    return true;
}

namespace {
// How each byte of an encoding of one byte a character folds by table:
// `unit`, the one code unit it folds to, and in `checks` what foldByTable()
// asks of it. A byte that does not fold to one code unit, or that the
// table leaves to ICU, has `notSingle`. A mark has its class's rank among
// the encoding's classes as one bit (bits 0–7) and the ranks above it as
// bits 8–15, so that a mark after one of a higher class, out of the order
// decomposition puts them in, shows as (checks >> 8) & the previous rank.
struct ByteFolds {
    static constexpr quint32 notSingle = 1u << 16;
    static constexpr quint32 rankBits = 0xFF;
    std::array<char16_t, 256> unit{};
    std::array<quint32, 256> checks{};
};

template <typename UnitOf> ByteFolds makeByteFolds(UnitOf unitOf)
{
    ByteFolds folds;
    std::array<quint8, 256> classes{};
    for (size_t byte = 0; byte < 256; ++byte) {
        const char16_t c = unitOf(uchar(byte));
        if (c < 0x80) {
            folds.unit[byte] = foldOfAscii(c);
        } else if (const CharacterFold* fold = tableFold(c); fold && fold->length == 1) {
            folds.unit[byte] = fold->form[0];
            classes[byte] = fold->combiningClass;
        } else {
            folds.checks[byte] = ByteFolds::notSingle;
        }
    }
    std::vector<quint8> ranked;
    for (size_t byte = 0; byte < 256; ++byte) {
        if (classes[byte] != 0 && !(folds.checks[byte] & ByteFolds::notSingle))
            ranked.push_back(classes[byte]);
    }
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    for (size_t byte = 0; byte < 256; ++byte) {
        if (classes[byte] == 0 || (folds.checks[byte] & ByteFolds::notSingle))
            continue;
        const auto rank =
            size_t(std::lower_bound(ranked.begin(), ranked.end(), classes[byte]) - ranked.begin());
        // Beyond eight classes a mark is left to the other ways of folding.
        if (rank >= 8)
            folds.checks[byte] = ByteFolds::notSingle;
        else
            folds.checks[byte] =
                (1u << rank) | (((ByteFolds::rankBits << (rank + 1)) & ByteFolds::rankBits) << 8);
    }
    return folds;
}

const ByteFolds& latin1Folds()
{
    static const ByteFolds folds = makeByteFolds([](uchar byte) { return char16_t(byte); });
    return folds;
}

const ByteFolds& byteTableFolds()
{
    static const ByteFolds folds = makeByteFolds(&ByteTableView::unitOf);
    return folds;
}

// Whether the folded query is in the bytes' fold, by shift-and: bit i of
// `reached` says the query's first i + 1 code units end at this byte. A
// text that foldByTable() would not fold one code unit a character is left
// to the caller.
std::optional<bool> findInBytes(const uchar* bytes, qsizetype size, const ByteFolds& folds,
                                const std::array<quint64, 256>& queryPositions, qsizetype queryLength)
{
    quint64 reached = 0;
    quint64 everReached = 0;
    quint32 failed = 0;
    quint32 previousRank = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = bytes[i];
        reached = ((reached << 1) | 1) & queryPositions[byte];
        everReached |= reached;
        const quint32 checks = folds.checks[byte];
        failed |= ((checks >> 8) & previousRank) | (checks & ByteFolds::notSingle);
        previousRank = checks & ByteFolds::rankBits;
    }
    if (failed)
        return std::nullopt;
    return (everReached >> (queryLength - 1)) & 1;
}
} // namespace

TextContainment::TextContainment(const QString& query) : m_query(fold(query))
{
    if (m_query.isEmpty() || m_query.size() > 64)
        return;
    auto positions = std::make_shared<BytePositions>();
    const auto markPositions = [this](const ByteFolds& folds, std::array<quint64, 256>& into) {
        for (size_t byte = 0; byte < 256; ++byte) {
            for (qsizetype i = 0; !(folds.checks[byte] & ByteFolds::notSingle) && i < m_query.size(); ++i) {
                if (m_query[i].unicode() == folds.unit[byte])
                    into[byte] |= quint64(1) << i;
            }
        }
    };
    markPositions(latin1Folds(), positions->latin1);
    markPositions(byteTableFolds(), positions->byteTable);
    m_bytePositions = std::move(positions);
}

std::optional<bool> TextContainment::isInByteText(CompactTextView text) const
{
    if (!m_bytePositions)
        return std::nullopt;
    return text.visit([this](auto view) -> std::optional<bool> {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            return findInBytes(reinterpret_cast<const uchar*>(view.data()), view.size(), latin1Folds(),
                               m_bytePositions->latin1, m_query.size());
        } else if constexpr (std::is_same_v<View, ByteTableView>) {
            return findInBytes(view.bytes(), view.size(), byteTableFolds(), m_bytePositions->byteTable,
                               m_query.size());
        } else {
            return std::nullopt;
        }
    });
}

QString TextContainment::fold(const QString& text)
{
    QString folded;
    if (foldByTable(text, folded))
        return folded;
    return TextContainment::foldByIcu(text);
}

bool TextContainment::isIn(const QString& text) const
{
    return m_query.isEmpty() || fold(text).contains(m_query);
}

} // namespace olvarin::pages
