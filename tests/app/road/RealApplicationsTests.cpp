// Dictation into the applications people use, through the real
// application on a private desktop (inside tests/support/with-desktop):
// a Qt window, a GTK 3 editor, a GTK 4 editor, a browser's page and a
// terminal, with the shortcut held the way people hold it.
#include "RoadRig.h"

#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace olvarin::road;

namespace {

const QString panelTitle = QStringLiteral("Olvarin dictation");
const QString listening = QStringLiteral("Listening");
const QString readyToCopy = QStringLiteral("Ready to copy");
const QString engineReadyLine = QStringLiteral("The speech engine is ready");

constexpr int startTimeoutMs = 60000;
constexpr int stepTimeoutMs = 15000;

// How the test reads what a target's field holds.
enum class Reading { accessibility, terminalOutput };

struct Target {
    const char* name;
    // Inserted and verified, or left alone with "Ready to copy".
    bool receives;
    Reading reading;
    // For the browser: the page element that has the focus.
    const char* pageField = nullptr;
};

// A page with a notes field and a password field; the address's fragment
// names the one that gets the focus.
const char* const browserPage = R"html(<!doctype html>
<html><head><title>Sign-in notes</title></head>
<body onload="document.getElementById(location.hash.slice(1)).focus()">
<textarea id="notes" rows="6" cols="60"></textarea>
<input id="password" type="password">
</body></html>
)html";
const QString browserWindow = QStringLiteral("Sign-in notes - Chromium");

// One application under test, started with the user's environment.
class TargetApplication {
public:
    ~TargetApplication()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        return m_process.waitForStarted(10000);
    }

    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

class RealApplications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_microphone.start()) << m_microphone.error().toStdString();
        ASSERT_TRUE(m_tree.connected()) << "the accessibility bus does not answer";
        // Each test has a folder of its own; a longer path left no room in a
        // socket's address for the application's single-instance socket.
        m_installation = std::make_unique<PrivateInstallation>(
            olvarin::test::processRoot() + QStringLiteral("/installation"),
            QStringLiteral(OLVARIN_EXECUTABLE), QStringLiteral(OLVARIN_STANDIN_PATH));
        ASSERT_TRUE(m_installation->error().isEmpty()) << m_installation->error().toStdString();
        ASSERT_TRUE(m_installation->writeSettings({{QStringLiteral("dictationShortcut"), storedShortcut()},
                                                   {QStringLiteral("onboardingDone"), true}}));
        m_environment = m_installation->environment();
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("olvarin.engine.info=true;olvarin.system.delivery.debug=true"));
        m_folder = olvarin::test::processRoot() + QStringLiteral("/realapps-files");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    void TearDown() override
    {
        if (HasFailure() && m_application)
            std::cerr << "application output:\n" << m_application->output().toStdString() << std::endl;
    }

    void startApplication()
    {
        m_application = std::make_unique<RunningApplication>();
        ASSERT_TRUE(m_application->start(*m_installation, m_environment));
        ASSERT_TRUE(m_application->waitForOutput(engineReadyLine, startTimeoutMs))
            << "the speech engine never became ready";
        EXPECT_FALSE(m_application->output().contains(QStringLiteral("later starts cannot reach this one")))
            << "a second start could not bring this one forward";
    }

    void restartApplication()
    {
        // What the instance said of a failed step goes with it otherwise.
        if (HasFailure())
            std::cerr << "application output:\n" << m_application->output().toStdString() << std::endl;
        ASSERT_EQ(m_application->terminate(stepTimeoutMs), 0) << m_application->exitReport();
        startApplication();
    }

    // Starts the target and waits until its window is the active one and
    // its field can be read.
    void startTarget(TargetApplication& application, const Target& target)
    {
        const QString name = QString::fromLatin1(target.name);
        QProcessEnvironment environment = m_environment;
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (name == QStringLiteral("mousepad")) {
            ASSERT_TRUE(application.start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server")},
                                          environment));
        } else if (name == QStringLiteral("gnome-text-editor")) {
            ASSERT_TRUE(application.start(
                QStringLiteral("gnome-text-editor"),
                {QStringLiteral("--standalone"), QStringLiteral("--ignore-session")}, environment));
        } else if (name == QStringLiteral("qt")) {
            // Its accessibility switched on from its start, as the road
            // tests' target window has it.
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
            ASSERT_TRUE(application.start(QStringLiteral(DELIVERY_TARGET_WINDOW), {QString()}, environment));
        } else if (name == QStringLiteral("chromium")) {
            startBrowser(application, target, environment);
        } else {
            m_terminalOutput = m_folder + QStringLiteral("/terminal.txt");
            QFile::remove(m_terminalOutput);
            ASSERT_TRUE(
                application.start(QStringLiteral("xterm"),
                                  {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                   QStringLiteral("stty raw -echo; exec cat > '%1'").arg(m_terminalOutput)},
                                  environment));
        }
        ASSERT_TRUE(display::activateWindowOf(application.pid(), startTimeoutMs))
            << "the window of " << target.name << " never became the active one";
        if (target.pageField) {
            // A browser shows its page's fields only once asked to, which
            // the first dictation does; until then its window is there.
            ASSERT_TRUE(
                waitFor([&] { return m_tree.namesInWindow(application.pid(), browserWindow).has_value(); },
                        startTimeoutMs))
                << "the browser's window is not on the accessibility bus";
            return;
        }
        ASSERT_TRUE(waitFor([&] { return fieldText(application, target).has_value(); }, startTimeoutMs))
            << "the field of " << target.name << " cannot be read";
    }

    // The browser as the user's desktop starts it: the system's launcher,
    // no accessibility switch of its own, in a fresh profile.
    void startBrowser(TargetApplication& application, const Target& target, QProcessEnvironment environment)
    {
        const QString page = m_folder + QStringLiteral("/page.html");
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(browserPage);
        file.close();
        const QString profile =
            m_folder + QStringLiteral("/browser-") + QString::fromLatin1(target.pageField);
        QDir(profile).removeRecursively();
        environment.remove(QStringLiteral("ACCESSIBILITY_ENABLED"));
        // Its single-instance socket lives in the temporary folder, whose
        // path must stay short.
        ASSERT_TRUE(m_browserTemporary.isValid());
        environment.insert(QStringLiteral("TMPDIR"), m_browserTemporary.path());
        ASSERT_TRUE(application.start(
            QStringLiteral("chromium"),
            {QStringLiteral("--no-sandbox"), QStringLiteral("--user-data-dir=") + profile,
             QStringLiteral("--no-first-run"), QStringLiteral("--password-store=basic"),
             QUrl::fromLocalFile(page).toString() + QLatin1Char('#') + QString::fromLatin1(target.pageField)},
            environment));
    }

    std::optional<QString> fieldText(const TargetApplication& application, const Target& target)
    {
        switch (target.reading) {
        case Reading::accessibility:
            return m_tree.focusedText(application.pid());
        case Reading::terminalOutput: {
            QFile file(m_terminalOutput);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return QString::fromUtf8(file.readAll());
        }
        }
        return std::nullopt;
    }

    // One dictation with the shortcut held at both presses; the engine
    // answers that long after the stop press went down.
    struct Press {
        int holdMs;
        int answerMs;
    };
    void dictate(TargetApplication& application, const Target& target, Press press, int number)
    {
        const int holdMs = press.holdMs;
        SCOPED_TRACE(::testing::Message()
                     << target.name << " " << (target.pageField ? target.pageField : "") << ", held "
                     << holdMs << " ms, answered after " << press.answerMs << " ms");
        const QString transcript =
            QStringLiteral("Words %1 for %2.").arg(number).arg(QLatin1String(target.name));
        ASSERT_TRUE(m_installation->scriptServer(
            {{QStringLiteral("transcript"), transcript}, {QStringLiteral("chatDelayMs"), press.answerMs}}));
        std::optional<QString> before;
        // The page's fields start empty; they can be read once the first
        // dictation asked the browser for them. Other fields are read again
        // when a read misses its deadline on a busy machine.
        if (target.pageField && number == m_firstDictationOfTarget)
            before = fieldText(application, target).value_or(QString());
        else
            waitFor([&] { return (before = fieldText(application, target)).has_value(); }, stepTimeoutMs);
        ASSERT_TRUE(before.has_value());
        const QString clipboard = QStringLiteral("Clipboard before dictation %1").arg(number);
        QGuiApplication::clipboard()->setText(clipboard);
        const int logged = m_application->output().size();

        ASSERT_TRUE(display::pressShortcut(holdMs));
        ASSERT_TRUE(waitFor([&] { return panelShows(listening); }, stepTimeoutMs)) << "never listened";
        waitFor([] { return false; }, 700);
        ASSERT_TRUE(display::pressShortcut(holdMs));

        if (target.receives) {
            const QString expected = *before + transcript;
            EXPECT_TRUE(waitFor([&] { return fieldText(application, target) == expected; }, stepTimeoutMs))
                << "the field holds "
                << fieldText(application, target).value_or(QStringLiteral("?")).toStdString();
            EXPECT_TRUE(waitFor(
                [&] { return m_application->output().mid(logged).contains(QStringLiteral("-> inserted")); },
                stepTimeoutMs))
                << "the paste was not verified";
        } else {
            EXPECT_TRUE(waitFor([&] { return panelShows(readyToCopy); }, stepTimeoutMs))
                << "never offered the words for copying";
            waitFor([] { return false; }, 500);
            EXPECT_EQ(fieldText(application, target), before) << "the field changed";
            const QString log = m_application->output().mid(logged);
            EXPECT_FALSE(log.contains(QStringLiteral("text readable"))) << "its text was read";
            EXPECT_FALSE(log.contains(QStringLiteral("delivery: pid"))) << "something was pasted";
        }
        EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == clipboard; }, stepTimeoutMs))
            << "the clipboard holds " << QGuiApplication::clipboard()->text().toStdString();
        EXPECT_EQ(display::activeWindowPid(), application.pid()) << "the focus moved";
        // The outcome leaves before the next dictation starts.
        EXPECT_TRUE(waitFor([&] { return display::windowViewable(m_application->pid(), panelTitle) != true; },
                            stepTimeoutMs));
    }

    bool panelShows(const QString& status)
    {
        const auto names = m_tree.namesInWindow(m_application->pid(), panelTitle);
        return display::windowViewable(m_application->pid(), panelTitle) == true && names &&
               names->contains(status);
    }

    PipeMicrophone m_microphone;
    AccessibleTree m_tree;
    std::unique_ptr<PrivateInstallation> m_installation;
    QProcessEnvironment m_environment;
    QString m_folder;
    QString m_terminalOutput;
    int m_firstDictationOfTarget = -1;
    QTemporaryDir m_browserTemporary{QStringLiteral("/tmp/olvarin-browser-XXXXXX")};
    std::unique_ptr<RunningApplication> m_application;
};

} // namespace

TEST_F(RealApplications, WordsLandInTextFieldsAndNeverInTerminals)
{
    startApplication();
    const Target targets[] = {
        {"mousepad", true, Reading::accessibility},
        {"gnome-text-editor", true, Reading::accessibility},
        {"chromium", true, Reading::accessibility, "notes"},
        {"chromium", false, Reading::accessibility, "password"},
        {"xterm", false, Reading::terminalOutput},
    };
    // Mostly the engine answers after the stop press was released, as a
    // real one does; a quick one answers while a long press still holds
    // the keys, and the words wait for their release.
    const Press presses[] = {{0, 300}, {150, 450}, {600, 900}, {600, 0}};
    int number = 0;
    for (const Target& target : targets) {
        TargetApplication application;
        startTarget(application, target);
        if (HasFatalFailure())
            return;
        m_firstDictationOfTarget = number + 1;
        for (const Press press : presses) {
            dictate(application, target, press, ++number);
            if (HasFatalFailure())
                return;
        }
    }
}

// The application starts after the editors and the browser: their fields
// are found from the first dictation on.
TEST_F(RealApplications, FieldsOpenBeforeTheApplicationStartedAreFound)
{
    const Target targets[] = {
        {"mousepad", true, Reading::accessibility},
        {"gnome-text-editor", true, Reading::accessibility},
        {"chromium", true, Reading::accessibility, "notes"},
    };
    startApplication();
    int number = 100;
    for (const Target& target : targets) {
        TargetApplication application;
        startTarget(application, target);
        if (HasFatalFailure())
            return;
        restartApplication();
        if (HasFatalFailure())
            return;
        // The application's window came up in front; the user goes back.
        ASSERT_TRUE(display::activateWindowOf(application.pid(), stepTimeoutMs));
        m_firstDictationOfTarget = number + 1;
        dictate(application, target, {150, 450}, ++number);
    }
}

// A shortcut held the way a person holds it takes the keyboard focus from
// the target window until its release, and Qt then reports no focused
// object at all; the words still land in the field of a window that
// opened after the application started.
TEST_F(RealApplications, AShortcutHeldLikeAPersonPastesIntoQtAndGtkFields)
{
    startApplication();
    const Target targets[] = {
        {"qt", true, Reading::accessibility},
        {"mousepad", true, Reading::accessibility},
    };
    int number = 200;
    for (const Target& target : targets) {
        TargetApplication application;
        startTarget(application, target);
        if (HasFatalFailure())
            return;
        dictate(application, target, {150, 450}, ++number);
        if (HasFatalFailure())
            return;
    }
}
