/*
 * Turns settings maps into JSON files through NewestStateWriter. Encoding and writing happen on
 * its worker thread; the outcome returns to the owner thread, where it is emitted as written() or
 * failed().
 */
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
      m_writeFile(writeFile ? std::move(writeFile) : WriteFile(writeFileAtomically)),
      m_writes(NewestStateWriter::Reporting::failuresUntilReported,
               [this](NewestStateWriter::Outcome outcome) {
                   if (outcome)
                       emit written();
                   else
                       emit failed(outcome.error());
               })
{
}

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::write(QVariantMap values)
{
    // The job captures copies of the path, the function and the values, so it reads no member of
    // this object from the worker thread.
    m_writes.write([path = m_filePath, writeFile = m_writeFile, values = std::move(values)] {
        const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson();
        Result<void> outcome = writeFile(path, bytes);
        // Each failure is logged here because a newer one may replace it before it is announced.
        if (!outcome)
            qCWarning(lcSettingsWriter) << "settings not saved:" << outcome.error();
        return outcome;
    });
}

void SettingsWriter::flush()
{
    m_writes.flush();
}

} // namespace olvarin
