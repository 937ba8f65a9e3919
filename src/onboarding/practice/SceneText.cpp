/*
 * Formats the text of the mock scenes: list bullets by plain string work, and the date line
 * through ICU.
 */
#include "SceneText.h"

#include <QStringList>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace olvarin::onboarding {

QString bulleted(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // "- eggs" becomes a bullet, two spaces and "eggs"; mid(2) drops the dash and its space.
        if (line.startsWith(QStringLiteral("- ")))
            line = QStringLiteral(u"•  ") + line.mid(2);
    }
    return lines.join(u'\n');
}

QString noteDate(const QDateTime& time, const QString& locale, const QTimeZone& zone)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kLong, icu::DateFormat::kShort, icu::Locale(locale.toUtf8().constData())));
    if (!format)
        return {};
    const QByteArray zoneId = zone.id();
    // The format takes ownership of the new time zone, so it must not be deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.constData(), int32_t(zoneId.size())))));
    icu::UnicodeString out;
    format->format(UDate(time.toMSecsSinceEpoch()), out);
    // Both string types hold UTF-16, so the units are copied as they are, before out goes away.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace olvarin::onboarding
