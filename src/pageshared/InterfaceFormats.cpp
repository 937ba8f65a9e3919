/*
 * Formats dates, names and numbers through a set of ICU objects built for one locale and time
 * zone. The constructor and each language change replace the whole set before views are told, so a
 * view that reads again gets the new locale. Fixed date styles, symbols and number formatters are
 * made up front, while skeleton and date-time formats are made on first request and kept.
 * Separately, a timer on the given clock rearms itself for each midnight and reports when the day
 * has changed.
 */
#include "InterfaceFormats.h"

#include <QLocale>
#include <algorithm>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace olvarin::pages {

namespace {
// QString and ICU strings both hold UTF-16, so the units are copied over without conversion.
icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // The length is passed because ICU's buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::DateFormatSymbols::DtWidthType icuWidth(InterfaceFormats::NameWidth width)
{
    switch (width) {
    case InterfaceFormats::NameWidth::Wide:
        return icu::DateFormatSymbols::WIDE;
    case InterfaceFormats::NameWidth::Abbreviated:
        return icu::DateFormatSymbols::ABBREVIATED;
    // Narrow shares the return below with any value outside the enum.
    case InterfaceFormats::NameWidth::Narrow:
        break;
    }
    return icu::DateFormatSymbols::NARROW;
}

UDate toUDate(const QDateTime& time)
{
    // Both sides count milliseconds since the epoch in UTC, so the zone shown comes from the
    // formatter, not from the QDateTime.
    return UDate(time.toMSecsSinceEpoch());
}

QString burmeseLocale()
{
    return QStringLiteral("my_MM");
}
} // namespace

// The ICU objects of one locale, made again when the language changes.
struct InterfaceFormats::Icu {
    Icu(const QString& name, const QTimeZone& timeZone)
    {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale(name.toUtf8().constData());
        // Must come before the objects below, which are built from this locale. Without it a
        // locale such as th_TH would count years in the Buddhist calendar, showing 2567 for 2024.
        locale.setKeywordValue("calendar", "gregorian", status);
        // ICU answers an unknown identifier with a GMT-like zone rather than null, so the zone can
        // be dereferenced below.
        zone.reset(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(timeZone.id()))));
        // ICU calls do nothing when handed a failed status, so it is reset before each step to
        // keep one failure from spoiling the next.
        status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        status = U_ZERO_ERROR;
        symbols = std::make_unique<icu::DateFormatSymbols>(locale, status);
        const icu::DateFormat::EStyle icuStyles[] = {icu::DateFormat::kFull, icu::DateFormat::kLong,
                                                     icu::DateFormat::kMedium, icu::DateFormat::kShort};
        for (int i = 0; i < 4; ++i) {
            styles[i].reset(icu::DateFormat::createDateInstance(icuStyles[i], locale));
            if (styles[i])
                styles[i]->setTimeZone(*zone);
        }
        numbers = icu::number::NumberFormatter::withLocale(locale);
        compactNumbers = numbers.notation(icu::number::Notation::compactShort());
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
        if (U_SUCCESS(status)) {
            status = U_ZERO_ERROR;
            const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
            // ICU counts from Sunday = 1, this class from Monday = 1: ICU's Monday 2 becomes 1,
            // Saturday 7 becomes 6, and Sunday needs its own case. If no calendar can be made, the
            // default Monday stays.
            firstWeekday = first == UCAL_SUNDAY ? 7 : int(first) - 1;
        }
    }

    // Returns the kept format for a pair of styles, making it on first use. The map keeps
    // ownership, so the pointer is good only until the maps are emptied or the locale is rebuilt.
    icu::DateFormat* forStyles(int dateStyle, int timeStyle)
    {
        const icu::DateFormat::EStyle icuStyles[] = {icu::DateFormat::kFull, icu::DateFormat::kLong,
                                                     icu::DateFormat::kMedium, icu::DateFormat::kShort};
        // Clamping keeps the array lookups in range; the numbers follow the order of DateStyle, 0
        // for Full to 3 for Short.
        const std::pair key{std::clamp(dateStyle, 0, 3), std::clamp(timeStyle, 0, 3)};
        auto found = dateTimes.find(key);
        if (found == dateTimes.end()) {
            std::unique_ptr<icu::DateFormat> format(
                icu::DateFormat::createDateTimeInstance(icuStyles[key.first], icuStyles[key.second], locale));
            if (format)
                format->setTimeZone(*zone);
            found = dateTimes.emplace(key, std::move(format)).first;
        }
        return found->second.get();
    }

    // Turns a skeleton into the locale's best matching pattern and keeps the format under the
    // skeleton's text. A failure is kept too, as null, so it is not tried again until the map is
    // emptied or rebuilt.
    icu::SimpleDateFormat* forSkeleton(const QString& skeleton)
    {
        auto found = skeletons.find(skeleton);
        if (found != skeletons.end())
            return found->second.get();
        std::unique_ptr<icu::SimpleDateFormat> format;
        if (generator) {
            UErrorCode status = U_ZERO_ERROR;
            const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
            if (U_SUCCESS(status)) {
                format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
                if (U_FAILURE(status))
                    format.reset();
                else
                    format->setTimeZone(*zone);
            }
        }
        return skeletons.emplace(skeleton, std::move(format)).first->second.get();
    }

    icu::Locale locale;
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::DateTimePatternGenerator> generator;
    std::unique_ptr<icu::DateFormatSymbols> symbols;
    std::unique_ptr<icu::DateFormat> styles[4];
    std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> skeletons;
    std::map<std::pair<int, int>, std::unique_ptr<icu::DateFormat>> dateTimes;
    icu::number::LocalizedNumberFormatter numbers;
    icu::number::LocalizedNumberFormatter compactNumbers;
    int firstWeekday = 1;
};

InterfaceFormats::InterfaceFormats(Localization& localization, Clock& clock, QString userLocale,
                                   QTimeZone zone, QObject* parent)
    : QObject(parent), m_localization(localization), m_clock(clock), m_userLocale(std::move(userLocale)),
      m_zone(std::move(zone))
{
    // The other methods use m_icu without checking it, so it is made before anything else.
    rebuild();
    connect(&m_localization, &Localization::languageChanged, this, [this] {
        rebuild();
        emit localeChanged();
    });
    m_today = day(m_clock.now());
    scheduleDayChange();
}

InterfaceFormats::~InterfaceFormats()
{
    // The pending callback holds a bare this, so it must not fire after destruction; 0 means none
    // is pending.
    if (m_dayTimer)
        m_clock.cancel(m_dayTimer);
}

QString InterfaceFormats::systemLocaleName()
{
    const QString name = QLocale::system().name();
    // The C and POSIX locales carry no language of their own.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en_US");
    return name;
}

QString InterfaceFormats::localeName() const
{
    return m_localization.isBurmese() ? burmeseLocale() : m_userLocale;
}

int InterfaceFormats::firstWeekday() const
{
    return m_icu->firstWeekday;
}

void InterfaceFormats::rebuild()
{
    m_icu = std::make_unique<Icu>(localeName(), m_zone);
}

// Drops only the formats made on request. The fixed styles, symbols and number formatters stay, so
// date() and the name and number methods are unaffected.
void InterfaceFormats::letGoOfMadeFormats()
{
    m_icu->skeletons.clear();
    m_icu->dateTimes.clear();
}

size_t InterfaceFormats::madeFormats() const
{
    return m_icu->skeletons.size() + m_icu->dateTimes.size();
}

QString InterfaceFormats::clockTime(const QDateTime& time) const
{
    return skeleton(time, QStringLiteral("jm"));
}

QString InterfaceFormats::date(const QDateTime& time, DateStyle style) const
{
    const icu::DateFormat* format = m_icu->styles[std::clamp(int(style), 0, 3)].get();
    if (!format || !time.isValid())
        return {};
    icu::UnicodeString out;
    format->format(toUDate(time), out);
    return fromIcu(out);
}

QString InterfaceFormats::dateTime(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle) const
{
    const icu::DateFormat* format = m_icu->forStyles(int(dateStyle), int(timeStyle));
    if (!format || !time.isValid())
        return {};
    icu::UnicodeString out;
    format->format(toUDate(time), out);
    return fromIcu(out);
}

QString InterfaceFormats::skeleton(const QDateTime& time, const QString& skeleton) const
{
    icu::SimpleDateFormat* format = m_icu->forSkeleton(skeleton);
    if (!format || !time.isValid())
        return {};
    icu::UnicodeString out;
    format->format(toUDate(time), out);
    return fromIcu(out);
}

QString InterfaceFormats::monthName(int month, NameWidth width) const
{
    if (month < 1 || month > 12 || !m_icu->symbols)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names =
        m_icu->symbols->getMonths(count, icu::DateFormatSymbols::STANDALONE, icuWidth(width));
    // ICU's month names start at index 0, so January, month 1, is names[0].
    return month <= count ? fromIcu(names[month - 1]) : QString();
}

QString InterfaceFormats::weekdayName(int weekday, NameWidth width) const
{
    if (weekday < 1 || weekday > 7 || !m_icu->symbols)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names =
        m_icu->symbols->getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icuWidth(width));
    // ICU counts from 1 = Sunday.
    const int index = weekday % 7 + 1;
    // Monday 1 gives index 2, Saturday 6 gives 7 and Sunday 7 gives 1. ICU leaves entry 0 unused
    // and reports a count of 8, so index 7 still passes.
    return index < count ? fromIcu(names[index]) : QString();
}

QString InterfaceFormats::whole(qint64 number) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = m_icu->numbers.formatInt(number, status).toString(status);
    // On failure the number still appears, in plain ungrouped digits.
    return U_SUCCESS(status) ? fromIcu(out) : QString::number(number);
}

QString InterfaceFormats::compact(double number) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = m_icu->compactNumbers.formatDouble(number, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(out) : QString::number(number);
}

QDate InterfaceFormats::day(const QDateTime& time) const
{
    // The day depends on the zone: 23:30 UTC already belongs to the next day where the zone is an
    // hour ahead.
    return time.toTimeZone(m_zone).date();
}

bool InterfaceFormats::isToday(const QDateTime& time) const
{
    // Asks the clock rather than m_today, so the answer is right even before the day timer has
    // fired.
    return time.isValid() && day(time) == day(m_clock.now());
}

bool InterfaceFormats::isYesterday(const QDateTime& time) const
{
    // Steps back one calendar day, not 24 hours, so days with a clock change count correctly.
    return time.isValid() && day(time) == day(m_clock.now()).addDays(-1);
}

// Sets one timer for the next midnight in m_zone; at 23:59:30 the delay is 30,000 ms. The delay is
// at least 1 ms, so it is never zero or negative.
void InterfaceFormats::scheduleDayChange()
{
    const QDateTime now = m_clock.now();
    const QDateTime midnight(day(now).addDays(1), QTime(0, 0), m_zone);
    const auto delay = std::chrono::milliseconds(std::max<qint64>(now.msecsTo(midnight), 1));
    m_dayTimer = m_clock.schedule(delay, [this] {
        // This timer is spent, so the destructor must not cancel its id.
        m_dayTimer = 0;
        const QDate today = day(m_clock.now());
        // If the callback comes before the date has changed, nothing is emitted and the timer is
        // simply set again.
        if (today != m_today) {
            m_today = today;
            emit dayChanged();
        }
        scheduleDayChange();
    });
}

} // namespace olvarin::pages
