/*
 * Formats, strictly parses and creates UUIDs; parsing checks the shape of the text before Qt
 * converts it.
 */
#include "Uuid.h"

namespace olvarin {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text.at(i);
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        // isxdigit is defined only for unsigned char values and EOF, so non-ASCII characters are
        // passed as 0, which is no hex digit.
        if (dashPlace ? c != u'-' : !isxdigit(c.unicode() < 128 ? c.unicode() : 0))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // fromString reports failure as the null UUID, so a null result counts only when the text
    // spells it out.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QUuid newUuid()
{
    return QUuid::createUuid();
}

} // namespace olvarin
