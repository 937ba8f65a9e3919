#pragma once

#include "TranscriptEntry.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace olvarin {

// Activity figures of the history. Days are calendar dates in the time zone
// the figures were computed in (a date stands for the day that starts at its
// local midnight).
struct Insights {
    qint64 dictations = 0;
    qint64 words = 0;
    // Seconds: the sum of the positive durations.
    double speaking = 0;
    // Over the timed entries only; absent below 10 seconds of timed speech.
    std::optional<qint64> wordsPerMinute;
    qint64 activeDays = 0;
    // Consecutive active days ending today, or yesterday when today has none yet.
    qint64 currentStreak = 0;
    qint64 longestStreak = 0;
    std::map<QDate, qint64> perDay;
    qint64 busiestDay = 0;

    // Words in one entry's text.
    using WordCount = std::function<qint64(const TranscriptEntry&)>;

    static Insights compute(const std::vector<TranscriptEntry>& entries, const QTimeZone& zone,
                            const QDateTime& now);
    // With the word counts from wordCount (the history remembers them
    // between computations).
    static Insights compute(const std::vector<TranscriptEntry>& entries, const QTimeZone& zone,
                            const QDateTime& now, const WordCount& wordCount);

    // The figures multiplied by fraction for a count-up animation; perDay and
    // busiestDay stay.
    Insights scaled(double fraction) const;
    // Heatmap shade 0 to 4 of a day.
    int level(const QDate& day) const;

    bool operator==(const Insights&) const = default;
};

} // namespace olvarin
