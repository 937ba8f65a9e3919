/*
 * Records Qt's default audio input into a WAV file on a thread of its own. QtAudioRecorder hands
 * the work on the source and the file to a CaptureWorker living on that thread and blocks until it
 * is done. In between, the worker drains the source whenever data is ready, feeding the file and
 * the meter. Level and elapsed time are read directly from the caller's thread, through a mutex
 * and an atomic count.
 */
#include "QtAudioRecorder.h"

#include "WavRecording.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <sys/stat.h>

namespace olvarin {

namespace {

// Lives on the recorder's thread: owns the audio source and the file.
class CaptureWorker : public QObject {
public:
    explicit CaptureWorker(QString path) : m_file(std::move(path)) {}

    bool open(bool startCapture)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ::fchmod(m_file.handle(), 0600);
        m_file.write(wavHeader(0));
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(RecordingFormat::sampleRate);
        format.setChannelCount(RecordingFormat::channels);
        format.setSampleFormat(QAudioFormat::Int16);
        m_source = std::make_unique<QAudioSource>(device, format);
        // A tenth of a second, 3200 bytes at 32000 per second. It must be set before start() to
        // take effect.
        m_source->setBufferSize(RecordingFormat::bytesPerSecond / 10);
        // Preparing creates the source without starting it, so m_input stays null and drain() has
        // nothing to read.
        if (!startCapture)
            return true;
        m_input = m_source->start();
        if (!m_input || m_source->error() != QAudio::NoError)
            return false;
        connect(m_input, &QIODevice::readyRead, this, &CaptureWorker::drain);
        return true;
    }

    void finish()
    {
        if (m_source) {
            // Fetches what is still buffered, because the device behind m_input belongs to the
            // source and goes with it.
            drain();
            m_source->stop();
            m_source.reset();
            m_input = nullptr;
        }
        if (m_file.isOpen()) {
            m_file.seek(0);
            // Written after the last drain, when the count is final. Closing the file makes a
            // second finish() do nothing.
            m_file.write(wavHeader(quint32(m_dataBytes)));
            m_file.close();
        }
    }

    void remove()
    {
        finish();
        m_file.remove();
    }

    double takePower()
    {
        QMutexLocker lock(&m_meterLock);
        return m_meter.takeAveragePower();
    }

    double seconds() const { return double(m_dataBytes.load()) / RecordingFormat::bytesPerSecond; }

private:
    void drain()
    {
        if (!m_input)
            return;
        QByteArray block = m_input->readAll();
        // A read may end in the middle of a sample. Of 5 bytes, 4 are written and 1 is kept, and a
        // following read of 3 bytes then makes 4 again. Losing the odd byte would shift all later
        // samples by one byte.
        if (!m_pendingByte.isEmpty())
            block.prepend(std::exchange(m_pendingByte, QByteArray()));
        if (block.size() % 2) {
            m_pendingByte = block.right(1);
            block.chop(1);
        }
        if (block.isEmpty())
            return;
        m_file.write(block);
        m_dataBytes += block.size();
        QMutexLocker lock(&m_meterLock);
        m_meter.feed(reinterpret_cast<const qint16*>(block.constData()), block.size() / 2);
    }

    QFile m_file;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_input = nullptr;
    QByteArray m_pendingByte;
    std::atomic<qint64> m_dataBytes{0};
    QMutex m_meterLock;
    PowerMeter m_meter;
};

class QtAudioRecorder final : public AudioRecorder {
public:
    explicit QtAudioRecorder(const QString& path) : m_worker(new CaptureWorker(path))
    {
        m_thread.setObjectName(QStringLiteral("audio-recorder"));
        // The worker has no parent, as a QObject with one cannot be moved to another thread. It is
        // deleted when the thread finishes.
        m_worker->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }

    ~QtAudioRecorder() override
    {
        // Must come before quit(), since the blocking call needs the thread's event loop to be
        // running.
        stop();
        m_thread.quit();
        m_thread.wait();
    }

    bool record() override { return openOnWorker(true); }
    bool prepareToRecord() override { return openOnWorker(false); }

    void updateMeters() override { m_power = m_worker->takePower(); }
    double averagePower() const override { return m_power; }
    double currentTime() const override { return m_worker->seconds(); }

    void stop() override
    {
        // Held until the worker is done, so a second caller returns only once the file is
        // complete, even though it does nothing itself.
        QMutexLocker lock(&m_stopLock);
        if (m_stopped || !m_thread.isRunning())
            return;
        m_stopped = true;
        runOnWorker([this] { m_worker->finish(); });
    }

    void deleteRecording() override
    {
        QMutexLocker lock(&m_stopLock);
        // Keeps a later stop(), such as the destructor's, from doing the work again. An earlier
        // stop() is no reason to return here, as the file must still go.
        m_stopped = true;
        runOnWorker([this] { m_worker->remove(); });
    }

private:
    bool openOnWorker(bool startCapture)
    {
        bool opened = false;
        // Capturing the local by reference works because the call returns only after the work has
        // run.
        runOnWorker([&] { opened = m_worker->open(startCapture); });
        return opened;
    }

    template <typename Work> void runOnWorker(Work work)
    {
        // A blocking queued call to the current thread would wait for itself forever.
        if (QThread::currentThread() == &m_thread)
            work();
        else
            QMetaObject::invokeMethod(m_worker, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    CaptureWorker* m_worker;
    QMutex m_stopLock;
    bool m_stopped = false;
    double m_power = silentPower;
};

} // namespace

AudioRecorderFactory::Created QtAudioRecorderFactory::create(const QString& path)
{
    if (QMediaDevices::audioInputs().isEmpty())
        return QStringLiteral("No microphone was found. Connect one and try again.");
    return std::unique_ptr<AudioRecorder>(std::make_unique<QtAudioRecorder>(path));
}

bool QtMicrophoneAccess::isAuthorized() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

} // namespace olvarin
