/*
 * Keeps a live value and an optional preference together in one JSON file, and deletes a separate
 * journal file on request. Each setter reads the whole setting, changes one field and writes both
 * back, so a file that read() rejects stops the setter before anything is written. Read, format
 * and write failures reach the caller as FnActionError.
 */
#include "FileFnActionStorage.h"

#include "FnActionError.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Json.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace olvarin {

namespace {

// The bound keeps the cast within int's range: 2.0 gives 2, while 2.5, 2e9 and a string give
// nullopt.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || std::abs(number) > 1e9)
        return std::nullopt;
    return int(number);
}

} // namespace

FileFnActionStorage::FileFnActionStorage(QString directory)
    : m_setting(directory + QStringLiteral("/fn-key-setting.json")), m_journal(journalPathIn(directory))
{
}

QString FileFnActionStorage::journalPathIn(const QString& directory)
{
    return directory + QStringLiteral("/fn-system-action.json");
}

FileFnActionStorage::Setting FileFnActionStorage::read() const
{
    Setting setting;
    QJsonObject object;
    try {
        const std::optional<QByteArray> bytes = readBoundedFile(m_setting, fileLimits::journal);
        // Without a file the defaults stand: no preference and a live value of 1.
        if (!bytes)
            return setting;
        object = json::asObject(json::parse(*bytes));
    } catch (const FileReadError&) {
        throw FnActionError(fnActionMessages::cannotRead());
    } catch (const JsonFormatError&) {
        throw FnActionError(fnActionMessages::cannotRead());
    }
    const QJsonValue preference = object.value(QStringLiteral("preference"));
    // A null preference counts as absent, whereas a null live value is rejected below.
    if (!preference.isUndefined() && !preference.isNull()) {
        setting.preference = wholeNumber(preference);
        if (!setting.preference)
            throw FnActionError(fnActionMessages::unsupportedValue());
    }
    const QJsonValue live = object.value(QStringLiteral("live"));
    if (!live.isUndefined()) {
        const std::optional<int> value = wholeNumber(live);
        if (!value)
            throw FnActionError(fnActionMessages::unsupportedValue());
        setting.live = *value;
    }
    return setting;
}

void FileFnActionStorage::write(const Setting& setting)
{
    JsonValue::Object object;
    // An unset preference is left out of the object, and read() turns the missing key back into
    // nullopt.
    if (setting.preference)
        object.emplace_back(QStringLiteral("preference"), *setting.preference);
    object.emplace_back(QStringLiteral("live"), setting.live);
    if (const Result<void> written = writeFileAtomically(m_setting, writeJson(JsonValue(std::move(object))));
        !written)
        throw FnActionError(written.error());
}

int FileFnActionStorage::liveValue()
{
    return read().live;
}

void FileFnActionStorage::setLiveValue(int value)
{
    Setting setting = read();
    setting.live = value;
    write(setting);
}

std::optional<int> FileFnActionStorage::readPreference()
{
    return read().preference;
}

void FileFnActionStorage::writePreference(std::optional<int> value)
{
    Setting setting = read();
    setting.preference = value;
    bool written = true;
    try {
        write(setting);
    } catch (const FnActionError&) {
        written = false;
    }
    // Success means the file was read again and holds the value. A failed write skips that read
    // and is reported as cannotSave() instead of with its own message; an error from the read
    // itself passes through unchanged.
    if (!written || readPreference() != value)
        throw FnActionError(fnActionMessages::cannotSave());
}

void FileFnActionStorage::clearBackup()
{
    QFile journal(m_journal);
    // A journal that is already gone counts as cleared, so repeating the call does no harm.
    if (journal.exists() && !journal.remove())
        throw FnActionError(QStringLiteral("Couldn’t remove %1: %2").arg(m_journal, journal.errorString()));
}

} // namespace olvarin
