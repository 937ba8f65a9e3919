/*
 * Checks file writing, bounded reading, private folders and descriptor ownership against the real
 * file system, inside the test process's own root. The helpers look at the results through QFile
 * and plain system calls instead of the code being tested. Some tests change what the whole
 * process or a later step depends on, such as the file size limit, a signal handler or a folder's
 * mode, and put it back before going on.
 */
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/FileDescriptor.h"
#include "support/DamagedFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace olvarin;

namespace {
// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Looks at the entry itself and does not follow a symbolic link. Only the permission bits are
// kept, and a path that does not exist gives 0 because the struct starts zeroed.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Asking for the descriptor's flags fails once it is closed. Numbers are reused, so the answer
// means something only while nothing else has been opened since.
bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}
} // namespace

TEST(AtomicFile, WritesPrivateFileAndReplacesWholly)
{
    const QString path = test::processRoot() + QStringLiteral("/data/Olvarin/history.json");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(contents(path), QByteArray("second"));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // Hidden files are listed too, so that a temporary file left beside the target would raise the
    // count above 1.
    EXPECT_EQ(QDir(test::processRoot() + QStringLiteral("/data/Olvarin"))
                  .entryList(QDir::Files | QDir::Hidden)
                  .size(),
              1);
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileAsItWas)
{
    const QString path = test::processRoot() + QStringLiteral("/dictionary.json");
    ASSERT_TRUE(writeFileAtomically(path, "kept"));

    // A file size limit makes the write fail part-way, even for root.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into an ordinary write error, so this has to come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit changes, since an unprivileged process could not raise a lowered hard
    // limit again. The 4096 bytes below cannot fit in 16.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Kept and checked only after the limit and the handler are back: an assertion that returned
    // early would leave both changed for the tests that follow.
    const Result<void> written = writeFileAtomically(path, QByteArray(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_EQ(contents(path), QByteArray("kept"));
    // Looks for hidden names that begin like the target, which is where a half-written temporary
    // file would show.
    EXPECT_EQ(
        QDir(test::processRoot()).entryList({QStringLiteral(".dictionary*")}, QDir::Files | QDir::Hidden),
        QStringList());
}

TEST(AtomicFile, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    const QString target = test::processRoot() + QStringLiteral("/synced/history.json");
    const QString link = test::processRoot() + QStringLiteral("/data/Olvarin/history.json");
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    // The folder must exist before a link can be made in it; the target's folder was made by the
    // first write.
    QDir().mkpath(test::processRoot() + QStringLiteral("/data/Olvarin"));
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a new file onto the link's own path would put a plain file in its place and leave
    // the target old, so the write has to go to where the link leads.
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), QByteArray("new"));
}

TEST(AtomicFile, LinkToSomethingOtherThanAFileIsNotReplaced)
{
    // A pipe stands for a device such as /dev/zero, which must never be replaced.
    const QString pipe = test::processRoot() + QStringLiteral("/elsewhere/pipe");
    const QString link = test::processRoot() + QStringLiteral("/data/Olvarin/shared-recordings.json");
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    QDir().mkpath(QFileInfo(link).absolutePath());
    // Opening a pipe for writing normally blocks until a reader comes, and there is none here, so
    // the refusal must come without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, link));
    const QString before = test::describeEntry(pipe);

    EXPECT_FALSE(writeFileAtomically(link, "[]"));
    EXPECT_EQ(test::describeEntry(pipe), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // QDir lists pipes only with the System flag; without it the folder would look empty.
    EXPECT_EQ(QDir(QFileInfo(pipe).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pipe")})
        << "no temporary file is left beside it";
}

TEST(AtomicFile, MakesMissingFoldersPrivate)
{
    // Two levels are missing, and the one in between must be as private as the last.
    const QString folder = test::processRoot() + QStringLiteral("/fresh/Olvarin");
    ASSERT_TRUE(writeFileAtomically(folder + QStringLiteral("/dictionary.json"), "{}"));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(test::processRoot() + QStringLiteral("/fresh")), mode_t(0700));
}

TEST(AtomicFile, FailsWhenTheTargetIsAFolder)
{
    const QString path = test::processRoot() + QStringLiteral("/a-folder");
    // The folder has something in it, so the check below also shows that the failed write did not
    // clear it away.
    QDir().mkpath(path + QStringLiteral("/inside"));
    EXPECT_FALSE(writeFileAtomically(path, "x"));
    EXPECT_TRUE(QDir(path + QStringLiteral("/inside")).exists());
}

TEST(BoundedFile, ReadsARegularFileWholeAndNothingWhenAbsent)
{
    // Absence gives an empty optional, while a file that is there but refused throws. The text is
    // exactly 16 bytes long, so the limit is inclusive: 16 reads it whole and 15 throws.
    const QString path = test::processRoot() + QStringLiteral("/token");
    EXPECT_EQ(readBoundedFile(path, 16), std::nullopt);
    ASSERT_TRUE(writeFileAtomically(path, "sixteen bytes ok"));
    EXPECT_EQ(readBoundedFile(path, 16), QByteArray("sixteen bytes ok"));
    EXPECT_THROW(readBoundedFile(path, 15), FileReadError);
}

TEST(BoundedFile, RefusesWhatIsNotASmallRegularFileWithoutBlocking)
{
    const QString path = test::processRoot() + QStringLiteral("/damaged");
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        // A kind of damage that cannot be placed here is passed over, not counted as a failure.
        if (!test::placeDamage(path, damage, 1 << 20))
            continue;
        EXPECT_THROW(readBoundedFile(path, 4096), FileReadError);
    }
}

TEST(AppPaths, ApplicationFolderIsUnderTheDataHome)
{
    EXPECT_EQ(appPaths::applicationFolder(), test::processRoot() + QStringLiteral("/data/Olvarin"));
}

TEST(AppPaths, TemporaryFolderIsPrivateAndRefusedWhenItIsNot)
{
    const QString expected = test::processRoot() + QStringLiteral("/runtime/olvarin");
    // This call comes first because it makes the folder whose mode is changed below.
    EXPECT_EQ(appPaths::requirePrivateTemporaryFolder(), expected);
    EXPECT_EQ(modeOf(expected), mode_t(0700));

    ::chmod(QFile::encodeName(expected).constData(), 0755);
    // Group and others can now read the folder. It must be refused with a reason, not quietly made
    // private again.
    const Result<QString> open = appPaths::privateTemporaryFolder();
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error(), QStringLiteral("The temporary folder %1 is not private.").arg(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0700);

    // Frees the name for the link that takes its place.
    QDir(expected).removeRecursively();
    const QString elsewhere = test::processRoot() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(expected).constData()),
              0);
    // The link leads to a real folder, yet it is refused: what stands at the expected path must be
    // a folder itself.
    EXPECT_FALSE(appPaths::privateTemporaryFolder());
}

// Success and failure are told apart by the result, not by the presence of
// a reason: a folder that is made, or is there already, succeeds; a file in
// the way fails and says where.
TEST(AppPaths, MakingPrivateFoldersSucceedsOnlyWhenEveryFolderIsThere)
{
    const QString base = test::processRoot() + QStringLiteral("/private-folders");
    // Clears what an earlier run may have left, so that the folders are really made here and their
    // modes are those of this call.
    QDir(base).removeRecursively();
    const QString nested = base + QStringLiteral("/a/b");
    ASSERT_TRUE(appPaths::makePrivateFolders(nested));
    EXPECT_EQ(modeOf(base + QStringLiteral("/a")), mode_t(0700));
    EXPECT_EQ(modeOf(nested), mode_t(0700));
    EXPECT_TRUE(appPaths::makePrivateFolders(nested));

    QFile blocker(base + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The reason must name the file in the way, not the longer path that was asked for.
    const Result<void> blocked = appPaths::makePrivateFolders(blocker.fileName() + QStringLiteral("/below"));
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), QStringLiteral("%1 is not a folder").arg(blocker.fileName()));
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/below")));
}

TEST(FileDescriptor, ClosesOnceWhoeverHoldsIt)
{
    // Two descriptors are needed to tell the one a move assignment closes from the one it takes
    // over.
    const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        FileDescriptor held(first);
        FileDescriptor moved(std::move(held));
        // A moved-from holder is empty, so its destructor at the end of the block has nothing to
        // close.
        EXPECT_FALSE(held);
        EXPECT_EQ(moved.fd(), first);
        FileDescriptor replaced(second);
        // Closes second, which replaced held until now, and takes first over from moved. The
        // checks follow at once, before either number can be reused.
        replaced = std::move(moved);
        EXPECT_FALSE(isOpen(second)) << "the descriptor replaced by a move is closed";
        EXPECT_TRUE(isOpen(first));
        EXPECT_TRUE(replaced.close());
        EXPECT_FALSE(isOpen(first));
        EXPECT_TRUE(replaced.close()) << "closing twice is no failure";
    }
    // A negative number stands for no descriptor, so the holder tests false.
    EXPECT_FALSE(FileDescriptor(-1));
}
