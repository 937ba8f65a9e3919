#include "RunningAppIcon.h"

#include <QGuiApplication>

namespace olvarin {

void QtRunningAppIcon::show(const QIcon& icon)
{
    QGuiApplication::setWindowIcon(icon);
}

} // namespace olvarin
