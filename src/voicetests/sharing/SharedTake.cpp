/*
 * Gives a take's kind its wire text and decides which backend ids may be stored and placed in a
 * URL path.
 */
#include "SharedTake.h"

#include <algorithm>

namespace olvarin {

QString rawValue(SharedTakeKind kind)
{
    return kind == SharedTakeKind::practice ? QStringLiteral("practice") : QStringLiteral("dictation");
}

bool isRecordingId(const QString& id)
{
    if (id.isEmpty() || id.size() > 128 || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    // The ranges are spelled out because QChar's own letter and digit tests would also accept
    // Burmese ones.
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'_' || u == u'~' || u == u'-';
    });
}

} // namespace olvarin
