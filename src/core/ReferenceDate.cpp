/*
 * Converts between seconds counted from 2001 and Qt's milliseconds counted from 1970, with Unix
 * seconds as the step between.
 */
#include "ReferenceDate.h"

#include <algorithm>
#include <cmath>

namespace olvarin {

ReferenceDate ReferenceDate::fromDateTime(const QDateTime& time)
{
    return fromUnixSeconds(double(time.toMSecsSinceEpoch()) / 1000.0);
}

qint64 ReferenceDate::unixMilliseconds() const
{
    // floor() also rounds down before 1970: -1.5 ms becomes -2.
    const double milliseconds = std::floor(unixSeconds() * 1000.0);
    if (std::isnan(milliseconds))
        return 0;
    // Clamping comes first because casting an out-of-range double is undefined.
    return qint64(std::clamp(milliseconds, -largestMilliseconds, largestMilliseconds));
}

QDateTime ReferenceDate::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(unixMilliseconds(), QTimeZone::utc());
}

} // namespace olvarin
