#include "CompactText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace olvarin {

namespace {
constexpr char16_t byteOrderMark = 0xFEFF;

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The UTF-8 length of the text, or -1 when UTF-8 cannot hold it exactly.
qsizetype exactUtf8Length(QStringView text)
{
    if (text.startsWith(QChar(byteOrderMark)))
        return -1;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return -1;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}
} // namespace

CompactEncoding smallestExactEncoding(std::span<const QStringView> texts)
{
    bool latin1 = true;
    qsizetype utf16Units = 0;
    qsizetype utf8Bytes = 0;
    for (const QStringView text : texts) {
        utf16Units += text.size();
        latin1 = latin1 && isLatin1(text);
        if (utf8Bytes >= 0) {
            const qsizetype bytes = exactUtf8Length(text);
            utf8Bytes = bytes < 0 ? -1 : utf8Bytes + bytes;
        }
    }
    if (latin1)
        return CompactEncoding::latin1;
    if (utf8Bytes >= 0 && utf8Bytes < 2 * utf16Units)
        return CompactEncoding::utf8;
    return CompactEncoding::utf16;
}

qsizetype encodedLength(QStringView text, CompactEncoding encoding)
{
    return encoding == CompactEncoding::utf8 ? exactUtf8Length(text) : text.size();
}

char* encodeText(QStringView text, CompactEncoding encoding, char* out)
{
    switch (encoding) {
    case CompactEncoding::latin1:
        return std::transform(text.begin(), text.end(), out, [](QChar c) { return char(c.unicode()); });
    case CompactEncoding::utf8: {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        return encoder.appendToBuffer(out, text);
    }
    case CompactEncoding::utf16:
        if (!text.isEmpty())
            std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return out + text.size() * qsizetype(sizeof(char16_t));
    }
    Q_UNREACHABLE();
}

QAnyStringView encodedText(const char* data, qsizetype length, CompactEncoding encoding)
{
    switch (encoding) {
    case CompactEncoding::latin1:
        return QLatin1StringView(data, length);
    case CompactEncoding::utf8:
        return QUtf8StringView(data, length);
    case CompactEncoding::utf16:
        return QStringView(reinterpret_cast<const char16_t*>(data), length);
    }
    Q_UNREACHABLE();
}

QStringView utf16(QAnyStringView text, QString& buffer)
{
    return text.visit([&buffer](auto view) -> QStringView {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            return view;
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            buffer.resize(view.size());
            std::transform(view.begin(), view.end(), buffer.begin(), [](char c) { return QChar(uchar(c)); });
            return buffer;
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                             QStringConverter::Flag::ConvertInitialBom);
            buffer.resize(decoder.requiredSpace(view.size()));
            const QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(view.data(), view.size()));
            buffer.resize(end - buffer.constData());
            return buffer;
        }
    });
}

} // namespace olvarin
