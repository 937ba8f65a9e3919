#include "RunningAppIcon.h"

#include <QGuiApplication>
#include <QWindow>

namespace olvarin {

void QtRunningAppIcon::show(const QIcon& icon)
{
    // The application's icon is only the default of windows made later: the
    // windows already open are given it one by one.
    QGuiApplication::setWindowIcon(icon);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        window->setIcon(icon);
}

} // namespace olvarin
