/*
 * Compares fileSHA256 with the sha256sum command over generated files and with the known digest of
 * empty input, then checks the messages of the EngineError it throws. The files are made under the
 * test's process root, so both digests read the same bytes from disk.
 */
#include "voicetests/FileHash.h"

#include "core/EngineError.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

QString writeFile(const QString& name, qsizetype size)
{
    const QString path = test::processRoot() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, Qt::Uninitialized);
    // 131 is odd, so i * 131 alone repeats after 256 bytes; adding i / 977 shifts the pattern, so
    // that one mebibyte differs from the next.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xff);
    file.write(bytes);
    return path;
}

QString systemDigest(const QString& path)
{
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    EXPECT_TRUE(sum.waitForFinished());
    // The output goes on with the file name after the 64 hex digits.
    return QString::fromLatin1(sum.readAllStandardOutput().left(64));
}

} // namespace

TEST(FileHash, MatchesTheSystemDigestAroundThePieceSize)
{
    constexpr qsizetype mebibyte = 1024 * 1024;
    for (qsizetype size :
         {qsizetype(0), qsizetype(1), mebibyte - 1, mebibyte, mebibyte + 1, 3 * mebibyte + 7}) {
        const QString path = writeFile(QStringLiteral("hashed-%1").arg(size), size);
        EXPECT_EQ(fileSHA256(path), systemDigest(path)) << size;
    }
    EXPECT_EQ(fileSHA256(writeFile(QStringLiteral("empty"), 0)),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(FileHash, OpenAndReadFailuresCarryTheSystemReason)
{
    try {
        fileSHA256(test::processRoot() + QStringLiteral("/missing.wav"));
        FAIL() << "a missing file was hashed";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The file “missing.wav” couldn’t be opened: No such file or directory."));
    }
    const QString folder = test::processRoot() + QStringLiteral("/a-folder");
    QDir().mkpath(folder);
    // Linux opens a folder for reading and refuses the read itself, hence the other wording.
    try {
        fileSHA256(folder);
        FAIL() << "a folder was hashed";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The file “a-folder” couldn’t be read: Is a directory."));
    }
}
