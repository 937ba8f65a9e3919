#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <span>

namespace olvarin {

// Texts held in the fewest bytes that read back exactly: Latin-1 when every
// character fits in one byte, else UTF-8 when it is smaller than UTF-16,
// else UTF-16. A long history's texts, mostly Latin, take about half the
// memory of UTF-16.
enum class CompactEncoding : quint8 { latin1, utf8, utf16 };

// The smallest encoding that holds all these texts exactly, with each
// text's length in code units of that encoding written to lengths (one per
// text). UTF-8 is left out for a lone surrogate, which it cannot hold, and
// for a text that begins with U+FEFF, which Qt's UTF-8 decoding
// (QAnyStringView::toString) drops.
CompactEncoding smallestExactEncoding(std::span<const QStringView> texts, std::span<qsizetype> lengths);
// Writes the text at out in the encoding; returns the end of what it wrote.
char* encodeText(QStringView text, CompactEncoding encoding, char* out);
// The text of that many code units at data.
QAnyStringView encodedText(const char* data, qsizetype length, CompactEncoding encoding);

// The text in UTF-16: a view of it when it is UTF-16, otherwise of it
// decoded into buffer, whose memory is reused from call to call.
QStringView utf16(QAnyStringView text, QString& buffer);

} // namespace olvarin
