/*
 * Borrows the Xlib display from Qt, which owns the connection, so callers must not close it.
 */
#include "X11Display.h"

#include <QGuiApplication>

namespace olvarin {

Display* x11Display()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace olvarin
