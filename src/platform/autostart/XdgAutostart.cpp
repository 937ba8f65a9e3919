/*
 * Registers the application by writing a desktop entry into the autostart folder, and unregisters
 * it by deleting that file. The file is the only record: state() reads it again on each call, so
 * edits made elsewhere show up. An empty executable path makes state() report notFound and
 * registration fail.
 */
#include "XdgAutostart.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace olvarin {

Q_LOGGING_CATEGORY(lcAutostart, "olvarin.platform.autostart", QtInfoMsg)

namespace {

const QString entryFileName = QStringLiteral("olvarin.desktop");

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The value of a key in the [Desktop Entry] group, exactly as written.
QString entryValue(const QByteArray& contents, const QByteArray& key)
{
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.startsWith(key)) {
            // What follows the key must start with "=", so that a longer key with the same
            // beginning does not match: for Hidden, "Hidden = true" gives "true" but
            // "HiddenX=true" is passed over. The first match wins.
            const QByteArray rest = line.mid(key.size()).trimmed();
            if (rest.startsWith('='))
                return QString::fromUtf8(rest.mid(1).trimmed());
        }
    }
    return {};
}

} // namespace

// The application object must exist by now, since the executable's path is read once, here.
XdgAutostart::XdgAutostart(QObject* parent)
    : XdgAutostart(configHome(), QCoreApplication::applicationFilePath(), parent)
{
}

XdgAutostart::XdgAutostart(QString configHome, QString executable, QObject* parent)
    : Autostart(parent), m_configHome(std::move(configHome)), m_executable(std::move(executable))
{
}

QString XdgAutostart::entryPath() const
{
    return m_configHome + QStringLiteral("/autostart/") + entryFileName;
}

// The order matters: string escaping comes last, so it also doubles the backslashes that quoting
// added. For /opt/a$b, quoting gives "/opt/a\$b" and the final value is "/opt/a\\$b"; one
// backslash in the path ends up as four.
QString XdgAutostart::execValue(const QString& executable)
{
    // The program as one double-quoted argument, with the characters that
    // stay special inside the quotes escaped by a backslash.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // "%" starts a field code; "%%" is a literal percent sign.
    quoted.replace(u'%', QStringLiteral("%%"));
    // Then the escapes of every string value in a desktop entry.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

Autostart::State XdgAutostart::state()
{
    if (m_executable.isEmpty())
        return State::notFound;
    std::optional<QByteArray> entry;
    try {
        entry = readBoundedFile(entryPath(), fileLimits::textEntry);
    } catch (const FileReadError&) {
        // An entry that cannot be read counts as none.
        return State::notRegistered;
    }
    if (!entry)
        return State::notRegistered;
    const QByteArray& contents = *entry;
    // Either key switches an existing entry off without deleting it; a key that is missing leaves
    // it on.
    const bool hidden = entryValue(contents, "Hidden") == QStringLiteral("true");
    const bool disabled = entryValue(contents, "X-GNOME-Autostart-enabled") == QStringLiteral("false");
    return hidden || disabled ? State::notRegistered : State::enabled;
}

bool XdgAutostart::registerApplication()
{
    if (m_executable.isEmpty())
        return false;
    // The autostart folder may not exist yet, and the write below needs it.
    if (!appPaths::makePrivateFolders(QFileInfo(entryPath()).absolutePath()))
        return false;
    // Replaces any earlier entry whole, which also drops a Hidden key. arg() does not rescan the
    // text it inserts, so a doubled percent sign in the path stays as it is.
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Olvarin\n"
                                            "Exec=%1\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execValue(m_executable));
    if (const Result<void> written = writeFileAtomically(entryPath(), contents.toUtf8()); !written) {
        qCDebug(lcAutostart) << "cannot write the autostart entry:" << written.error();
        return false;
    }
    return true;
}

bool XdgAutostart::unregisterApplication()
{
    QFile entry(entryPath());
    // A missing entry already means unregistered, so it counts as success.
    return !entry.exists() || entry.remove();
}

} // namespace olvarin
