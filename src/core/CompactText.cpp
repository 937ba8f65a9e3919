/*
 * Finds the smallest encoding that holds a group of UTF-16 texts exactly, writes them in it and
 * reads them back. smallestExactEncoding measures each text once and gives the encoding and the
 * lengths, from which the caller can size the memory that encodeText fills. A CompactTextView over
 * that memory is then read through utf16, on which toString and the comparison of differently held
 * texts rest. The byte table is defined once, and both of its directions are derived from the same
 * constants, so they stay inverse.
 */
#include "CompactText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace olvarin {

namespace {
constexpr char16_t byteOrderMark = 0xFEFF;

// The byte table's characters after ASCII, from byte 0x80 on: the Myanmar
// characters up to U+1059, then these.
constexpr char16_t myanmarFirst = 0x1000;
constexpr char16_t myanmarEnd = 0x105A;
// A character's place here fixes its byte: the first, U+2018, is 0x80 + 90 = 0xDA and the last,
// U+00BB, is 0xFF.
constexpr std::array<char16_t, 38> tableMarksAndLetters{
    // Quotes, apostrophe, ellipsis, dashes, no-break space and the
    // zero-width space and (non-)joiners.
    0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x2013, 0x2014, 0x00A0, 0x200B, 0x200C, 0x200D,
    // à á â ä ç è é ê ë í î ï ñ ó ô ö ú ù û ü É
    0x00E0, 0x00E1, 0x00E2, 0x00E4, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00ED, 0x00EE, 0x00EF, 0x00F1,
    0x00F3, 0x00F4, 0x00F6, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x00C9,
    // ° £ € • « »
    0x00B0, 0x00A3, 0x20AC, 0x2022, 0x00AB, 0x00BB};
// 128 ASCII, 90 Myanmar and 38 further characters fill the 256 byte values, so unitOf needs no
// range check.
static_assert(0x80 + (myanmarEnd - myanmarFirst) + tableMarksAndLetters.size() == 256);

constexpr std::array<char16_t, 256> byteTableUnits = [] {
    std::array<char16_t, 256> units{};
    size_t byte = 0;
    for (; byte < 0x80; ++byte)
        units[byte] = char16_t(byte);
    for (char16_t c = myanmarFirst; c < myanmarEnd; ++c)
        units[byte++] = c;
    for (char16_t c : tableMarksAndLetters)
        units[byte++] = c;
    return units;
}();

// What one pass over a text finds: whether Latin-1 and the byte table hold
// it, and its UTF-8 length, or -1 when UTF-8 cannot hold it exactly.
struct Measure {
    bool latin1 = true;
    bool byteTable = true;
    qsizetype utf8Bytes = 0;
};

Measure measure(QStringView text)
{
    // The result leaves only UTF-16 for the whole group this text is measured with.
    if (text.startsWith(QChar(byteOrderMark)))
        return {false, false, -1};
    Measure found;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            found.utf8Bytes += 1;
            continue;
        }
        // Once false, a flag stays false, and byteOf is no longer called. Neither flag implies the
        // other: U+00A9 is in Latin-1 but not in the table, U+2019 the other way round.
        found.latin1 = found.latin1 && c < 0x100;
        found.byteTable = found.byteTable && ByteTableView::byteOf(c).has_value();
        if (c < 0x800) {
            found.utf8Bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            // A pair is two units but one character of four bytes, so its low half is skipped here
            // and cannot be taken for a lone surrogate.
            found.utf8Bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return {false, false, -1};
        } else {
            found.utf8Bytes += 3;
        }
    }
    return found;
}
} // namespace

char16_t ByteTableView::unitOf(uchar byte)
{
    return byteTableUnits[byte];
}

std::optional<uchar> ByteTableView::byteOf(char16_t unit)
{
    if (unit < 0x80)
        return uchar(unit);
    if (unit >= myanmarFirst && unit < myanmarEnd)
        return uchar(0x80 + (unit - myanmarFirst));
    // U+2019 is found at index 1, which gives 0x80 + 90 + 1 = 0xDB.
    const auto found = std::find(tableMarksAndLetters.begin(), tableMarksAndLetters.end(), unit);
    if (found == tableMarksAndLetters.end())
        return std::nullopt;
    return uchar(0x80 + (myanmarEnd - myanmarFirst) + (found - tableMarksAndLetters.begin()));
}

QString CompactTextView::toString() const
{
    QString buffer;
    // A UTF-16 text leaves the buffer unused and is copied below, so the result does not depend on
    // the viewed memory.
    const QStringView text = utf16(*this, buffer);
    // Decoded, it is the buffer already.
    return text.constData() == buffer.constData() ? buffer : text.toString();
}

QAnyStringView CompactTextView::codeUnits() const
{
    if (m_encoding == CompactEncoding::utf16)
        return QStringView(reinterpret_cast<const char16_t*>(m_data), m_size);
    // UTF-8 and byte table texts are labelled Latin-1 too, which gives the edit code one unit per
    // byte without decoding.
    return QLatin1StringView(m_data, m_size);
}

bool operator==(CompactTextView a, CompactTextView b)
{
    // Each encoding writes a text one way only.
    if (a.encoding() == b.encoding())
        return a.size() == b.size() && std::equal(a.data(), a.data() + a.size_bytes(), b.data());
    // Both sides may need decoding, and a shared buffer would be overwritten by the second call.
    QString aBuffer;
    QString bBuffer;
    return utf16(a, aBuffer) == utf16(b, bBuffer);
}

// Needs room in lengths for every text. Without texts, or with empty ones only, the answer is
// Latin-1.
CompactEncoding smallestExactEncoding(std::span<const QStringView> texts, std::span<qsizetype> lengths)
{
    bool latin1 = true;
    bool byteTable = true;
    qsizetype utf16Units = 0;
    qsizetype utf8Bytes = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Measure found = measure(texts[i]);
        utf16Units += texts[i].size();
        latin1 = latin1 && found.latin1;
        byteTable = byteTable && found.byteTable;
        // One text that UTF-8 cannot hold makes the sum -1 for good, which rules UTF-8 out for
        // all.
        utf8Bytes = utf8Bytes < 0 || found.utf8Bytes < 0 ? -1 : utf8Bytes + found.utf8Bytes;
        lengths[i] = found.utf8Bytes;
    }
    // A text the byte table holds but Latin-1 does not has a character of
    // two or more bytes in UTF-8: the table's one byte a character is less.
    const CompactEncoding encoding = latin1      ? CompactEncoding::latin1
                                     : byteTable ? CompactEncoding::byteTable
                                     : utf8Bytes >= 0 && utf8Bytes < 2 * utf16Units ? CompactEncoding::utf8
                                                                                    : CompactEncoding::utf16;
    // The other encodings use one code unit per UTF-16 unit, so the UTF-8 lengths noted above are
    // replaced. UTF-8 must be strictly smaller to be chosen: ten characters of three bytes take 30
    // bytes against 20 and go to UTF-16.
    if (encoding != CompactEncoding::utf8) {
        for (size_t i = 0; i < texts.size(); ++i)
            lengths[i] = texts[i].size();
    }
    return encoding;
}

// The caller provides room for the whole encoded text; no terminating zero is added.
char* encodeText(QStringView text, CompactEncoding encoding, char* out)
{
    switch (encoding) {
    case CompactEncoding::latin1:
        // Keeps the low byte only, which is exact just for units below 0x100.
        return std::transform(text.begin(), text.end(), out, [](QChar c) { return char(c.unicode()); });
    case CompactEncoding::utf8: {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        return encoder.appendToBuffer(out, text);
    }
    case CompactEncoding::utf16:
        // An empty view may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.isEmpty())
            std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return out + text.size() * qsizetype(sizeof(char16_t));
    case CompactEncoding::byteTable:
        return std::transform(text.begin(), text.end(), out, [](QChar c) {
            const std::optional<uchar> byte = ByteTableView::byteOf(c.unicode());
            Q_ASSERT(byte);
            return char(*byte);
        });
    }
    Q_UNREACHABLE();
}

// The result is valid only while the viewed memory lives and buffer is left unchanged.
QStringView utf16(CompactTextView text, QString& buffer)
{
    return text.visit([&buffer](auto view) -> QStringView {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            return view;
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            buffer.resize(view.size());
            // Through uchar, as a signed char would turn 0xE9 into a negative number instead of
            // U+00E9.
            std::transform(view.begin(), view.end(), buffer.begin(), [](char c) { return QChar(uchar(c)); });
            return buffer;
        } else if constexpr (std::is_same_v<View, ByteTableView>) {
            buffer.resize(view.size());
            std::transform(view.bytes(), view.bytes() + view.size(), buffer.begin(),
                           [](uchar byte) { return QChar(ByteTableView::unitOf(byte)); });
            return buffer;
        } else {
            // ConvertInitialBom keeps a leading U+FEFF as a character, where the default would
            // drop it.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                             QStringConverter::Flag::ConvertInitialBom);
            // The space asked for is an upper bound, cut below to what was decoded.
            buffer.resize(decoder.requiredSpace(view.size()));
            const QChar* end =
                decoder.appendToBuffer(buffer.data(), QByteArrayView(view.data(), view.size()));
            buffer.resize(end - buffer.constData());
            return buffer;
        }
    });
}

} // namespace olvarin
