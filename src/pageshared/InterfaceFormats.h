#pragma once

#include "core/Clock.h"
#include "core/Localization.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <map>
#include <memory>

namespace olvarin::pages {

// Dates, names and numbers in the interface locale: "my_MM" while the
// interface is Burmese, otherwise the user's own locale, always with the
// Gregorian calendar. Tells the views when the language (localeChanged) or
// the calendar day (dayChanged, on the clock given) changes. Main thread.
class InterfaceFormats : public QObject {
    Q_OBJECT
    // The ICU locale identifier in use; read it in a binding so that the
    // binding is evaluated again when the language changes.
    Q_PROPERTY(QString locale READ localeName NOTIFY localeChanged)
    // The locale's first day of the week, 1 (Monday) to 7 (Sunday).
    Q_PROPERTY(int firstWeekday READ firstWeekday NOTIFY localeChanged)
public:
    enum class DateStyle { Full, Long, Medium, Short };
    Q_ENUM(DateStyle)
    enum class NameWidth { Wide, Abbreviated, Narrow };
    Q_ENUM(NameWidth)

    // userLocale: an ICU or Qt locale name such as "en_GB"; zone: where days
    // begin and end.
    InterfaceFormats(Localization& localization, Clock& clock, QString userLocale = systemLocaleName(),
                     QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~InterfaceFormats() override;

    static QString systemLocaleName();

    QString localeName() const;
    int firstWeekday() const;

    // Hour and minute, with the day-period marker where the locale uses a
    // 12-hour clock (the skeleton "jm").
    Q_INVOKABLE QString clockTime(const QDateTime& time) const;
    Q_INVOKABLE QString date(const QDateTime& time, olvarin::pages::InterfaceFormats::DateStyle style) const;
    // Date and time together, each in a style of the locale.
    Q_INVOKABLE QString dateTime(const QDateTime& time, olvarin::pages::InterfaceFormats::DateStyle dateStyle,
                                 olvarin::pages::InterfaceFormats::DateStyle timeStyle) const;
    // Any ICU date skeleton, such as "MMMMd", "EEEE" or "yMMM".
    Q_INVOKABLE QString skeleton(const QDateTime& time, const QString& skeleton) const;
    // Stand-alone names: month 1 to 12, weekday 1 (Monday) to 7 (Sunday).
    Q_INVOKABLE QString monthName(int month, olvarin::pages::InterfaceFormats::NameWidth width) const;
    Q_INVOKABLE QString weekdayName(int weekday, olvarin::pages::InterfaceFormats::NameWidth width) const;
    // Grouped whole number in the locale's digits ("12,345", "၁၂,၃၄၅").
    Q_INVOKABLE QString whole(qint64 number) const;
    // Short compact number ("1.2K").
    Q_INVOKABLE QString compact(double number) const;

    // The calendar day of a time, and whether it is today or yesterday.
    Q_INVOKABLE QDate day(const QDateTime& time) const;
    Q_INVOKABLE bool isToday(const QDateTime& time) const;
    Q_INVOKABLE bool isYesterday(const QDateTime& time) const;

    // Lets go of the formats made for skeletons and pairs of styles as the
    // views asked for them (each holds the locale's names and numbers of its
    // own): once no view shows a date, they are made again when next asked
    // for.
    void letGoOfMadeFormats();
    // How many of those formats are kept.
    size_t madeFormats() const;

signals:
    void localeChanged();
    void dayChanged();

private:
    struct Icu;
    void rebuild();
    void scheduleDayChange();

    Localization& m_localization;
    Clock& m_clock;
    QString m_userLocale;
    QTimeZone m_zone;
    std::unique_ptr<Icu> m_icu;
    Clock::TimerId m_dayTimer = 0;
    QDate m_today;
};

} // namespace olvarin::pages
