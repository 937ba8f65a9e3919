#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace olvarin::test {

namespace {
QString g_root;
// The folder of the running or last test; the process's before the first.
QString g_current;
int g_qmlWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

QByteArray makeFolder(const QByteArray& path)
{
    ::mkdir(path.constData(), 0700);
    return path;
}

bool comesFromQml(const QMessageLogContext& context, const QString& message)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    const QByteArray file = context.file ? QByteArray(context.file) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") || file.endsWith(".qml") ||
           message.contains(QStringLiteral(".qml:")) || message.contains(QStringLiteral(".qml\""));
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && comesFromQml(context, message)) {
        ++g_qmlWarnings;
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

QString processRoot()
{
    return g_current;
}

namespace {

// Points TMPDIR and the XDG folders into root, made private.
void pointFoldersInto(const QByteArray& root)
{
    ::setenv("TMPDIR", makeFolder(root + "/tmp").constData(), 1);
    ::setenv("XDG_DATA_HOME", makeFolder(root + "/data").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", makeFolder(root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", makeFolder(root + "/cache").constData(), 1);
    ::setenv("XDG_STATE_HOME", makeFolder(root + "/state").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", makeFolder(root + "/runtime").constData(), 1);
}

// Gives every test fresh folders before it starts, so no test sees a file
// another one left, whichever order they run in. The folders of a test that
// ended stay until the process ends: its background work may still finish.
class FoldersPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QByteArray root =
            makeFolder(QFile::encodeName(g_root) + "/test-" + QByteArray::number(++m_started));
        g_current = QFile::decodeName(root);
        pointFoldersInto(root);
    }

    int m_started = 0;
};

} // namespace

void prepareProcessEnvironment()
{
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty())
        base = "/tmp";
    QByteArray pattern = base + "/olvarin-test-XXXXXX";
    const char* root = ::mkdtemp(pattern.data());
    if (!root) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    g_root = g_current = QFile::decodeName(root);
    pointFoldersInto(QByteArray(root));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FoldersPerTest);
}

void removeProcessEnvironment()
{
    if (!g_root.isEmpty() && qEnvironmentVariableIsEmpty("OLVARIN_KEEP_TEST_FOLDERS"))
        QDir(g_root).removeRecursively();
}

std::chrono::milliseconds stretched(std::chrono::milliseconds limit)
{
    static const int factor = std::max(1, qEnvironmentVariableIntValue("OLVARIN_TEST_TIME_FACTOR"));
    return limit * factor;
}

int qmlWarningCount()
{
    return g_qmlWarnings;
}

void installMessageHandler()
{
    g_previousHandler = qInstallMessageHandler(handleMessage);
}

} // namespace olvarin::test
