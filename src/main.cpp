#include "app/Application.h"
#include "app/EarlierRunLeftovers.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "core/AppPaths.h"
#include "system/fnaction/FnActionHelper.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The Fn helper runs without any user interface.
    if (const std::optional<bool> recoverOnly = olvarin::FnActionHelper::requestedMode(argc, argv))
        return olvarin::FnActionHelper::run(*recoverOnly);

    // The tray icon and its menu need the widget application.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvarin"));
    QApplication::setApplicationVersion(QStringLiteral(OLVARIN_VERSION));
    // Closing the main window leaves the application running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance per user and data folder: a second one would answer every
    // press too and write over the first one's history.
    const olvarin::Result<QString> temporary = olvarin::appPaths::privateTemporaryFolder();
    std::optional<QString> temporaryFolder;
    if (temporary)
        temporaryFolder = *temporary;
    else
        qWarning("%s", qPrintable(temporary.error()));
    olvarin::SingleInstance instance(olvarin::appPaths::applicationFolder(), temporaryFolder);
    if (instance.role() == olvarin::SingleInstance::Role::other) {
        if (!instance.activateFirst())
            qWarning("Olvarin is already running but did not answer.");
        return 0;
    }
    olvarin::removeEarlierRunLeftovers(temporaryFolder);
    olvarin::TerminationSignals termination;
    QObject::connect(&termination, &olvarin::TerminationSignals::terminationRequested, &app,
                     &QApplication::quit);
    olvarin::Application application;
    if (!application.start())
        return 1;
    QObject::connect(&instance, &olvarin::SingleInstance::activationRequested, &application,
                     [&application] { application.openMainWindow(); });
    return QApplication::exec();
}
