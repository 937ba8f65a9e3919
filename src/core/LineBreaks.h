#pragma once

#include <QStringView>
#include <vector>

namespace olvarin::text {

// Where a line may end, as ICU's line breaker finds it: UAX #14 with ICU's
// dictionaries, so Burmese breaks only between words and syllables, never
// inside one. Offsets are UTF-16 code units; each is a position a new line may
// start at (0 < offset <= text length, the end included when the text is not
// empty), in increasing order.
std::vector<qsizetype> lineBreaks(QStringView text);

// True when a line may start at `offset` (0 and the text's end always may).
bool isLineBreak(QStringView text, qsizetype offset);

// Display line breaking: while on, every text Qt lays out in this process
// (Qt Quick's Text and TextEdit, QTextLayout, QTextDocument) breaks a text
// that holds Myanmar only where lineBreaks() allows. Qt 6.4's own breaker
// allows a break before almost every Myanmar code point, which splits
// syllables. The characters of the text are never changed, so selecting,
// copying and saving see exactly what was laid out. On from the first call
// with true; texts already laid out keep their lines until laid out again.
void setDisplayLineBreaking(bool on);
bool displayLineBreaking();

} // namespace olvarin::text
