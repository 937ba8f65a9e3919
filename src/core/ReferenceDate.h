#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace olvarin {

// Stored dates are seconds since 2001-01-01 00:00:00 UTC, kept as the exact
// double that was read or computed, so a file rewritten unchanged is
// byte-identical. Conversion to QDateTime (milliseconds) is for display and
// calendar arithmetic only.
struct ReferenceDate {
    double seconds = 0;

    static constexpr qint64 unixOffsetSeconds = 978307200; // 2001-01-01 in Unix time

    static ReferenceDate fromDateTime(const QDateTime& time);
    static ReferenceDate fromUnixSeconds(double unixSeconds) { return {unixSeconds - unixOffsetSeconds}; }
    QDateTime toDateTime() const;
    double unixSeconds() const { return seconds + unixOffsetSeconds; }
    // Whole milliseconds since 1970, rounded down. A stored date may be any
    // number: one beyond about 275,000 years either way is held at that
    // bound, and one that is not a number counts as 1970.
    qint64 unixMilliseconds() const;

    static constexpr double largestMilliseconds = 8.64e15;

    auto operator<=>(const ReferenceDate&) const = default;
};

} // namespace olvarin
