/*
 * Hands an engine's QML singletons the formats and permissions found in its view services.
 */
#include "PageServices.h"

#include "ViewServices.h"

namespace olvarin::pages {

namespace {
// Marks the object as owned by C++, so the engine does not delete what it was only lent.
template <typename T> T* keptByCpp(T& object)
{
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}
} // namespace

InterfaceFormats* FormatsForeign::create(QQmlEngine* engine, QJSEngine*)
{
    return keptByCpp(requiredService(ViewServices::of(engine).formats, "the interface formats"));
}

Permissions* PermissionsForeign::create(QQmlEngine* engine, QJSEngine*)
{
    return keptByCpp(requiredService(ViewServices::of(engine).permissions, "the permissions"));
}

} // namespace olvarin::pages
