#include "formatting/DeviceTokenFile.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/EngineError.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/PolishBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>
#include <system_error>

namespace olvarin {

DeviceTokenFile DeviceTokenFile::standard()
{
    return DeviceTokenFile(appPaths::applicationFolder() + QStringLiteral("/polish-device-token"));
}

std::optional<QString> DeviceTokenFile::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString content = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QString token = FormattingPolicy::trimmed(content);
    if (!PolishBackend::isToken(token))
        return std::nullopt;
    return token;
}

void DeviceTokenFile::save(const QString& token) const
{
    const std::filesystem::path folder(QFile::encodeName(QFileInfo(m_path).absolutePath()).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw EngineError(QString::fromLocal8Bit(error.message()));
    if (writeFileAtomically(m_path, token.toUtf8()))
        throw EngineError(QStringLiteral("Couldn’t save Polish settings. Retry in a moment."));
}

void DeviceTokenFile::clear() const
{
    QFile::remove(m_path);
}

} // namespace olvarin
