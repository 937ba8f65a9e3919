#include "app/Application.h"
#include "app/TerminationSignals.h"
#include "system/fnaction/FnActionHelper.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // The Fn helper runs without any user interface.
    if (const std::optional<bool> recoverOnly = olvarin::FnActionHelper::requestedMode(argc, argv))
        return olvarin::FnActionHelper::run(*recoverOnly);

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Olvarin"));
    QGuiApplication::setApplicationVersion(QStringLiteral(OLVARIN_VERSION));
    olvarin::TerminationSignals termination;
    QObject::connect(&termination, &olvarin::TerminationSignals::terminationRequested, &app, &QGuiApplication::quit);
    olvarin::Application application;
    if (!application.start())
        return 1;
    return QGuiApplication::exec();
}
