#pragma once

#include "NewestStateWriter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace olvarin {

// Writes states of the settings to their file on a worker thread, the newest
// state winning (see NewestStateWriter). Owned and used by one thread, whose
// event loop hears of every write that failed.
class SettingsWriter : public QObject {
    Q_OBJECT
public:
    // Writes the bytes as the file at path; the reason when it could not.
    using WriteFile = std::function<Result<void>(const QString& path, const QByteArray& bytes)>;

    // Writes through writeFileAtomically() unless told otherwise (tests).
    explicit SettingsWriter(QString filePath, WriteFile writeFile = {}, QObject* parent = nullptr);
    // Writes what is still waiting before it goes; failures then only reach
    // the log.
    ~SettingsWriter() override;

    void write(QVariantMap values);
    // Returns once every state handed over is on disk or has failed, after
    // announcing a failure not yet announced.
    void flush();

signals:
    void failed(const QString& reason);
    // A state reached the file and no failure is left to announce.
    void written();

private:
    const QString m_filePath;
    const WriteFile m_writeFile;
    NewestStateWriter m_writes;
};

} // namespace olvarin
