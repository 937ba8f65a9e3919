#pragma once

#include "voicetests/FileHash.h"
#include "voicetests/RecordingFile.h"
#include "voicetests/TestRecordings.h"

#include "core/Uuid.h"
#include "platform/audio/FakeTakePlayer.h"
#include "platform/recording/WavRecording.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::test {

inline QString fileDigest(const QString& path)
{
    return fileSHA256(path);
}

// A short WAV file in the recording format; salt changes its samples.
inline QString writeTakeAudio(const QString& path, int salt = 0)
{
    QByteArray wav = wavHeader(8);
    for (int i = 0; i < 8; ++i)
        wav.append(char(i * 17 + salt));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(wav);
    return path;
}

// A store over its own folder under the test's private folder.
class StoreRig {
public:
    StoreRig()
        : base(processRoot() + QStringLiteral("/store-") + uuidText(newUuid())),
          root(base + QStringLiteral("/Olvarin/TestRecordings"))
    {
        QDir().mkpath(base);
        audio = writeTakeAudio(base + QStringLiteral("/recording.wav"));
        reopen();
    }

    // The old store closes (writing what it still holds) before the new one reads.
    void reopen()
    {
        store.reset();
        store = std::make_unique<TestRecordings>(clock, players, root);
        QObject::connect(store.get(), &TestRecordings::changed, [this] { ++changes; });
    }

    QString folder(const QUuid& take) const { return root + QLatin1Char('/') + uuidText(take); }
    QByteArray recordBytes(const QUuid& take) const
    {
        QFile file(folder(take) + QStringLiteral("/recording.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    TestRecording read(const QUuid& take) const { return recordingFile::decode(recordBytes(take)); }
    void writeRecordBytes(const QString& takeFolder, const QByteArray& bytes) const
    {
        QFile file(takeFolder + QStringLiteral("/recording.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeRecord(const QString& takeFolder, const TestRecording& take) const
    {
        writeRecordBytes(takeFolder, recordingFile::encode(take));
    }

    FakeClock clock;
    FakeTakePlayerFactory players;
    const QString base;
    const QString root;
    QString audio;
    std::unique_ptr<TestRecordings> store;
    int changes = 0;
};

// Makes a folder unwritable for as long as it lives, also for root (through
// the immutable attribute where the file system has one).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path) : m_path(std::move(path))
    {
        ::chmod(QFile::encodeName(m_path).constData(), 0500);
        setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        setImmutable(false);
        ::chmod(QFile::encodeName(m_path).constData(), 0700);
    }
    // Whether a new file really cannot be made in it.
    bool holds() const
    {
        const QByteArray probe = QFile::encodeName(m_path + QStringLiteral("/.probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    void setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QString m_path;
};

} // namespace olvarin::test
