#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace olvarin::onboarding {

// A document body's list formatting: every line that begins with "- " shows
// a bullet and two spaces instead; other lines stay as they are.
QString bulleted(const QString& text);

// The note's date line: the long date and the short time in the ICU locale
// given ("my_MM" for the Burmese interface), in the time zone given.
QString noteDate(const QDateTime& time, const QString& locale, const QTimeZone& zone);

} // namespace olvarin::onboarding
