#pragma once

#include <QString>

namespace olvarin {

// The text without its trailing line breaks: while its last character
// (grapheme) begins with LF, VT, FF, CR, NEL, LS or PS it is removed; CR LF is
// one character.
QString droppingTrailingLineBreaks(const QString& text);

} // namespace olvarin
