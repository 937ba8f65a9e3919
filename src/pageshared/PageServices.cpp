#include "PageServices.h"

#include <QPointer>

namespace olvarin::pages {

namespace {
QPointer<InterfaceFormats> g_formats;
QPointer<Permissions> g_permissions;

template <typename T> T* keptByCpp(T* object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace

void PageServices::install(InterfaceFormats* formats, Permissions* permissions)
{
    g_formats = formats;
    g_permissions = permissions;
}

InterfaceFormats* PageServices::formats()
{
    return g_formats;
}

Permissions* PageServices::permissions()
{
    return g_permissions;
}

InterfaceFormats* FormatsForeign::create(QQmlEngine*, QJSEngine*)
{
    return keptByCpp(PageServices::formats());
}

Permissions* PermissionsForeign::create(QQmlEngine*, QJSEngine*)
{
    return keptByCpp(PageServices::permissions());
}

} // namespace olvarin::pages
