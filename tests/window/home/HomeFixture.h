/*
 * Gives tests an interface language, formats and an initially empty transcript history whose dates
 * follow a fake clock instead of the machine. The constructor publishes its localization as the
 * shared one and the destructor withdraws it, while added entries return ids for later edits or
 * deletions. Settings and history use fixed paths under one process folder, so fixtures built in
 * turn meet the same files.
 */
#pragma once

#include "core/Localization.h"
#include "core/Settings.h"
#include "pageshared/InterfaceFormats.h"
#include "stores/TranscriptHistory.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace olvarin::test {

// The interface language, formats in a chosen user locale and a history,
// all on a fake clock (Saturday 14 March 2026, 09:30) with days in UTC.
class HomeFixture : public ::testing::Test {
protected:
    HomeFixture()
        : settings(processRoot() + QStringLiteral("/home-settings.json")), localization(settings, {})
    {
        localization.setLanguage(AppLanguage::english);
        Localization::setShared(&localization);
        useLocale(QStringLiteral("en_US"));
        // An earlier test may have saved entries at this same path; without the removal they would
        // be read back below.
        QFile::remove(historyPath());
        history = std::make_unique<TranscriptHistory>(historyPath(), clock, QTimeZone::utc());
    }
    ~HomeFixture() override { Localization::setShared(nullptr); }

    static QString historyPath() { return processRoot() + QStringLiteral("/home-history.json"); }

    // Replaces the formats object, so call it before building anything from *formats.
    void useLocale(const QString& userLocale, bool burmese = false)
    {
        localization.setLanguage(burmese ? AppLanguage::burmese : AppLanguage::english);
        formats =
            std::make_unique<pages::InterfaceFormats>(localization, clock, userLocale, QTimeZone::utc());
    }

    static QDateTime at(QDate day, QTime time = QTime(15, 4))
    {
        return QDateTime(day, time, QTimeZone::utc());
    }

    QUuid addEntry(const QDateTime& createdAt, const QString& text = QStringLiteral("one two three"),
                   std::optional<double> duration = 5)
    {
        const TranscriptEntry entry(QUuid::createUuid(), ReferenceDate::fromDateTime(createdAt), text,
                                    duration);
        history->add(entry);
        return entry.id();
    }

    // Members are built in this order and destroyed in reverse: localization needs settings, and
    // formats and history, both made with the clock, go before it.
    Settings settings;
    Localization localization;
    FakeClock clock;
    std::unique_ptr<pages::InterfaceFormats> formats;
    std::unique_ptr<TranscriptHistory> history;
};

} // namespace olvarin::test
