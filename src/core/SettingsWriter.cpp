#include "SettingsWriter.h"

#include "AtomicFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace olvarin {

namespace {
Q_LOGGING_CATEGORY(lcSettingsWriter, "olvarin.settings")
} // namespace

SettingsWriter::SettingsWriter(QString filePath, WriteFile writeFile, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)),
      m_writeFile(writeFile ? std::move(writeFile) : WriteFile(writeFileAtomically))
{
    m_worker.setMaxThreadCount(1);
}

SettingsWriter::~SettingsWriter()
{
    waitUntilIdle();
}

void SettingsWriter::write(QVariantMap values)
{
    std::lock_guard lock(m_mutex);
    m_waiting = std::move(values);
    if (m_writing)
        return;
    m_writing = true;
    m_worker.start([this] { drain(); });
}

void SettingsWriter::flush()
{
    waitUntilIdle();
    announceFailure();
}

void SettingsWriter::drain()
{
    for (;;) {
        QVariantMap values;
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting) {
                m_writing = false;
                m_idle.notify_all();
                return;
            }
            values = std::move(*m_waiting);
            m_waiting.reset();
        }
        const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson();
        std::optional<QString> failure = m_writeFile(m_filePath, bytes);
        if (!failure)
            continue;
        qCWarning(lcSettingsWriter) << "settings not saved:" << *failure;
        {
            std::lock_guard lock(m_mutex);
            m_unannounced = std::move(failure);
        }
        QMetaObject::invokeMethod(this, &SettingsWriter::announceFailure, Qt::QueuedConnection);
    }
}

void SettingsWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_writing; });
}

void SettingsWriter::announceFailure()
{
    std::optional<QString> failure;
    {
        std::lock_guard lock(m_mutex);
        failure = std::exchange(m_unannounced, std::nullopt);
    }
    if (failure)
        emit failed(*failure);
}

} // namespace olvarin
