/*
 * Finds the active application in two steps: the root window names the active window, and that
 * window names its process. Both steps use one property reader, which yields nothing unless type,
 * format and item count all match. Process names come from /proc and need no X connection.
 */
#include "X11ActiveWindow.h"

#include "platform/windows/X11Display.h"

#include <QFile>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace olvarin {

namespace {

// The first 32-bit item of a window property of the given type.
std::optional<unsigned long> readCardinal(Display* display, Window window, const char* name, Atom type)
{
    // True looks up an existing atom without creating one; if the name was never interned, no
    // window can carry the property.
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return std::nullopt;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType,
                                          &actualFormat, &items, &remaining, &data);
    std::optional<unsigned long> value;
    // Xlib delivers format-32 items as unsigned long, even where that is 8 bytes wide, hence the
    // cast to that type.
    if (status == Success && actualType == type && actualFormat == 32 && items == 1 && data)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

} // namespace

std::optional<qint64> X11ActiveWindow::frontmostProcessId()
{
    Display* display = x11Display();
    if (!display)
        return std::nullopt;
    const auto window = readCardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!window || *window == None)
        return std::nullopt;
    const auto pid = readCardinal(display, Window(*window), "_NET_WM_PID", XA_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return qint64(*pid);
}

QString X11ActiveWindow::processName(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends the name with a newline, which trimmed() removes.
    return QString::fromUtf8(comm.read(64)).trimmed();
}

} // namespace olvarin
