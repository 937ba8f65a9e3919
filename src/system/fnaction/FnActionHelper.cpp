/*
 * Recognises the helper's command line and runs the helper from start to exit. A run takes the
 * lock file first, then lets an FnActionLease set the action to 0, reports "READY" and blocks on
 * standard input; the end of that input is the signal to restore. In recover-only mode it goes
 * straight to the restore. Failures end as one "ERROR: " line and exit status 1.
 */
#include "FnActionHelper.h"

#include "FileFnActionStorage.h"
#include "FnActionError.h"
#include "FnActionLease.h"
#include "core/AppPaths.h"
#include "core/UserMessage.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace olvarin {

namespace {

// Loops because write may take only part of the bytes. With SIGPIPE ignored in run, a closed pipe
// shows up here as an error instead of ending the process.
void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // Nobody is listening any more; the restore goes on regardless.
        written += n;
    }
}

// What arrives is discarded; only the end counts. A read error other than an interruption ends the
// wait as well, so the restore still follows.
void readInputToEnd()
{
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        return;
    }
}

// The exclusive lock that keeps two helpers from holding the setting at once.
class HelperLock {
public:
    // LOCK_NB makes a second helper fail at once instead of waiting. The kernel drops the lock
    // when its holder dies, so a lock file left on disk blocks nobody.
    explicit HelperLock(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            // The destructor does not run for an object whose constructor throws, so the
            // descriptor is closed here.
            release();
            throw FnActionError(fnActionMessages::anotherHolder());
        }
    }
    ~HelperLock() { release(); }
    HelperLock(const HelperLock&) = delete;
    HelperLock& operator=(const HelperLock&) = delete;

private:
    void release()
    {
        if (m_fd < 0)
            return;
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

} // namespace

// The recover-only flag means nothing by itself: without the helper flag the result is nullopt,
// with both it is true, and with the helper flag alone it is false.
std::optional<bool> FnActionHelper::requestedMode(const std::vector<QString>& arguments)
{
    const auto has = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), QString::fromLatin1(flag)) != arguments.end();
    };
    if (!has(helperFlag))
        return std::nullopt;
    return has(recoverOnlyFlag);
}

std::optional<bool> FnActionHelper::requestedMode(int argc, char** argv)
{
    std::vector<QString> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    return requestedMode(arguments);
}

int FnActionHelper::run(bool recoverOnly)
{
    // Answering an application that has gone must not kill the helper.
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<HelperLock> lock;
    try {
        const QString folder = appPaths::applicationFolder();
        if (!appPaths::makePrivateFolders(folder))
            throw FnActionError(QStringLiteral("Couldn’t create the folder %1.").arg(folder));
        lock.emplace(folder + QStringLiteral("/fn-system-action.lock"));
        FileFnActionStorage storage(folder);
        FnActionLease lease(storage);
        try {
            if (!recoverOnly) {
                lease.acquire();
                writeLine(QStringLiteral("READY"));
                readInputToEnd();
            }
            lease.restore();
            writeLine(QStringLiteral("RESTORED"));
        } catch (...) {
            // A second try at giving the values back, whichever step failed; when no journal is
            // left it does nothing.
            try {
                lease.restore();
            } catch (...) {
                // The first failure is the one reported.
            }
            throw;
        }
        return 0;
    } catch (const std::exception& error) {
        writeLine(QStringLiteral("ERROR: ") + userMessage(error));
        lock.reset();
        return 1;
    }
}

} // namespace olvarin
