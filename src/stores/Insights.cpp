/*
 * Turns the history into activity figures in one pass over the entries and one over the days
 * found. compute() first adds up words, durations and entries per local day, then derives the
 * streaks and the busiest day from the date-ordered perDay map. scaled() and level() read finished
 * figures and change nothing.
 */
#include "Insights.h"

#include "core/CompactText.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace olvarin {

namespace {

// Local calendar date of an instant. Consecutive instants usually fall on
// the same day, so the day's bounds are kept and time zone look-ups happen
// only when an instant leaves them.
class LocalDays {
public:
    explicit LocalDays(const QTimeZone& zone) : m_zone(zone) {}

    // The kept bounds are half-open: the instant at m_endMs already belongs to the next day. The
    // end is the next day's start, not 24 hours later, because a day with a clock change can last
    // 23 or 25.
    QDate dayOf(ReferenceDate date)
    {
        const qint64 ms = date.unixMilliseconds();
        if (!m_day.isValid() || ms < m_startMs || ms >= m_endMs) {
            m_day = QDateTime::fromMSecsSinceEpoch(ms, m_zone).date();
            m_startMs = m_day.startOfDay(m_zone).toMSecsSinceEpoch();
            m_endMs = m_day.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
        }
        return m_day;
    }

private:
    QTimeZone m_zone;
    QDate m_day;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
};

qint64 roundedHalfAway(double value)
{
    return qint64(std::round(value));
}

} // namespace

Insights Insights::compute(const std::vector<TranscriptEntry>& entries, const QTimeZone& zone,
                           const QDateTime& now)
{
    // Both are reused for all entries; the lambda refers to them only during this call.
    text::WordCounter counter;
    QString decoded;
    return compute(entries, zone, now, [&](const TranscriptEntry& entry) {
        return counter.count(utf16(entry.textView(), decoded));
    });
}

Insights Insights::compute(const std::vector<TranscriptEntry>& entries, const QTimeZone& zone,
                           const QDateTime& now, const WordCount& wordCount)
{
    Insights figures;
    LocalDays days(zone);
    qint64 timedWords = 0;
    // Map iterators survive insertions, so lastDay stays valid while days are added.
    auto lastDay = figures.perDay.end();
    for (const TranscriptEntry& entry : entries) {
        const qint64 words = wordCount(entry);
        figures.words += words;
        if (const std::optional<double> duration = entry.duration(); duration && *duration > 0) {
            figures.speaking += *duration;
            timedWords += words;
        }
        // Entries come newest first, so most fall on the day of the one before.
        const QDate day = days.dayOf(entry.createdAt());
        // try_emplace leaves an existing count alone, so entries out of order still add to their
        // day.
        if (lastDay == figures.perDay.end() || lastDay->first != day)
            lastDay = figures.perDay.try_emplace(day, 0).first;
        ++lastDay->second;
    }
    figures.dictations = qint64(entries.size());
    // 25 timed words in 10 seconds give 25 / (10 / 60) = 150.
    if (figures.speaking >= 10)
        figures.wordsPerMinute = roundedHalfAway(double(timedWords) / (figures.speaking / 60.0));
    figures.activeDays = qint64(figures.perDay.size());

    qint64 run = 0;
    QDate previous;
    for (const auto& [day, count] : figures.perDay) {
        figures.busiestDay = std::max(figures.busiestDay, count);
        // Active days 1, 2, 3 and 5 give runs of 1, 2, 3 and 1, hence a longest streak of 3.
        run = previous.isValid() && previous.addDays(1) == day ? run + 1 : 1;
        figures.longestStreak = std::max(figures.longestStreak, run);
        previous = day;
    }

    const QDate today = now.toTimeZone(zone).date();
    QDate day = figures.perDay.contains(today) ? today : today.addDays(-1);
    while (figures.perDay.contains(day)) {
        ++figures.currentStreak;
        day = day.addDays(-1);
    }
    return figures;
}

Insights Insights::scaled(double fraction) const
{
    // NaN must be caught here, as converting it to an integer is undefined. At half, 7 words show
    // as 4, since 3.5 rounds away from zero.
    if (std::isnan(fraction) || fraction >= 1)
        return *this;
    const double x = std::max(fraction, 0.0);
    const auto scale = [x](qint64 value) { return roundedHalfAway(double(value) * x); };
    Insights copy = *this;
    copy.dictations = scale(dictations);
    copy.words = scale(words);
    copy.speaking = speaking * x;
    if (wordsPerMinute)
        copy.wordsPerMinute = scale(*wordsPerMinute);
    copy.activeDays = scale(activeDays);
    copy.currentStreak = scale(currentStreak);
    copy.longestStreak = scale(longestStreak);
    return copy;
}

int Insights::level(const QDate& day) const
{
    const auto it = perDay.find(day);
    if (it == perDay.end() || it->second <= 0)
        return 0;
    // At least 4, so that one or two entries don't get the darkest shade in a quiet history. With
    // a busiest day of 10, a count of 3 gives (12 + 9) / 10 = 2.
    const qint64 scale = std::max<qint64>(busiestDay, 4);
    // count / scale * 4, rounded up, in exact integer arithmetic.
    const qint64 level = (it->second * 4 + scale - 1) / scale;
    return int(std::clamp<qint64>(level, 1, 4));
}

} // namespace olvarin
