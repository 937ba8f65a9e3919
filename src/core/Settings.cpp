#include "Settings.h"

#include "AppPaths.h"
#include "BoundedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringDecoder>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "olvarin.settings")

bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    return device.write(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson()) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("json"), readJsonSettings, writeJsonSettings, Qt::CaseSensitive);
    return format;
}

// For a file that could be neither read nor moved aside: nothing is read
// from it and nothing is ever written to it.
QSettings::Format untouchableFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("json"), [](QIODevice&, QSettings::SettingsMap&) { return true; },
        [](QIODevice&, const QSettings::SettingsMap&) { return false; }, Qt::CaseSensitive);
    return format;
}

// Empty, white space only, or a JSON object in valid UTF-8.
bool isReadable(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (text.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

// "settings.unreadable.json", then "settings.unreadable-2.json" and on, so
// an earlier one is never replaced.
QString asideName(const QFileInfo& file)
{
    const QString base =
        file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".unreadable");
    const QString suffix = QLatin1Char('.') + file.suffix();
    QString candidate = base + suffix;
    for (int n = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

enum class FileState { usable, untouchable };

// Makes sure the settings file can be read and then written without losing
// anything: its folder exists and is private; a missing file is created empty
// with mode 0600, so that later writes keep that mode; a file that cannot be
// read as settings (unreadable, not a regular file, too large, not UTF-8, not
// a JSON object) is moved aside under a name that says so and left there.
FileState prepareFile(const QString& path)
{
    const QFileInfo file(path);
    if (const auto failure = appPaths::makePrivateFolders(file.absolutePath()))
        qCWarning(lcSettings) << "settings folder:" << *failure;
    const QByteArray native = QFile::encodeName(path);
    QString problem;
    try {
        const std::optional<QByteArray> bytes = readBoundedFile(path, fileLimits::settings);
        if (!bytes) {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
            return FileState::usable;
        }
        if (isReadable(*bytes)) {
            ::chmod(native.constData(), 0600);
            return FileState::usable;
        }
        problem = QStringLiteral("not a JSON object in UTF-8");
    } catch (const FileReadError& failure) {
        problem = QString::fromLocal8Bit(failure.what());
    }
    const QString aside = asideName(file);
    if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0) {
        qCWarning(lcSettings) << "settings file unreadable (" << problem
                              << ") and cannot be moved aside; using defaults and leaving it as it is";
        return FileState::untouchable;
    }
    qCWarning(lcSettings) << "settings file unreadable (" << problem << "); moved to" << aside
                          << "and using defaults";
    return prepareFile(path) == FileState::usable ? FileState::usable : FileState::untouchable;
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Olvarin/settings.json");
}

bool isBoolean(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool;
}

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        return d == qint64(d);
    }
    default:
        return false;
    }
}

} // namespace

Settings::Settings(QObject* parent) : Settings(defaultPath(), parent) {}

Settings::Settings(const QString& path, QObject* parent) : QObject(parent)
{
    const QSettings::Format format =
        prepareFile(path) == FileState::usable ? jsonFormat() : untouchableFormat();
    m_settings = std::make_unique<QSettings>(path, format);
}

Settings::~Settings() = default;

bool Settings::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant Settings::value(const QString& key) const
{
    return m_settings->value(key);
}

std::optional<bool> Settings::boolean(const QString& key) const
{
    const QVariant v = value(key);
    return isBoolean(v) ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> Settings::integer(const QString& key) const
{
    const QVariant v = value(key);
    return isWholeNumber(v) ? std::optional(v.toLongLong()) : std::nullopt;
}

std::optional<double> Settings::number(const QString& key) const
{
    const QVariant v = value(key);
    return isWholeNumber(v) || v.typeId() == QMetaType::Double ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QString> Settings::string(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    if (m_settings->contains(key) && m_settings->value(key) == value &&
        m_settings->value(key).typeId() == value.typeId())
        return;
    m_settings->setValue(key, value);
    emit valueChanged(key);
}

void Settings::remove(const QString& key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    emit valueChanged(key);
}

void Settings::sync()
{
    m_settings->sync();
}

} // namespace olvarin
