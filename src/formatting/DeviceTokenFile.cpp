/*
 * Keeps the device token in one small file. Loading is forgiving and turns every failure into "no
 * token", while saving throws, so that a caller learns when the token was not kept.
 */
#include "formatting/DeviceTokenFile.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/EngineError.h"
#include "formatting/FormattingLog.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/PolishBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace olvarin {

DeviceTokenFile DeviceTokenFile::standard()
{
    return DeviceTokenFile(appPaths::applicationFolder() + QStringLiteral("/polish-device-token"));
}

std::optional<QString> DeviceTokenFile::load() const
{
    std::optional<QByteArray> bytes;
    try {
        bytes = readBoundedFile(m_path, fileLimits::token);
    } catch (const FileReadError& failure) {
        qCWarning(formattingLog) << "device token unreadable:" << failure.what();
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    // Stateless decoding counts a character cut off at the end of the file as an error. The
    // decoding runs when the result becomes a QString, so hasError() must be asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString content = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QString token = FormattingPolicy::trimmed(content);
    // save() does not make this check: a malformed token can be written, but it reads back as
    // none.
    if (!PolishBackend::isToken(token))
        return std::nullopt;
    return token;
}

void DeviceTokenFile::save(const QString& token) const
{
    // The folder must exist before the file can be written into it.
    if (const Result<void> made = appPaths::makePrivateFolders(QFileInfo(m_path).absolutePath()); !made)
        throw EngineError(made.error());
    if (const Result<void> written = writeFileAtomically(m_path, token.toUtf8()); !written) {
        qCWarning(formattingLog) << "device token not saved:" << written.error();
        throw EngineError(QStringLiteral("Couldn’t save Polish settings. Retry in a moment."));
    }
}

void DeviceTokenFile::clear() const
{
    QFile::remove(m_path);
}

} // namespace olvarin
