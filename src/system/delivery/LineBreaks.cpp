/*
 * Checks the last code unit first, so text without a trailing line break is returned without being
 * split into graphemes.
 */
#include "LineBreaks.h"

#include "core/Text.h"

namespace olvarin {

QString droppingTrailingLineBreaks(const QString& text)
{
    if (text.isEmpty() || !text::isLineBreak(text.back().unicode()))
        return text;
    QStringList characters = text::graphemes(text);
    while (!characters.isEmpty() && text::isLineBreak(characters.constLast().front().unicode()))
        characters.removeLast();
    return characters.join(QString());
}

} // namespace olvarin
