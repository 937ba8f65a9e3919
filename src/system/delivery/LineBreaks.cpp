#include "LineBreaks.h"

#include "core/Text.h"

namespace olvarin {

namespace {
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
} // namespace

QString droppingTrailingLineBreaks(const QString& text)
{
    if (text.isEmpty() || !isLineBreak(text.back()))
        return text;
    QStringList characters = text::graphemes(text);
    while (!characters.isEmpty() && isLineBreak(characters.constLast().front()))
        characters.removeLast();
    return characters.join(QString());
}

} // namespace olvarin
