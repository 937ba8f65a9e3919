/*
 * Lets a test drive the real application from outside, on an X display with a D-Bus session and a
 * sound server of its own. A private folder tree and an environment pointing into it come first,
 * then the pipe that plays the microphone, then the started processes; the rest presses keys,
 * looks at windows and reads the accessibility tree. Tests meet the application through process
 * ids, window titles and files, not through shared memory. Waiting goes through waitFor, which
 * keeps the Qt event loop turning so that the microphone timer and the process notifications go on
 * meanwhile. Failures come back as false, an empty optional or an error text, not as exceptions.
 */
#include "RoadRig.h"

#include "StandInLog.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::road {

namespace {

// The Mac key code of D and the Control and Option modifier bits, the way
// the settings file stores a shortcut.
constexpr int keyCodeD = 2;
// The two bits add up to 4096 + 2048 = 6144, the number that ends up in the JSON.
constexpr int controlAndOption = 0x1000 | 0x800;

// mkpath leaves modes to the umask and also succeeds on a folder that already exists, so the mode
// is set afterwards in both cases. Only the last folder of the path gets 0700; parents made on the
// way keep what the umask gave them.
bool makePrivateFolder(const QString& path)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

// Others may enter and read, but only the owner may write.
bool makeOpenFolder(const QString& path)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

// Replaces the whole file and does not make its folder. Empty bytes count as success, since 0
// bytes written equals size 0, which is how the empty model files are made.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// A hard link costs nothing; a copy is the fallback across file systems.
// A symbolic link would not do: the application finds its runtime folder
// beside the resolved executable.
bool placeExecutable(const QString& from, const QString& to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // A link shares the mode of the source file, so only the copy needs one set. Neither the link
    // nor the copy replaces an existing file, so a second placement at the same path fails.
    return QFile::copy(from, to) && ::chmod(QFile::encodeName(to).constData(), 0755) == 0;
}

} // namespace

namespace {
// A build that runs several times slower (a sanitizer build) stretches
// every wait by OLVARIN_TEST_TIME_FACTOR.
qint64 stretched(int ms)
{
    // Read once, at the first wait; changing the variable later has no effect. An unset or
    // unreadable value counts as 0 and is raised to 1.
    static const int factor = std::max(1, qEnvironmentVariableIntValue("OLVARIN_TEST_TIME_FACTOR"));
    // Widened before the multiplication, so a long wait times a large factor does not overflow
    // int.
    return qint64(ms) * factor;
}
} // namespace

// The condition is asked before the clock, so it runs at least once even with a timeout of 0, and
// once more after the last pause. A wait can therefore outlast its limit by about one poll plus
// the time the condition itself takes.
bool waitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    const qint64 limit = stretched(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit)
            return false;
        // A nested event loop instead of a sleep: QProcess state changes and the microphone's feed
        // timer are delivered while the test waits. The condition must cope with such handlers
        // having run between two polls.
        QEventLoop loop;
        QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Gives the text {"keyCode":2,"keyLabel":"D","modifiers":6144}: QJsonObject sorts its keys, and
// the compact form has no spaces. storedChord further down presses the same shortcut and must
// change along with it.
QString storedShortcut()
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("keyCode"), keyCodeD},
                                                       {QStringLiteral("modifiers"), controlAndOption},
                                                       {QStringLiteral("keyLabel"), QStringLiteral("D")}})
                                 .toJson(QJsonDocument::Compact));
}

// MARK: installation

PrivateInstallation::PrivateInstallation(const QString& folder, const QString& executable,
                                         const QString& standIn, Runtime runtime)
    : m_folder(folder)
{
    // Parents stand before their children because makePrivateFolder sets the mode of the last
    // folder only; /home made in passing by /home/.config would keep the umask's mode.
    const QStringList privateFolders{folder,
                                     folder + QStringLiteral("/home"),
                                     folder + QStringLiteral("/home/.config"),
                                     dataFolder(),
                                     folder + QStringLiteral("/home/.cache"),
                                     folder + QStringLiteral("/home/.local/state"),
                                     folder + QStringLiteral("/tmp"),
                                     folder + QStringLiteral("/runtime")};
    // The constructor stops at the first failure and reports it in m_error instead of throwing, so
    // the error has to be checked before the installation is used.
    for (const QString& path : privateFolders) {
        if (!makePrivateFolder(path)) {
            m_error = QStringLiteral("cannot make %1").arg(path);
            return;
        }
    }
    // The parameter hides the method of the same name, hence this->executable() for the
    // destination.
    if (!makeOpenFolder(folder + QStringLiteral("/app")) ||
        !placeExecutable(executable, this->executable())) {
        m_error = QStringLiteral("cannot place the application in %1/app").arg(folder);
        return;
    }
    // Not an error: m_error stays untouched, and the application simply finds no runtime folder
    // beside it.
    if (runtime == Runtime::missing)
        return;
    // The application runs a server only from folders nobody else may change.
    const QString server = serverFolder() + QStringLiteral("/llama-server");
    const QString models = runtimeFolder() + QStringLiteral("/qir");
    if (!makeOpenFolder(runtimeFolder()) || !makeOpenFolder(serverFolder()) || !makeOpenFolder(models) ||
        !QFile::copy(standIn, server) || ::chmod(QFile::encodeName(server).constData(), 0755) != 0 ||
        !writeFile(models + QStringLiteral("/Qir-0.6B-Q8_0.gguf"), {}) ||
        !writeFile(models + QStringLiteral("/mmproj-Qir-0.6B-Q8_0.gguf"), {})) {
        m_error = QStringLiteral("cannot lay out the runtime folder %1").arg(runtimeFolder());
    }
}

// Replaces the earlier script as a whole; nothing is merged. The server folder must exist already,
// so this returns false for an installation made with Runtime::missing.
bool PrivateInstallation::scriptServer(const QJsonObject& control) const
{
    return writeFile(serverFolder() + QStringLiteral("/standin-control.json"),
                     QJsonDocument(control).toJson());
}

// A new StandInLog is made for each question, so this object holds no log state between calls.
QList<QJsonObject> PrivateInstallation::serverEvents(const QString& kind) const
{
    return test::StandInLog(serverFolder()).events(kind);
}

QList<QJsonObject> PrivateInstallation::serverRequests(const QString& path) const
{
    return test::StandInLog(serverFolder()).requests(path);
}

QByteArray PrivateInstallation::requestBody(const QJsonObject& request) const
{
    return test::StandInLog(serverFolder()).body(request);
}

// The constructor goes no deeper than .config, so the application's own folder is made here. The
// path must stay under the XDG_CONFIG_HOME that environment() sets. Settings not in the given
// object are gone afterwards.
bool PrivateInstallation::writeSettings(const QJsonObject& settings) const
{
    const QString folder = m_folder + QStringLiteral("/home/.config/Olvarin");
    return makePrivateFolder(folder) &&
           writeFile(folder + QStringLiteral("/settings.json"), QJsonDocument(settings).toJson());
}

// A missing file and one that does not parse both give an empty object; a caller cannot tell them
// apart here.
QJsonObject PrivateInstallation::settings() const
{
    QFile file(m_folder + QStringLiteral("/home/.config/Olvarin/settings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A missing or unparsable file gives an empty list. An entry that is not an object becomes an
// empty object, so the length of the list still matches the file.
QList<QJsonObject> PrivateInstallation::historyEntries() const
{
    QFile file(historyFile());
    QList<QJsonObject> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entries")).toArray();
    for (const QJsonValue& entry : entries)
        result.append(entry.toObject());
    return result;
}

// Starts from the test's own environment so that things such as the display and the session bus
// address carry over, then redirects the home, data, cache, state and temporary folders into the
// installation.
QProcessEnvironment PrivateInstallation::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_folder + QStringLiteral("/home");
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("TMPDIR"), m_folder + QStringLiteral("/tmp"));
    // The sound server lives in this process's runtime folder; the
    // application gets one of its own.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") +
                                                           qEnvironmentVariable("XDG_RUNTIME_DIR") +
                                                           QStringLiteral("/pulse/native"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The engine says when its server is ready; rules given to the test are
    // kept, for diagnostics.
    QString rules = QStringLiteral("olvarin.engine.info=true");
    // Qt lets the last matching rule win, so appended rules can also override the engine rule, for
    // instance to silence it.
    if (const QString given = qEnvironmentVariable("QT_LOGGING_RULES"); !given.isEmpty())
        rules += QLatin1Char(';') + given;
    // RunningApplication::waitForOutput depends on these log lines when a test waits for something
    // the application logs.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    return environment;
}

// MARK: microphone

namespace {
// Shared with audioInRequest, so lengths are measured at the rate the pipe was fed. At a rate of
// 16000, for example, the limit below comes to 3 * 10 * 16000 / 1000 = 480 samples, or 960 bytes.
constexpr int sampleRate = PipeMicrophone::sampleRate;
// About the period at which a sound card hands over what it recorded.
constexpr int feedPeriodMs = 10;
// A recording takes the pipe's audio as it comes, so while one runs less
// than a few periods wait there; more means nobody records.
constexpr int unreadLimitBytes = 3 * feedPeriodMs * sampleRate / 1000 * int(sizeof(qint16));
} // namespace

// Only prepares the timer; it starts ticking in start(), once there is a pipe to write to.
PipeMicrophone::PipeMicrophone()
{
    m_timer.setInterval(feedPeriodMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { feed(); });
}

// The timer stops before the descriptor closes, so no late tick writes to it. The sound server is
// killed only if this object got it started, and the pipe file goes last, after its users.
PipeMicrophone::~PipeMicrophone()
{
    m_timer.stop();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_running)
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    if (!m_fifo.isEmpty())
        QFile::remove(m_fifo);
}

// The order is fixed: the server's pipe module has to provide the fifo before it can be opened, as
// the open below does not create it, and the clock starts only once there is somewhere to write.
// After a failure m_error says which step it was, and the destructor clears up what was reached.
bool PipeMicrophone::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
        return false;
    }
    m_fifo = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/mic.fifo");
    // The -n keeps the default configuration out, so nothing but the three modules named here is
    // loaded at the start and no real sound card is involved. An idle time of -1 keeps the server
    // alive while no client is connected. Format, rate and channel count must match what feed()
    // writes: 16-bit mono samples.
    const int started = QProcess::execute(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
         QStringLiteral("--load=module-native-protocol-unix"),
         QStringLiteral("--load=module-null-sink sink_name=speakers"),
         QStringLiteral("--load=module-pipe-source source_name=mic file=%1 format=s16le rate=%2 channels=1")
             .arg(m_fifo)
             .arg(sampleRate)});
    if (started != 0) {
        m_error = QStringLiteral("the sound server did not start");
        return false;
    }
    // Set before the remaining steps, so that a failure in one of them still leads to the server
    // being killed in the destructor.
    m_running = true;
    // The command doubles as the readiness test: it fails until the server answers and knows the
    // source, and is then not repeated.
    const bool offered = waitFor(
        [] {
            return QProcess::execute(QStringLiteral("pactl"),
                                     {QStringLiteral("set-default-source"), QStringLiteral("mic")}) == 0;
        },
        10000, 100);
    if (!offered) {
        m_error = QStringLiteral("the sound server did not offer the pipe source");
        return false;
    }
    // The exit status is ignored; a missing default output does not fail the start.
    QProcess::execute(QStringLiteral("pactl"),
                      {QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
    // Read and write, so that opening never waits for the reader; never
    // blocking, so a full pipe only drops audio.
    m_fd = ::open(QFile::encodeName(m_fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("cannot open %1").arg(m_fifo);
        return false;
    }
    // feed() measures from this moment, so it is set before the first call. That call already
    // writes one period, because feed() counts 10 ms ahead.
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    m_timer.start();
    feed();
    return true;
}

// Works out from the clock how many samples should exist by now and writes the difference, so late
// ticks are made up for. At a rate of 16000 and 250 ms after the start, (250 + 10) * 16000 / 1000
// = 4160 samples are due; with 4000 already counted, a block of 160 follows.
void PipeMicrophone::feed()
{
    // As much tone as real time has asked for since the start.
    const qint64 due = (QDateTime::currentMSecsSinceEpoch() - m_startedMs + feedPeriodMs) * sampleRate / 1000;
    // Also covers a wall clock that was set back: nothing is written until time catches up.
    if (due <= m_samplesWritten)
        return;
    // The sound server reads the pipe only while something records from
    // it; whatever waits there is heard by the next recording first. So
    // nothing is written while earlier audio is still unread: time goes on
    // and its audio is dropped, as a microphone nobody listens to drops it.
    int unread = 0;
    // The count moves on although nothing was written, so m_samplesWritten is a position in time
    // rather than a tally of bytes in the pipe. Speech handed to say() is used up in the same way.
    if (::ioctl(m_fd, FIONREAD, &unread) == 0 && unread > unreadLimitBytes) {
        m_samplesWritten = due;
        return;
    }
    std::vector<qint16> block(size_t(due - m_samplesWritten));
    // Samples are asked for by absolute position, so the tone continues smoothly from one block to
    // the next.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = sample(m_samplesWritten + qint64(i));
    // The write may take just part of the block. The position then advances by the samples taken,
    // and the rest falls due again at the next tick.
    const ssize_t written = ::write(m_fd, block.data(), block.size() * sizeof(qint16));
    // A full pipe (nobody reading) drops the block; time goes on.
    m_samplesWritten = written > 0 ? m_samplesWritten + written / qint64(sizeof(qint16)) : due;
}

// Until say() is first called this is a 440 Hz sine with a peak of 12000, well below the 16-bit
// limit of 32767. Afterwards it is the given speech followed by silence; the tone does not come
// back.
qint16 PipeMicrophone::sample(qint64 index) const
{
    if (!m_said)
        return qint16(12000 * std::sin(2 * M_PI * 440 * double(index) / sampleRate));
    // Zero lies at the first sample written after say(); positions outside the speech are silent.
    const qint64 offset = index - m_saidFrom;
    return offset >= 0 && offset < qint64(m_said->size()) ? (*m_said)[size_t(offset)] : 0;
}

// The speech begins with the next sample to be written and cuts off any earlier speech. It must be
// mono at sampleRate. Time runs whether or not somebody records, so call this once the recording
// is under way, or its beginning is dropped unheard.
void PipeMicrophone::say(std::vector<qint16> samples)
{
    m_said = std::move(samples);
    m_saidFrom = m_samplesWritten;
}

// MARK: application

RunningApplication::~RunningApplication()
{
    kill();
}

// The environment comes separately so that a test can add to installation.environment() first;
// only the executable and the working folder are taken from the installation. With merged
// channels, output() holds log lines from standard error as well.
bool RunningApplication::start(const PrivateInstallation& installation,
                               const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setWorkingDirectory(installation.environment().value(QStringLiteral("HOME")));
    m_process.start(installation.executable(), {});
    return m_process.waitForStarted(10000);
}

// Bytes are kept and decoded anew as a whole each time, so a UTF-8 character split between two
// reads still comes out right. The result covers everything since the start, not just what is new.
QString RunningApplication::output()
{
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

// Gives up early when the process ends, since no more output can come. The second look decides the
// result, because the wait also succeeds on an exit without the text.
bool RunningApplication::waitForOutput(const QString& text, int timeoutMs)
{
    return waitFor([&] { return output().contains(text) || m_process.state() == QProcess::NotRunning; },
                   timeoutMs) &&
           output().contains(text);
}

// Asks politely with SIGTERM and returns the exit status. An application that has already left
// gives an empty result even if its status was 0, because leaving unasked is not the outcome being
// tested; m_exit keeps the explanation for exitReport().
std::optional<int> RunningApplication::terminate(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning) {
        m_exit = QStringLiteral("it had already left before it was asked to quit, ");
        m_exit += m_process.exitStatus() == QProcess::NormalExit
                      ? QStringLiteral("with status %1").arg(m_process.exitCode())
                      : QStringLiteral("by a crash");
        return std::nullopt;
    }
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit(timeoutMs);
}

// Empty after a timeout or a crash; otherwise the status, which may well be other than 0. A
// process that outlasts the wait is killed here, so none is left running.
std::optional<int> RunningApplication::waitForExit(int timeoutMs)
{
    if (!waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) {
        m_exit = QStringLiteral("it was still running after %1 ms and was killed").arg(timeoutMs);
        kill();
        return std::nullopt;
    }
    // Collects what the process wrote shortly before its end.
    output();
    if (m_process.exitStatus() != QProcess::NormalExit) {
        m_exit = QStringLiteral("it crashed");
        return std::nullopt;
    }
    m_exit = QStringLiteral("it left with status %1").arg(m_process.exitCode());
    return m_process.exitCode();
}

// The first part is filled in by terminate() or waitForExit(), so this belongs after one of them.
std::string RunningApplication::exitReport()
{
    return (m_exit + QStringLiteral("; its output:\n") + output()).toStdString();
}

// Does nothing for a process that is not running, so the destructor can call it after a normal
// exit too. The wait collects the ended process before QProcess itself is destroyed.
void RunningApplication::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// MARK: target window

TargetWindow::~TargetWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The program gets the initial text as its argument and must print READY as its first line.
// Another first line fails at once; a program that prints nothing uses up the timeout.
bool TargetWindow::start(const QString& program, const QString& initialText, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(environment);
    // Errors go straight to the test's own output, which leaves standard output to the READY and
    // TEXT lines alone.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {initialText});
    if (!m_process.waitForStarted(10000))
        return false;
    // Waits for a complete line, so a half-written READY is not read too early.
    return waitFor([&] { return m_process.canReadLine(); }, timeoutMs) &&
           m_process.readLine().trimmed() == QByteArray("READY");
}

// Closing the program's input comes before the wait for its exit; then its remaining output is
// read. "TEXT hello" gives "hello", as the prefix is 5 bytes long. Other output gives an empty
// result.
std::optional<QString> TargetWindow::textAtExit(int timeoutMs)
{
    m_process.closeWriteChannel();
    waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    const QByteArray line = m_process.readAll().trimmed();
    if (!line.startsWith("TEXT "))
        return std::nullopt;
    return QString::fromUtf8(line.mid(5));
}

// MARK: display

namespace display {

namespace {

// Each operation opens a connection of its own and this closes it on every way out. The pointer is
// null when no display can be reached, so it is checked before use.
struct DisplayConnection {
    Display* display = XOpenDisplay(nullptr);
    ~DisplayConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

// Reads one 32-bit value. Xlib hands such values over as unsigned long, even where that is 64 bits
// wide, hence the cast. The property's type is left open because callers read process ids as well
// as window ids with it. A property that is absent comes back with format 0 and gives an empty
// result.
std::optional<unsigned long> cardinalProperty(Display* display, Window window, const char* name)
{
    const Atom property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

// The length is counted in 32-bit units, so up to 4096 bytes of the title are read. A window
// without this property gives an empty name.
QString windowName(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    return name;
}

// Depth-first through the whole tree: the window manager puts client
// windows inside frames of its own.
std::optional<Window> findWindow(Display* display, Window under, qint64 pid, const QString& title)
{
    // Title and process must both match, as other programs may use the same title. An absent
    // process id compares as unequal.
    if (windowName(display, under) == title &&
        cardinalProperty(display, under, "_NET_WM_PID") == quint64(pid))
        return under;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails for a window that has vanished since its parent was listed; the search then goes on
    // with its siblings. This needs ignoreErrors in place, because Xlib's default handler ends the
    // whole process.
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(display, children[i], pid, title);
    if (children)
        XFree(children);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    // A window may go away while the tree is walked.
    return 0;
}

// Presses (down) or releases (up, in the reverse order) a chord of keys.
bool sendChord(std::initializer_list<KeySym> keys, bool down)
{
    // Modifiers are listed first, so they are down before the letter and are let go after it. Keys
    // pressed here stay down after this connection closes; that is what lets a later call, on
    // another connection, release them.
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display)
        return false;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    if (down) {
        for (KeySym key : keys)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    } else {
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    }
    // Waits until the server has handled the events, before the connection is closed.
    XSync(display, False);
    return true;
}

bool pressChord(std::initializer_list<KeySym> keys, int holdMs = 0)
{
    if (!sendChord(keys, true))
        return false;
    // A condition that is never true turns waitFor into a pause that keeps events flowing and
    // stretches with slow builds. If the press failed, no key went down, so returning above leaves
    // nothing held.
    if (holdMs > 0)
        waitFor([] { return false; }, holdMs, 10);
    return sendChord(keys, false);
}

// The X form of what storedShortcut() describes: Option corresponds to the left Alt key.
const std::initializer_list<KeySym> storedChord = {XK_Control_L, XK_Alt_L, XK_d};

// The newest window of that process the window manager manages and shows.
std::optional<Window> shownClientWindow(Display* display, qint64 pid)
{
    const Atom property = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &remaining, &data) != Success ||
        !data || format != 32) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    // As in cardinalProperty, 32-bit items arrive as unsigned long.
    const auto* clients = reinterpret_cast<const unsigned long*>(data);
    std::optional<Window> found;
    // The window manager lists clients oldest first, so the walk goes backwards. Counting from
    // count down to 1 and using i - 1 keeps the unsigned index from wrapping when the list is
    // empty.
    for (unsigned long i = count; i > 0 && !found; --i) {
        const Window client = Window(clients[i - 1]);
        XWindowAttributes attributes{};
        if (cardinalProperty(display, client, "_NET_WM_PID") == quint64(pid) &&
            XGetWindowAttributes(display, client, &attributes) && attributes.map_state == IsViewable)
            found = client;
    }
    XFree(data);
    return found;
}

// Asks the window manager to activate the window as a task bar does, which
// no focus-stealing rule refuses.
void requestActivation(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the request comes from a pager
    event.xclient.data.l[1] = CurrentTime;
    // Window managers listen for such requests on the root window under these two masks. The event
    // is only queued here; the caller's XSync sends it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

bool pressShortcut(int holdMs)
{
    return pressChord(storedChord, holdMs);
}

// A call with true must be followed by one with false, or the keys stay down for everything that
// comes after.
bool holdShortcut(bool down)
{
    return sendChord(storedChord, down);
}

bool pressDefaultShortcut()
{
    return pressChord({XK_Control_L, XK_Alt_L, XK_space});
}

// Held for 80 ms, unlike the default shortcut, which is released at once.
bool pressReturn()
{
    return pressChord({XK_Return}, 80);
}

bool pressEscape()
{
    return pressChord({XK_Escape}, 80);
}

// Goes from the root window's property to the active window and from there to its process id.
// Empty without a display, without an active window, or when that window names no process.
std::optional<qint64> activeWindowPid()
{
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display)
        return std::nullopt;
    const auto active = cardinalProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    // The property can exist and hold 0, which means that no window is active.
    if (!active || *active == 0)
        return std::nullopt;
    const auto pid = cardinalProperty(display, Window(*active), "_NET_WM_PID");
    return pid ? std::optional<qint64>(qint64(*pid)) : std::nullopt;
}

std::optional<QString> activeWindowTitle()
{
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display)
        return std::nullopt;
    const auto active = cardinalProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    if (!active || *active == 0)
        return std::nullopt;
    return windowName(display, Window(*active));
}

// Three answers: true for a window on show, false for one that exists but is unmapped or sits in
// an unmapped parent, and empty when it was not found or there is no display.
std::optional<bool> windowViewable(qint64 pid, const QString& title)
{
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display)
        return std::nullopt;
    // The handler applies to the whole process, so the previous one is put back before returning.
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::optional<bool> viewable;
    if (const auto window = findWindow(display, DefaultRootWindow(display), pid, title)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, *window, &attributes))
            viewable = attributes.map_state == IsViewable;
    }
    // Errors arrive late; the sync brings them in while the ignoring handler is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    return viewable;
}

// True means that the window was found and the request sent, not that it has closed. The window
// manager and the application act on it later, so a test has to wait for the result.
bool closeWindow(qint64 pid, const QString& title)
{
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display)
        return false;
    const auto previous = XSetErrorHandler(ignoreErrors);
    const std::optional<Window> window = findWindow(display, DefaultRootWindow(display), pid, title);
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *window;
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        // The time comes first and the source second, the reverse of the activation message.
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // the request comes from a pager
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return window.has_value();
}

bool activateWindowOf(qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // No active window compares as unequal too, so the request is made in that case as well. A
    // process whose window is not on show yet gets no request in this round and is looked up again
    // in the next.
    while (activeWindowPid() != pid) {
        // Each round waits at most 500 ms before asking again: with 1200 ms left it waits 500,
        // with 300 left it waits 300.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        {
            // The block closes the connection and restores the error handler before the wait, in
            // which other handlers may run.
            DisplayConnection connection;
            if (!connection.display)
                return false;
            const auto previous = XSetErrorHandler(ignoreErrors);
            if (const auto window = shownClientWindow(connection.display, pid))
                requestActivation(connection.display, *window);
            XSync(connection.display, False);
            XSetErrorHandler(previous);
        }
        // The window manager answers at once when idle; on a busy machine
        // the request is made again.
        waitFor([&] { return activeWindowPid() == pid; }, int(std::min<qint64>(left, 500)));
    }
    return true;
}

} // namespace display

// MARK: accessibility

namespace {
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int messageTimeoutMs = 2000;
constexpr int maximumVisited = 500;

// An accessible object is addressed by the bus name of its application together with its object
// path; the path alone is not unique.
struct Element {
    QString service;
    QString path;
};
} // namespace

struct AccessibleTree::Impl {
    // An unconnected placeholder, as QDBusConnection has no default constructor. The
    // AccessibleTree constructor replaces it.
    QDBusConnection bus{QString()};
    // The rig reads the tree whatever the desktop's setting says.
    FakeAccessibilityPermission permission;
    // Declared after the permission it is built with, so that one is constructed earlier and
    // destroyed later.
    AtspiAccessibility accessibility{permission};

    // Blocks for up to messageTimeoutMs. Errors, timeouts and replies without arguments all give
    // an empty result, so callers may take the first argument without checking.
    std::optional<QDBusMessage> call(const Element& target, const QString& interface, const QString& method,
                                     const QVariantList& arguments = {})
    {
        auto request = QDBusMessage::createMethodCall(target.service, target.path, interface, method);
        request.setArguments(arguments);
        const QDBusMessage reply = bus.call(request, QDBus::Block, messageTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply;
    }

    QList<Element> children(const Element& element)
    {
        QList<Element> list;
        const auto reply = call(element, accessibleInterface, QStringLiteral("GetChildren"));
        // Arrays and structures arrive still packed in a QDBusArgument; a reply of another shape
        // is treated as having no children.
        if (!reply || !reply->arguments().constFirst().canConvert<QDBusArgument>())
            return list;
        const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString service;
            QDBusObjectPath path;
            argument.beginStructure();
            // Each child is a pair of bus name and object path, and the two must be read in this
            // order.
            argument >> service >> path;
            argument.endStructure();
            list.append({service, path.path()});
        }
        argument.endArray();
        return list;
    }

    QString name(const Element& element)
    {
        // The property comes wrapped in a variant, which is unpacked below. A failed call looks
        // like an unnamed element.
        const auto reply = call(element, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Name")});
        return reply ? reply->arguments().constFirst().value<QDBusVariant>().variant().toString() : QString();
    }

    // Shown on the screen (the states "showing" and "visible").
    bool showing(const Element& element)
    {
        const auto reply = call(element, accessibleInterface, QStringLiteral("GetState"));
        if (!reply || !reply->arguments().constFirst().canConvert<QDBusArgument>())
            return false;
        const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
        // The state set comes as 32-bit words, and both bits asked for below, 25 and 30, lie in
        // the first one.
        QList<quint32> words;
        argument >> words;
        constexpr quint32 showingBit = 1u << 25;
        constexpr quint32 visibleBit = 1u << 30;
        return !words.isEmpty() && (words.first() & showingBit) && (words.first() & visibleBit);
    }

    // Where it is on the screen.
    std::optional<QRect> extents(const Element& element)
    {
        // The 0 asks for coordinates relative to the screen rather than the window, which is what
        // the mouse click in press() needs.
        const auto reply = call(element, QStringLiteral("org.a11y.atspi.Component"),
                                QStringLiteral("GetExtents"), {QVariant::fromValue(quint32(0))});
        if (!reply || !reply->arguments().constFirst().canConvert<QDBusArgument>())
            return std::nullopt;
        const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
        qint32 x = 0;
        qint32 y = 0;
        qint32 width = 0;
        qint32 height = 0;
        argument.beginStructure();
        argument >> x >> y >> width >> height;
        argument.endStructure();
        return QRect(x, y, width, height);
    }

    // Calls each with every named element inside that window, breadth
    // first, until it returns false; false when there is no such window.
    bool visit(qint64 pid, const QString& windowName,
               const std::function<bool(const Element&, const QString&)>& each);

    std::optional<QString> applicationService(qint64 pid)
    {
        const Element registry{QStringLiteral("org.a11y.atspi.Registry"), rootPath};
        const Element busDaemon{QStringLiteral("org.freedesktop.DBus"),
                                QStringLiteral("/org/freedesktop/DBus")};
        // The registry's children are the running applications, but they do not tell their process
        // ids here; the bus daemon is asked for the process behind each connection until one
        // matches.
        for (const Element& application : children(registry)) {
            const auto reply = call(busDaemon, QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"), {application.service});
            if (reply && reply->arguments().constFirst().toLongLong() == pid)
                return application.service;
        }
        return std::nullopt;
    }
};

AccessibleTree::AccessibleTree() : m_impl(std::make_unique<Impl>())
{
    auto request =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // Accessibility runs on a bus of its own, whose address the session bus supplies. On failure
    // the constructor returns quietly and the methods that depend on m_connected give empty or
    // false results.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(request, QDBus::Block, messageTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    m_impl->bus = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(),
                                                QStringLiteral("olvarin-road-tree"));
    m_connected = m_impl->bus.isConnected();
}

AccessibleTree::~AccessibleTree()
{
    // The Impl holds the connection, so it goes before the name is dropped. The name is fixed, so
    // use one tree at a time: a second would share this connection and its name.
    m_impl.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("olvarin-road-tree"));
}

bool AccessibleTree::Impl::visit(qint64 pid, const QString& windowName,
                                 const std::function<bool(const Element&, const QString&)>& each)
{
    const auto service = applicationService(pid);
    if (!service)
        return false;
    for (const Element& window : children({*service, rootPath})) {
        if (name(window) != windowName)
            continue;
        QList<Element> pending = children(window);
        // Each step costs at least two blocking calls, so the limit of 500 elements bounds the
        // time and also ends a walk through a tree that contains itself. Elements beyond it are
        // not reported.
        for (int visited = 0; !pending.isEmpty() && visited < maximumVisited; ++visited) {
            const Element element = pending.takeFirst();
            const QString elementName = name(element);
            // Unnamed elements are not handed to the callback but are still descended into, as
            // layout containers often have no name. Stopping early still returns true: the result
            // is about the window, not the element.
            if (!elementName.isEmpty() && !each(element, elementName))
                return true;
            pending += children(element);
        }
        return true;
    }
    return false;
}

// An empty list means a window without named elements; an empty optional means no connection or no
// such window. Names come in breadth-first order, with repeats and hidden elements included.
std::optional<QStringList> AccessibleTree::namesInWindow(qint64 pid, const QString& windowName)
{
    if (!m_connected)
        return std::nullopt;
    QStringList names;
    const bool found = m_impl->visit(pid, windowName, [&](const Element&, const QString& name) {
        names.append(name);
        return true;
    });
    if (!found)
        return std::nullopt;
    return names;
}

bool AccessibleTree::press(qint64 pid, const QString& windowName, const QString& name)
{
    if (!m_connected)
        return false;
    // The first element of that name on screen, clicked in its middle as a
    // person would.
    std::optional<QRect> target;
    m_impl->visit(pid, windowName, [&](const Element& element, const QString& elementName) {
        // The name is compared first, which saves a call for the other elements. If the position
        // cannot be read, target stays empty and the search goes on.
        if (elementName == name && m_impl->showing(element))
            target = m_impl->extents(element);
        return !target;
    });
    if (!target || target->isEmpty())
        return false;
    // QRect counts its last pixel as inside, so x 100 with width 80 spans 100 to 179 and its
    // centre is 139.
    const QPoint middle = target->center();
    // True means that xdotool ran without error; whether the element reacted has to be seen in
    // what follows.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(middle.x()),
                              QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("1")}) ==
           0;
}

std::optional<QString> AccessibleTree::focusedText(qint64 pid)
{
    // Goes through AtspiAccessibility instead of the tree's own bus, so m_connected is not asked.
    const auto focused = m_impl->accessibility.focusedElement(pid);
    if (!focused)
        return std::nullopt;
    return m_impl->accessibility.text(*focused);
}

// MARK: request audio

std::optional<std::vector<qint16>> samplesInRequest(const QByteArray& body)
{
    // Missing or mistyped parts turn into empty objects and arrays along the chain, so a body that
    // is not JSON ends in an empty result.
    const QJsonArray messages =
        QJsonDocument::fromJson(body).object().value(QStringLiteral("messages")).toArray();
    for (const QJsonValue& message : messages) {
        // A message whose content is plain text yields an empty array here and is passed over.
        for (const QJsonValue& part : message.toObject().value(QStringLiteral("content")).toArray()) {
            const QJsonObject audio = part.toObject().value(QStringLiteral("input_audio")).toObject();
            if (audio.isEmpty())
                continue;
            const QByteArray wav =
                QByteArray::fromBase64(audio.value(QStringLiteral("data")).toString().toLatin1());
            // The samples begin after the 4-byte chunk name and its 4-byte length. With the usual
            // 44-byte header the name is at 36 and the samples start at 44. The length field is
            // not read; everything to the end counts as samples, and an odd last byte is left out.
            const qsizetype data = wav.indexOf("data");
            if (!wav.startsWith("RIFF") || data < 0 || data + 8 > wav.size())
                return std::nullopt;
            const qsizetype start = data + 8;
            std::vector<qint16> samples(size_t((wav.size() - start) / 2));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = qFromLittleEndian<qint16>(wav.constData() + start + 2 * qsizetype(i));
            return samples;
        }
    }
    return std::nullopt;
}

std::optional<RequestAudio> audioInRequest(const QByteArray& body)
{
    const auto samples = samplesInRequest(body);
    if (!samples)
        return std::nullopt;
    RequestAudio result;
    result.seconds = double(samples->size()) / sampleRate;
    // Widened to int first, as the absolute value of -32768 does not fit into 16 bits.
    for (const qint16 sample : *samples)
        result.peak = std::max(result.peak, std::abs(int(sample)));
    return result;
}

} // namespace olvarin::road
