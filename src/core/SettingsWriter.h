#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace olvarin {

// Writes states of the settings to their file on a worker thread, so that a
// change never waits for the disk on the main thread. Writes run one at a
// time in the order they were asked for; a state handed over while another
// is being written replaces any state still waiting, so a burst of changes
// ends in one write of the newest state. Owned and used by one thread, whose
// event loop hears of every write that failed.
class SettingsWriter : public QObject {
    Q_OBJECT
public:
    // Writes the bytes as the file at path; the reason when it could not.
    using WriteFile = std::function<std::optional<QString>(const QString& path, const QByteArray& bytes)>;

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

private:
    void drain();
    void waitUntilIdle();
    void announceFailure();

    const QString m_filePath;
    const WriteFile m_writeFile;
    QThreadPool m_worker;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<QVariantMap> m_waiting;
    bool m_writing = false;
    std::optional<QString> m_unannounced;
};

} // namespace olvarin
