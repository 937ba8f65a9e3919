/*
 * Loads the settings file into a map at construction, answers reads from that map and hands a copy
 * of the whole map to SettingsWriter after a change. prepareFile() first decides whether the path
 * may be written; if not, no writer exists and changes stay in memory. Setters change the map,
 * call store() and then emit valueChanged(), so listeners already read the new value. Write
 * outcomes come back as signals that set or clear writeError.
 */
#include "Settings.h"

#include "AppPaths.h"
#include "BoundedFile.h"
#include "SettingsWriter.h"

#include <QFile>
#include <QFileInfo>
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

// The values of a file that is empty, white space only, or a JSON object in
// valid UTF-8; nullopt for anything else.
std::optional<QVariantMap> parse(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the file count as an error instead of being
    // held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // QJsonDocument rejects empty input, so a freshly created file has to be accepted before
    // parsing.
    if (text.trimmed().isEmpty())
        return QVariantMap();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

// "settings.unreadable.json", then "settings.unreadable-2.json" and on, so
// an earlier one is never replaced.
QString asideName(const QFileInfo& file)
{
    // For "settings.json" the base ends in "settings.unreadable" and the suffix is ".json".
    const QString base =
        file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".unreadable");
    const QString suffix = QLatin1Char('.') + file.suffix();
    QString candidate = base + suffix;
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to keep
    // rename() from replacing that link.
    for (int n = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

// Untouchable means the unreadable file is still at its path, so nothing may be written there.
enum class FileState { usable, untouchable };

struct PreparedFile {
    FileState state;
    QVariantMap values;
};

// Makes sure the settings file can be read and then written without losing
// anything: its folder exists and is private; a missing file is created empty
// with mode 0600, so that later writes keep that mode; a file that cannot be
// read as settings (unreadable, not a regular file, too large, not UTF-8, not
// a JSON object) is moved aside under a name that says so and left there.
PreparedFile prepareFile(const QString& path)
{
    const QFileInfo file(path);
    // A folder failure is only logged; reading still goes ahead, and the settings may load all the
    // same.
    if (const Result<void> made = appPaths::makePrivateFolders(file.absolutePath()); !made)
        qCWarning(lcSettings) << "settings folder:" << made.error();
    const QByteArray native = QFile::encodeName(path);
    QString problem;
    try {
        const std::optional<QByteArray> bytes = readBoundedFile(path, fileLimits::settings);
        if (!bytes) {
            // O_EXCL keeps this from opening a file that another process created since the read.
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
            return {FileState::usable, {}};
        }
        // A file that parses is also set to mode 0600, since it may have been created with wider
        // access.
        if (auto values = parse(*bytes)) {
            ::chmod(native.constData(), 0600);
            return {FileState::usable, std::move(*values)};
        }
        problem = QStringLiteral("not a JSON object in UTF-8");
    } catch (const FileReadError& failure) {
        // Read failures arrive as exceptions and join the parse failure in the move-aside path
        // below.
        problem = QString::fromLocal8Bit(failure.what());
    }
    const QString aside = asideName(file);
    if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0) {
        qCWarning(lcSettings) << "settings file unreadable (" << problem
                              << ") and cannot be moved aside; using defaults and leaving it as it is";
        return {FileState::untouchable, {}};
    }
    qCWarning(lcSettings) << "settings file unreadable (" << problem << "); moved to" << aside
                          << "and using defaults";
    // The bad file has left this path, so the second pass finds it missing, creates an empty one
    // and returns no values.
    return prepareFile(path);
}

bool isBoolean(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool;
}

// JSON numbers can reach a QVariant as integers or as doubles, so both are accepted: 3.0 counts as
// whole, 3.5 does not. Booleans and numeric strings fall to the default case, although QVariant
// could convert them.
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

const QString Settings::saveFailedMessage = QStringLiteral(
    "Settings changes couldn\u2019t be saved. They still work in this session. Retry before quitting.");

QString Settings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Olvarin/settings.json");
}

Settings::Settings(QObject* parent) : Settings(defaultFilePath(), parent) {}

Settings::Settings(const QString& path, QObject* parent) : QObject(parent)
{
    PreparedFile file = prepareFile(path);
    m_values = std::move(file.values);
    // Leaving m_writer null is what protects the file: store() and sync() do nothing without it.
    if (file.state == FileState::untouchable)
        return;
    m_writer = std::make_unique<SettingsWriter>(path);
    // The property gets the fixed message for the user and the signal carries the technical
    // reason. The property is set first, so a writeFailed() listener already sees it.
    connect(m_writer.get(), &SettingsWriter::failed, this, [this](const QString& reason) {
        setWriteError(saveFailedMessage);
        emit writeFailed(reason);
    });
    connect(m_writer.get(), &SettingsWriter::written, this, [this] { setWriteError(QString()); });
}

// Defined here because destroying the unique_ptr needs the complete SettingsWriter type.
Settings::~Settings() = default;

bool Settings::contains(const QString& key) const
{
    return m_values.contains(key);
}

QVariant Settings::value(const QString& key) const
{
    return m_values.value(key);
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
    // The second test admits fractions such as 3.5, which isWholeNumber() refuses.
    return isWholeNumber(v) || v.typeId() == QMetaType::Double ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QString> Settings::string(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    const auto found = m_values.constFind(key);
    // QVariant compares numbers across types, so int 1 equals double 1.0. The type check lets such
    // a change through, because the type decides what the typed getters return.
    if (found != m_values.constEnd() && *found == value && found->typeId() == value.typeId())
        return;
    m_values.insert(key, value);
    store();
    emit valueChanged(key);
}

void Settings::remove(const QString& key)
{
    // Removing an absent key causes neither a write nor a signal.
    if (m_values.remove(key) == 0)
        return;
    store();
    emit valueChanged(key);
}

void Settings::sync()
{
    // flush() reports the outcome before it returns, so writeError is up to date for the caller.
    if (m_writer)
        m_writer->flush();
}

void Settings::store()
{
    // Passes the map by value: the worker gets its own snapshot, and implicit sharing keeps the
    // copy cheap.
    if (m_writer)
        m_writer->write(m_values);
}

void Settings::retryWrite()
{
    // Goes straight to store(), because setValue() would skip values that have not changed.
    store();
}

void Settings::setWriteError(const QString& error)
{
    if (error == m_writeError)
        return;
    m_writeError = error;
    emit writeErrorChanged();
}

} // namespace olvarin
