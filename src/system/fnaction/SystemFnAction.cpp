/*
 * Starts the helper with posix_spawn and talks to it over two pipes. launch stores the process id
 * and our pipe ends, then waits for the first line; release closes the input, which makes the
 * helper restore, and waits for the second. Both read through readReply, and their failures end in
 * closeHandles, which returns the object to its state without a helper.
 */
#include "SystemFnAction.h"

#include "FileFnActionStorage.h"
#include "FnActionError.h"
#include "FnActionHelper.h"
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace olvarin {

namespace {

// A line of 2047 bytes and its line feed still pass; readReply gives up once it holds 2048 bytes.
constexpr qsizetype maximumReplyBytes = 2047;

// Resetting to -1 makes a repeated close harmless; the number may by then belong to another open
// file.
void closeQuietly(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Takes the error as an argument because cleanup before the call can overwrite errno, and
// posix_spawn returns its error instead of setting errno.
[[noreturn]] void throwSystemError(const QString& what, int error)
{
    throw EngineError(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

SystemFnAction::SystemFnAction(QString executable, std::chrono::milliseconds replyTimeout)
    : m_executable(std::move(executable)), m_replyTimeout(replyTimeout)
{
}

// Closing the input makes a helper that still runs restore by itself; nobody waits for its answer.
SystemFnAction::~SystemFnAction()
{
    closeHandles();
}

// waitpid gives 0 while the helper runs. Once it has been collected, here or elsewhere (ECHILD),
// m_exited prevents another wait on an id the system may reuse.
bool SystemFnAction::isProcessRunning()
{
    if (m_pid <= 0 || m_exited)
        return false;
    int status = 0;
    const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
    if (result == m_pid || (result < 0 && errno == ECHILD))
        m_exited = true;
    return !m_exited;
}

// The journal also exists while a running helper holds a changed action, so true alone does not
// mean that a helper died.
bool SystemFnAction::restorePending() const
{
    return QFile::exists(FileFnActionStorage::journalPathIn(appPaths::applicationFolder()));
}

void SystemFnAction::launch(bool recoverOnly)
{
    QString executable = m_executable;
    if (executable.isEmpty() && QCoreApplication::instance())
        executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        throw FnActionError(fnActionMessages::cannotStart());

    closeHandles();
    // Our ends are close-on-exec so no other child keeps the helper's input open.
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0)
        throwSystemError(QStringLiteral("Couldn’t start Fn cleanup"), errno);
    if (::pipe2(output, O_CLOEXEC) != 0) {
        const int error = errno;
        closeQuietly(input[0]);
        closeQuietly(input[1]);
        throwSystemError(QStringLiteral("Couldn’t start Fn cleanup"), error);
    }

    const QByteArray path = QFile::encodeName(executable);
    QByteArrayList arguments{path, FnActionHelper::helperFlag};
    if (recoverOnly)
        arguments.append(FnActionHelper::recoverOnlyFlag);
    // These pointers refer to the buffers in arguments, which must stay unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0 and 1 do not inherit close-on-exec, so they are the pipe ends that
    // survive into the helper. The actions run in this order; the closing of everything above 2
    // must follow the duplication.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Descriptors of ours that are not close-on-exec (opened by libraries)
    // must not live on in the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The helper's ends must be closed here too: while we hold a write end of its output, its
    // death would not show as end of file in readReply.
    closeQuietly(input[0]);
    closeQuietly(output[1]);
    if (spawnError != 0) {
        closeQuietly(input[1]);
        closeQuietly(output[0]);
        throwSystemError(QStringLiteral("Couldn’t start %1").arg(executable), spawnError);
    }

    m_pid = pid;
    m_exited = false;
    m_input = input[1];
    m_output = output[0];

    QString reply;
    try {
        reply = readReply();
    } catch (...) {
        // Also ends the input of a helper that is merely slow: if it still acquires the lease
        // after the timeout, it finds its input at an end and restores.
        closeHandles();
        throw;
    }
    const QString expected = recoverOnly ? QStringLiteral("RESTORED") : QStringLiteral("READY");
    if (reply != expected) {
        closeHandles();
        throw FnActionError(QString(reply).remove(QStringLiteral("ERROR: ")));
    }
    m_active = !recoverOnly;
    // A recover-only helper has nothing more to say after "RESTORED".
    if (recoverOnly)
        closeHandles();
}

void SystemFnAction::release()
{
    if (m_pid <= 0) {
        m_active = false;
        return;
    }
    // Only the input is closed at first, since the answer still has to come through m_output.
    closeQuietly(m_input);
    m_active = false;
    QString reply;
    try {
        reply = readReply();
    } catch (...) {
        closeHandles();
        throw;
    }
    closeHandles();
    if (reply != QStringLiteral("RESTORED"))
        throw FnActionError(fnActionMessages::restoreUnconfirmed());
}

QString SystemFnAction::readReply()
{
    if (m_output < 0)
        throw FnActionError(fnActionMessages::notAvailable());
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole line, so a helper that sends single bytes slowly cannot stretch
    // the wait.
    const Clock::time_point deadline = Clock::now() + m_replyTimeout;
    QByteArray line;
    for (;;) {
        if (line.size() > maximumReplyBytes)
            throw FnActionError(fnActionMessages::noResponse());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd descriptor{m_output, POLLIN, 0};
        // At least 1 ms: a remainder of 0.4 ms is cut to 0, and a negative timeout would make poll
        // wait without limit.
        const int ready = ::poll(&descriptor, 1, int(std::max<qint64>(1, left.count())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            throw FnActionError(fnActionMessages::noResponse());
        char byte = 0;
        // Reads byte by byte so that nothing after the line feed is taken; a later line stays in
        // the pipe for the next call.
        const ssize_t n = ::read(m_output, &byte, 1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwSystemError(QStringLiteral("Couldn’t read from Fn cleanup"), errno);
        }
        if (n == 0)
            throw FnActionError(fnActionMessages::noResponse());
        if (byte == '\n')
            return QString::fromUtf8(line);
        line.append(byte);
        if (Clock::now() >= deadline)
            throw FnActionError(fnActionMessages::noResponse());
    }
}

void SystemFnAction::closeHandles()
{
    closeQuietly(m_input);
    closeQuietly(m_output);
    // An exit already collected needs no waiter. The thread gets its own copy of the id, because
    // m_pid is reset below and the object may be gone before the helper ends.
    if (m_pid > 0 && !m_exited) {
        // Not waited for here; a waiter collects the exit so no zombie stays.
        std::thread([pid = m_pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
    m_pid = 0;
    m_exited = false;
    m_active = false;
}

} // namespace olvarin
