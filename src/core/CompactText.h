#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <optional>
#include <span>

namespace olvarin {

// Texts held in the fewest bytes that read back exactly: Latin-1 when every
// character fits in one byte, else the byte table (below) when every
// character is in it, else UTF-8 when it is smaller than UTF-16, else
// UTF-16. A long history's texts, mostly Latin or Latin beside Burmese, take
// about half the memory of UTF-16.
enum class CompactEncoding : quint8 { latin1, utf8, utf16, byteTable };

// One byte per character of a fixed table, for English dictated beside
// Burmese, which UTF-8 holds in 2 to 3 bytes a character: ASCII as itself,
// then the Myanmar characters of Burmese and of Pali and Sanskrit written in
// it (U+1000 to U+1059), the typographic quotes, dashes, ellipsis and spaces
// a recogniser writes, the accented letters of words English borrows (café,
// naïve) and a few signs (° £ €). The table is fixed in code: only texts in
// memory use it, nothing stored does.
class ByteTableView {
public:
    ByteTableView(const char* data, qsizetype size)
        : m_bytes(reinterpret_cast<const uchar*>(data)), m_size(size)
    {
    }
    const uchar* bytes() const { return m_bytes; }
    qsizetype size() const { return m_size; }

    // The UTF-16 code unit of a byte.
    static char16_t unitOf(uchar byte);
    // The byte of a UTF-16 code unit, or none when the table lacks it.
    static std::optional<uchar> byteOf(char16_t unit);

private:
    const uchar* m_bytes;
    qsizetype m_size;
};

// A text as held in one of the compact encodings. Converts from Qt's views
// of UTF-16, Latin-1 and UTF-8 texts.
class CompactTextView {
public:
    CompactTextView() = default;
    CompactTextView(const char* data, qsizetype size, CompactEncoding encoding)
        : m_data(data), m_size(size), m_encoding(encoding)
    {
    }
    CompactTextView(QStringView text)
        : CompactTextView(reinterpret_cast<const char*>(text.utf16()), text.size(), CompactEncoding::utf16)
    {
    }
    CompactTextView(const QString& text) : CompactTextView(QStringView(text)) {}
    CompactTextView(QLatin1StringView text)
        : CompactTextView(text.data(), text.size(), CompactEncoding::latin1)
    {
    }
    CompactTextView(QUtf8StringView text) : CompactTextView(text.data(), text.size(), CompactEncoding::utf8)
    {
    }

    CompactEncoding encoding() const { return m_encoding; }
    // Size in code units of the encoding.
    qsizetype size() const { return m_size; }
    qsizetype size_bytes() const { return m_encoding == CompactEncoding::utf16 ? 2 * m_size : m_size; }
    bool isEmpty() const { return m_size == 0; }
    const char* data() const { return m_data; }
    QString toString() const;
    // The code units as held, whatever they mean, for work on units
    // instead of characters (CompactEdit.h): one-byte units as Latin-1.
    QAnyStringView codeUnits() const;

    // Calls visitor with the text as a QLatin1StringView, QUtf8StringView,
    // QStringView or ByteTableView.
    template <typename Visitor> decltype(auto) visit(Visitor&& visitor) const
    {
        switch (m_encoding) {
        case CompactEncoding::latin1:
            return visitor(QLatin1StringView(m_data, m_size));
        case CompactEncoding::utf8:
            return visitor(QUtf8StringView(m_data, m_size));
        case CompactEncoding::utf16:
            return visitor(QStringView(reinterpret_cast<const char16_t*>(m_data), m_size));
        case CompactEncoding::byteTable:
            return visitor(ByteTableView(m_data, m_size));
        }
        Q_UNREACHABLE();
    }

    // The same UTF-16 code units, however each is held.
    friend bool operator==(CompactTextView a, CompactTextView b);

private:
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    CompactEncoding m_encoding = CompactEncoding::utf16;
};

// The smallest encoding that holds all these texts exactly, with each
// text's length in code units of that encoding written to lengths (one per
// text). UTF-8 is left out for a lone surrogate, which it cannot hold, and
// for a text that begins with U+FEFF, which Qt's UTF-8 decoding
// (QAnyStringView::toString) drops.
CompactEncoding smallestExactEncoding(std::span<const QStringView> texts, std::span<qsizetype> lengths);
// Writes the text at out in the encoding, which must hold it; returns the
// end of what it wrote.
char* encodeText(QStringView text, CompactEncoding encoding, char* out);

// The text in UTF-16: a view of it when it is UTF-16, otherwise of it
// decoded into buffer, whose memory is reused from call to call.
QStringView utf16(CompactTextView text, QString& buffer);

} // namespace olvarin
