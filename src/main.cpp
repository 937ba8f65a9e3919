#include "app/Application.h"
#include "app/TerminationSignals.h"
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
    olvarin::TerminationSignals termination;
    QObject::connect(&termination, &olvarin::TerminationSignals::terminationRequested, &app,
                     &QApplication::quit);
    olvarin::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}
