#pragma once

// The pieces a whole-application run on a real desktop needs: a private
// installation of the application with the stand-in speech server, a
// microphone fed by the test, the running application, keys pressed on the
// X display, and what its windows and accessibility tree show. Free of the
// test framework, so that benchmarks can use it too. Everything here runs
// inside tests/support/with-desktop.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvarin::road {

// Runs the event loop until condition() holds or timeoutMs passes (times
// OLVARIN_TEST_TIME_FACTOR when set: a sanitizer build runs slower).
bool waitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs = 20);

// The dictation shortcut the rig stores and presses: Control+Option+D
// (Control+Alt+D on this keyboard).
QString storedShortcut();

// A private copy of the application, as a user would install it: the
// executable in <folder>/app and, unless there is none, a runtime folder
// beside it (".local") with the stand-in speech server and empty model
// files; and a private home with its own settings, data and temporary
// folders.
class PrivateInstallation {
public:
    enum class Runtime { standIn, missing };

    PrivateInstallation(const QString& folder, const QString& executable, const QString& standIn,
                        Runtime runtime = Runtime::standIn);

    // Empty when everything was put in place.
    const QString& error() const { return m_error; }
    QString executable() const { return m_folder + QStringLiteral("/app/olvarin"); }
    QString runtimeFolder() const { return m_folder + QStringLiteral("/app/.local"); }
    QString serverFolder() const { return runtimeFolder() + QStringLiteral("/llama"); }

    // What the stand-in answers from its next request on (start-up members
    // when it starts).
    bool scriptServer(const QJsonObject& control) const;
    // The stand-in's record, optionally of one kind ("start" or "request").
    QList<QJsonObject> serverEvents(const QString& kind = {}) const;
    QList<QJsonObject> serverRequests(const QString& path) const;
    QByteArray requestBody(const QJsonObject& request) const;

    // The user's settings file, replaced whole, and read back.
    bool writeSettings(const QJsonObject& settings) const;
    QJsonObject settings() const;
    QString dataFolder() const { return m_folder + QStringLiteral("/home/.local/share"); }
    QString historyFile() const { return dataFolder() + QStringLiteral("/Olvarin/history.json"); }
    // The application's private temporary folder, where recordings are made.
    QString temporaryFolder() const { return m_folder + QStringLiteral("/runtime/olvarin"); }
    // The entries of the history file, oldest first; empty when there is none.
    QList<QJsonObject> historyEntries() const;

    // The application's environment: the private home and XDG folders, the
    // display, session bus and sound server of this process.
    QProcessEnvironment environment() const;

private:
    QString m_folder;
    QString m_error;
};

// A private sound server whose default input is a pipe this process feeds
// in real time, with a steady 440 Hz tone unless told to say something
// else, and whose output goes to a sink nobody hears ("speakers", whose
// monitor can be recorded). Like a real microphone it keeps no audio for
// later: what nobody records while it is said is gone, so a recording holds
// what was said while it ran. The server lives in XDG_RUNTIME_DIR, which
// must be private.
class PipeMicrophone {
public:
    PipeMicrophone();
    ~PipeMicrophone();
    PipeMicrophone(const PipeMicrophone&) = delete;
    PipeMicrophone& operator=(const PipeMicrophone&) = delete;

    // Starts the server and the feed; false (with error()) when it could not.
    bool start();
    const QString& error() const { return m_error; }
    static constexpr int sampleRate = 16000;
    // From now on the microphone hears these samples (16 kHz mono) once,
    // then silence; say({}) is silence at once.
    void say(std::vector<qint16> samples);

private:
    void feed();
    qint16 sample(qint64 index) const;

    QString m_fifo;
    QString m_error;
    int m_fd = -1;
    qint64 m_samplesWritten = 0;
    qint64 m_startedMs = 0;
    std::optional<std::vector<qint16>> m_said;
    qint64 m_saidFrom = 0;
    QTimer m_timer;
    bool m_running = false;
};

// The application as a child process, with its standard error collected.
class RunningApplication {
public:
    ~RunningApplication();

    bool start(const PrivateInstallation& installation, const QProcessEnvironment& environment);
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Everything it wrote to standard error and standard output so far.
    QString output();
    // Waits until its output holds the text.
    bool waitForOutput(const QString& text, int timeoutMs);
    // Asks it to quit (SIGTERM) and waits; its exit status, or nullopt when
    // it had to be killed or crashed.
    std::optional<int> terminate(int timeoutMs);
    // Waits for it to leave on its own; its exit status as terminate() gives it.
    std::optional<int> waitForExit(int timeoutMs);
    // Kills it (SIGKILL), as a crash would end it, and waits until it is gone.
    void kill();
    // How the last terminate() or waitForExit() ended, with the output, for
    // a failure message.
    std::string exitReport();

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_exit;
};

// The delivery target: a window with one focused text field
// (tests/system/delivery/desktop/DeliveryTargetWindow.cpp).
class TargetWindow {
public:
    ~TargetWindow();
    // Starts it with the field holding initialText and waits until it is
    // shown.
    bool start(const QString& program, const QString& initialText, int timeoutMs);
    qint64 pid() const { return m_process.processId(); }
    // Closes its input; it answers with its field's text and quits.
    std::optional<QString> textAtExit(int timeoutMs);

private:
    QProcess m_process;
};

// The X display this process runs on.
namespace display {
// Presses the stored shortcut through XTest, holds it for holdMs (the
// event loop runs meanwhile) and releases it. A person holds it for
// 100 to 300 ms.
bool pressShortcut(int holdMs = 0);
// Presses (down) or releases the stored shortcut's keys through XTest.
bool holdShortcut(bool down);
// Presses and releases Control+Alt+Space, the shortcut of fresh settings.
bool pressDefaultShortcut();
// Presses and releases Return, or Escape, as a person taps it.
bool pressReturn();
bool pressEscape();
// The process that owns the active window, if any.
std::optional<qint64> activeWindowPid();
// The title of the active window, if any.
std::optional<QString> activeWindowTitle();
// Makes the newest shown window of that process the active one, the way a
// task bar does, asking the window manager again until it is or timeoutMs
// passes. Tests bring their target forward themselves: what a window
// manager's focus rules decide for a new window depends on its timing.
bool activateWindowOf(qint64 pid, int timeoutMs);
// Whether the top-level window of that process with that title is mapped
// and viewable; nullopt when it has no such window.
std::optional<bool> windowViewable(qint64 pid, const QString& title);
// Asks the window manager to close the top-level window of that process
// with that title, as its close button does; false when there is none.
bool closeWindow(qint64 pid, const QString& title);
} // namespace display

// The accessibility tree of another application, read over the desktop's
// accessibility bus.
class AccessibleTree {
public:
    AccessibleTree();
    ~AccessibleTree();
    bool connected() const { return m_connected; }

    // The accessible names inside the top-level window of that process
    // whose name is windowName (the window's own name excluded); nullopt
    // when the process or the window cannot be found.
    std::optional<QStringList> namesInWindow(qint64 pid, const QString& windowName);
    // Clicks the first element named name that shows inside that window, in
    // its middle, with the pointer; false when there is none.
    bool press(qint64 pid, const QString& windowName, const QString& name);
    // The text of the focused element of that process.
    std::optional<QString> focusedText(qint64 pid);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_connected = false;
};

// The peak amplitude of the 16-bit PCM audio in a transcription request
// body and its length in seconds; nullopt when the body holds no WAV audio.
struct RequestAudio {
    double seconds = 0;
    int peak = 0;
};
std::optional<RequestAudio> audioInRequest(const QByteArray& body);
// The 16 kHz mono samples of that audio.
std::optional<std::vector<qint16>> samplesInRequest(const QByteArray& body);

} // namespace olvarin::road
