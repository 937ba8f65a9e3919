#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace olvarin::test {

namespace {
QString g_root;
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
    return g_root;
}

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
    g_root = QFile::decodeName(root);
    const QByteArray r(root);
    ::setenv("TMPDIR", makeFolder(r + "/tmp").constData(), 1);
    ::setenv("XDG_DATA_HOME", makeFolder(r + "/data").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", makeFolder(r + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", makeFolder(r + "/cache").constData(), 1);
    ::setenv("XDG_STATE_HOME", makeFolder(r + "/state").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", makeFolder(r + "/runtime").constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void removeProcessEnvironment()
{
    if (!g_root.isEmpty() && qEnvironmentVariableIsEmpty("OLVARIN_KEEP_TEST_FOLDERS"))
        QDir(g_root).removeRecursively();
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
