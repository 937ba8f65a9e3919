#include "ReferenceDate.h"

#include <cmath>

namespace olvarin {

ReferenceDate ReferenceDate::fromDateTime(const QDateTime& time)
{
    return fromUnixSeconds(double(time.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime ReferenceDate::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(unixSeconds() * 1000.0)), QTimeZone::utc());
}

} // namespace olvarin
