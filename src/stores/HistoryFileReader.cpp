#include "HistoryFileReader.h"

#include "VersionedArchive.h"

#include "core/Uuid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace olvarin {

namespace {

// The bytes leave the plainly well-formed subset: the general reader decides.
struct NotPlain {};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNonCharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// A JSON reader for the history's layout that builds entries as it goes:
// the document tree of a large history costs more than everything else.
class Reader {
public:
    Reader(const char* begin, const char* end) : m_at(begin), m_end(end) {}

    std::vector<TranscriptEntry> history()
    {
        std::optional<double> version;
        std::optional<std::vector<TranscriptEntry>> list;
        object([&](std::string_view name) {
            if (name == "version") {
                if (version)
                    throw NotPlain{};
                version = number();
            } else if (name == "entries") {
                if (list)
                    throw NotPlain{};
                list = entries();
            } else {
                skipValue(0);
            }
        });
        skipSpace();
        if (m_at != m_end || !version || !list || *version != archiveVersion)
            throw NotPlain{};
        return std::move(*list);
    }

private:
    // Nesting deeper than this inside an unknown member is left to the general reader.
    static constexpr int maxDepth = 32;
    // Number texts longer than this are left to the general reader.
    static constexpr qsizetype maxNumberLength = 40;

    std::vector<TranscriptEntry> entries()
    {
        std::vector<TranscriptEntry> list;
        expect('[');
        if (peek() == ']') {
            ++m_at;
            return list;
        }
        do
            list.push_back(entry());
        while (next(']'));
        return list;
    }

    // The texts are decoded into buffers the reader keeps: the entries'
    // blocks are then the only allocations left behind, side by side, and
    // the memory a long history takes is not scattered among freed pieces.
    TranscriptEntry entry()
    {
        QUuid id;
        ReferenceDate createdAt;
        std::optional<double> duration;
        bool hasOriginal = false;
        bool hasNote = false;
        unsigned seen = 0;
        const auto once = [&seen](unsigned member) {
            if (seen & member)
                throw NotPlain{};
            seen |= member;
        };
        object([&](std::string_view name) {
            if (name == "id") {
                once(1);
                string(m_scratch);
                const std::optional<QUuid> parsed = parseUuid(m_scratch);
                if (!parsed)
                    throw NotPlain{};
                id = *parsed;
            } else if (name == "createdAt") {
                once(2);
                createdAt = ReferenceDate{number()};
            } else if (name == "text") {
                once(4);
                string(m_text);
            } else if (name == "duration") {
                once(8);
                if (!null())
                    duration = number();
            } else if (name == "originalText") {
                once(16);
                hasOriginal = !null();
                if (hasOriginal)
                    string(m_original);
            } else if (name == "formattingNote") {
                once(32);
                hasNote = !null();
                if (hasNote)
                    string(m_note);
            } else {
                skipValue(0);
            }
        });
        if ((seen & 7) != 7)
            throw NotPlain{};
        return TranscriptEntry(id, createdAt, m_text, duration,
                               hasOriginal ? std::optional<QString>(m_original) : std::nullopt,
                               hasNote ? std::optional<QString>(m_note) : std::nullopt);
    }

    template <typename OnMember> void object(OnMember onMember)
    {
        expect('{');
        if (peek() == '}') {
            ++m_at;
            return;
        }
        do {
            const std::string_view name = key();
            expect(':');
            onMember(name);
        } while (next('}'));
    }

    void skipValue(int depth)
    {
        if (depth > maxDepth)
            throw NotPlain{};
        const char c = peek();
        if (c == '"') {
            string(m_scratch);
        } else if (c == '-' || isDigit(c)) {
            number();
        } else if (c == '{') {
            object([&](std::string_view) { skipValue(depth + 1); });
        } else if (c == '[') {
            ++m_at;
            if (peek() == ']') {
                ++m_at;
                return;
            }
            do
                skipValue(depth + 1);
            while (next(']'));
        } else if (!literal("null") && !literal("true") && !literal("false")) {
            throw NotPlain{};
        }
    }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    char peek()
    {
        skipSpace();
        if (m_at == m_end)
            throw NotPlain{};
        return *m_at;
    }

    void expect(char c)
    {
        if (peek() != c)
            throw NotPlain{};
        ++m_at;
    }

    // After a member or an item: true at a comma, false at the closing bracket.
    bool next(char closing)
    {
        const char c = peek();
        ++m_at;
        if (c == ',')
            return true;
        if (c != closing)
            throw NotPlain{};
        return false;
    }

    bool literal(std::string_view word)
    {
        skipSpace();
        if (m_end - m_at < qsizetype(word.size()) || std::memcmp(m_at, word.data(), word.size()) != 0)
            return false;
        m_at += word.size();
        return true;
    }

    bool null() { return literal("null"); }

    // A member name of printable ASCII without escapes.
    std::string_view key()
    {
        expect('"');
        const char* const start = m_at;
        while (m_at < m_end && *m_at != '"') {
            if (*m_at == '\\' || *m_at < 0x20 || static_cast<unsigned char>(*m_at) >= 0x80)
                throw NotPlain{};
            ++m_at;
        }
        if (m_at == m_end)
            throw NotPlain{};
        return std::string_view(start, size_t(m_at++ - start));
    }

    // A string value decoded into `into`, whose storage is reused.
    void string(QString& into)
    {
        expect('"');
        const char* const start = m_at;
        // The general reader drops a byte order mark written out at the
        // start of a string; the two readers give the same entries.
        if (m_end - m_at >= 3 && std::memcmp(m_at, "\xEF\xBB\xBF", 3) == 0)
            throw NotPlain{};
        while (m_at < m_end) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                decodeUtf8(into, start, m_at - start);
                ++m_at;
                return;
            }
            if (c == '\\')
                return escapedString(start, into);
            if (c < 0x20)
                throw NotPlain{};
            if (c < 0x80)
                ++m_at;
            else
                skipUtf8();
        }
        throw NotPlain{};
    }

    // Checked UTF-8 (skipUtf8, escapedCodePoint) decoded into storage that
    // is reused. Unlike Qt's decoders, it keeps a byte order mark at the
    // start: in a text it is a character.
    static void decodeUtf8(QString& into, const char* bytes, qsizetype length)
    {
        // UTF-16 never takes more units than UTF-8 takes bytes.
        into.resize(length);
        char16_t* const out = reinterpret_cast<char16_t*>(into.data());
        const auto* at = reinterpret_cast<const unsigned char*>(bytes);
        const auto* const end = at + length;
        qsizetype written = 0;
        while (at < end) {
            const char32_t lead = *at;
            if (lead < 0x80) {
                out[written++] = char16_t(lead);
                at += 1;
            } else if (lead < 0xE0) {
                out[written++] = char16_t(((lead & 0x1F) << 6) | (at[1] & 0x3F));
                at += 2;
            } else if (lead < 0xF0) {
                out[written++] = char16_t(((lead & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
                at += 3;
            } else {
                const char32_t c = ((lead & 0x07) << 18) | (char32_t(at[1] & 0x3F) << 12) |
                                   (char32_t(at[2] & 0x3F) << 6) | (at[3] & 0x3F);
                out[written++] = QChar::highSurrogate(c);
                out[written++] = QChar::lowSurrogate(c);
                at += 4;
            }
        }
        into.truncate(written);
    }

    // The rest of a string with escapes in it, decoded to UTF-8 first.
    void escapedString(const char* start, QString& into)
    {
        m_unescaped.clear();
        m_unescaped.append(start, m_at - start);
        while (m_at < m_end) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return decodeUtf8(into, m_unescaped.constData(), m_unescaped.size());
            }
            if (c < 0x20)
                throw NotPlain{};
            if (c >= 0x80) {
                const char* const from = m_at;
                skipUtf8();
                m_unescaped.append(from, m_at - from);
                continue;
            }
            if (c != '\\') {
                m_unescaped += char(c);
                ++m_at;
                continue;
            }
            if (m_end - m_at < 2)
                throw NotPlain{};
            const char escape = m_at[1];
            m_at += 2;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                m_unescaped += escape;
                break;
            case 'b':
                m_unescaped += '\b';
                break;
            case 'f':
                m_unescaped += '\f';
                break;
            case 'n':
                m_unescaped += '\n';
                break;
            case 'r':
                m_unescaped += '\r';
                break;
            case 't':
                m_unescaped += '\t';
                break;
            case 'u': {
                const char32_t codePoint = escapedCodePoint();
                appendUtf8(m_unescaped, codePoint);
                break;
            }
            default:
                throw NotPlain{};
            }
        }
        throw NotPlain{};
    }

    // Qt's conversions from UTF-32 drop a byte order mark; in a text it is a
    // character.
    static void appendUtf8(QByteArray& out, char32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    // After "\u": one code point, from a surrogate pair if it is one.
    char32_t escapedCodePoint()
    {
        char32_t c = hexQuad();
        if (c >= 0xDC00 && c <= 0xDFFF)
            throw NotPlain{};
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                throw NotPlain{};
            m_at += 2;
            const char32_t low = hexQuad();
            if (low < 0xDC00 || low > 0xDFFF)
                throw NotPlain{};
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        if (isNonCharacter(c))
            throw NotPlain{};
        return c;
    }

    char32_t hexQuad()
    {
        if (m_end - m_at < 4)
            throw NotPlain{};
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            const int digit = isDigit(c)               ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0)
                throw NotPlain{};
            value = value * 16 + char32_t(digit);
        }
        return value;
    }

    // One character of well-formed UTF-8: shortest form, no surrogate, no
    // noncharacter.
    void skipUtf8()
    {
        const auto* const bytes = reinterpret_cast<const unsigned char*>(m_at);
        const unsigned char lead = bytes[0];
        int length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            throw NotPlain{};
        }
        if (m_end - m_at < length)
            throw NotPlain{};
        for (int i = 1; i < length; ++i) {
            if ((bytes[i] & 0xC0) != 0x80)
                throw NotPlain{};
            c = (c << 6) | (bytes[i] & 0x3F);
        }
        constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isNonCharacter(c))
            throw NotPlain{};
        m_at += length;
    }

    // A number as strict JSON writes it. Whole numbers read the way the
    // general reader reads them (a 64-bit integer, then a double); others by
    // correct rounding, as long as the result is an ordinary double.
    double number()
    {
        skipSpace();
        const char* const start = m_at;
        const bool negative = m_at < m_end && *m_at == '-';
        if (negative)
            ++m_at;
        const char* const integer = m_at;
        if (m_at < m_end && *m_at == '0') {
            ++m_at;
        } else {
            if (m_at == m_end || !isDigit(*m_at))
                throw NotPlain{};
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
        }
        const char* const integerEnd = m_at;
        bool whole = true;
        bool nonZero = std::any_of(integer, integerEnd, [](char c) { return c != '0'; });
        if (m_at < m_end && *m_at == '.') {
            whole = false;
            const char* const fraction = ++m_at;
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
            if (m_at == fraction)
                throw NotPlain{};
            nonZero = nonZero || std::any_of(fraction, m_at, [](char c) { return c != '0'; });
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            whole = false;
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            const char* const exponent = m_at;
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
            if (m_at == exponent)
                throw NotPlain{};
        }
        // Negative zero is left to the general reader, which reads it as zero.
        if (m_at - start > maxNumberLength || (negative && !nonZero))
            throw NotPlain{};
        if (whole) {
            if (integerEnd - integer > 18)
                throw NotPlain{};
            qint64 value = 0;
            for (const char* digit = integer; digit < integerEnd; ++digit)
                value = value * 10 + (*digit - '0');
            return double(negative ? -value : value);
        }
        double value = 0;
        const auto result = std::from_chars(start, m_at, value);
        if (result.ec != std::errc() || result.ptr != m_at)
            throw NotPlain{};
        // Overflow, underflow and subnormal results are left to the general reader.
        if (nonZero && std::fpclassify(value) != FP_NORMAL)
            throw NotPlain{};
        return value;
    }

    const char* m_at;
    const char* const m_end;
    QByteArray m_unescaped;
    QString m_scratch;
    QString m_text;
    QString m_original;
    QString m_note;
};

} // namespace

std::optional<std::vector<TranscriptEntry>> readWellFormedHistory(const QByteArray& bytes)
{
    try {
        return Reader(bytes.constData(), bytes.constData() + bytes.size()).history();
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

} // namespace olvarin
