#include "CompactText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace olvarin {

namespace {
constexpr char16_t byteOrderMark = 0xFEFF;

// What one pass over a text finds: whether Latin-1 holds it, and its UTF-8
// length, or -1 when UTF-8 cannot hold it exactly.
struct Measure {
    bool latin1 = true;
    qsizetype utf8Bytes = 0;
};

Measure measure(QStringView text)
{
    if (text.startsWith(QChar(byteOrderMark)))
        return {false, -1};
    Measure found;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            found.utf8Bytes += 1;
            continue;
        }
        found.latin1 = found.latin1 && c < 0x100;
        if (c < 0x800) {
            found.utf8Bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            found.utf8Bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return {false, -1};
        } else {
            found.utf8Bytes += 3;
        }
    }
    return found;
}
} // namespace

CompactEncoding smallestExactEncoding(std::span<const QStringView> texts, std::span<qsizetype> lengths)
{
    bool latin1 = true;
    qsizetype utf16Units = 0;
    qsizetype utf8Bytes = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Measure found = measure(texts[i]);
        utf16Units += texts[i].size();
        latin1 = latin1 && found.latin1;
        utf8Bytes = utf8Bytes < 0 || found.utf8Bytes < 0 ? -1 : utf8Bytes + found.utf8Bytes;
        lengths[i] = found.utf8Bytes;
    }
    const CompactEncoding encoding = latin1                                         ? CompactEncoding::latin1
                                     : utf8Bytes >= 0 && utf8Bytes < 2 * utf16Units ? CompactEncoding::utf8
                                                                                    : CompactEncoding::utf16;
    if (encoding != CompactEncoding::utf8) {
        for (size_t i = 0; i < texts.size(); ++i)
            lengths[i] = texts[i].size();
    }
    return encoding;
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
            const QChar* end =
                decoder.appendToBuffer(buffer.data(), QByteArrayView(view.data(), view.size()));
            buffer.resize(end - buffer.constData());
            return buffer;
        }
    });
}

} // namespace olvarin
