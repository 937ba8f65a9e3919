#include "Settings.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace olvarin {

namespace {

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

Settings::Settings(const QString& path, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(path, jsonFormat()))
{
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
