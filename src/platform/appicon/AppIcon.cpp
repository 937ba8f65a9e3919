/*
 * Makes the icon Qt's default for the application's windows.
 */
#include "AppIcon.h"

#include <QGuiApplication>

namespace olvarin {

void QtAppIcon::show(const QIcon& icon)
{
    QGuiApplication::setWindowIcon(icon);
}

} // namespace olvarin
