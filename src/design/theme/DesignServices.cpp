/*
 * Gives view code the services kept per QML engine, and gives QML two singletons that are existing
 * C++ objects rather than new ones.
 */
#include "DesignServices.h"

namespace olvarin {

void missingViewService(const char* name)
{
    qFatal("The views were not handed %s", name);
}

} // namespace olvarin

namespace olvarin::design {

void DesignServices::handTo(QQmlEngine& engine, const DesignServices& services)
{
    HandedServices<DesignServices>::handTo(engine, services);
}

const DesignServices& DesignServices::of(const QObject* viewObject)
{
    return HandedServices<DesignServices>::required(viewObject, "design services");
}

const DesignServices& DesignServices::of(QQmlEngine* engine)
{
    return HandedServices<DesignServices>::required(engine, "design services");
}

SystemPrefs* SystemPrefsForeign::create(QQmlEngine* engine, QJSEngine*)
{
    SystemPrefs* prefs = &requiredService(DesignServices::of(engine).systemPrefs, "the desktop settings");
    // An engine takes ownership of what a singleton's create() returns; this object is only
    // borrowed, so the engine must not delete it.
    QJSEngine::setObjectOwnership(prefs, QJSEngine::CppOwnership);
    return prefs;
}

Localization* LocalizationForeign::create(QQmlEngine*, QJSEngine*)
{
    Localization* localization = Localization::shared();
    // Null passes through to QML here, whereas missing desktop settings stop the program.
    if (localization)
        QJSEngine::setObjectOwnership(localization, QJSEngine::CppOwnership);
    return localization;
}

} // namespace olvarin::design
