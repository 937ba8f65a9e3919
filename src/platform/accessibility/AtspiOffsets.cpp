/*
 * Walks the text from its start, stepping over whole surrogate pairs.
 */
#include "AtspiOffsets.h"

namespace olvarin::atspi {

qint64 utf16Offset(const QString& text, qint64 characterOffset)
{
    qint64 index = 0;
    for (qint64 character = 0; character < characterOffset && index < text.size(); ++character) {
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size() &&
                          text.at(index + 1).isLowSurrogate();
        // In "a😀b", offset 2 advances 1, then 2 units, giving 3.
        index += pair ? 2 : 1;
    }
    return index;
}

} // namespace olvarin::atspi
