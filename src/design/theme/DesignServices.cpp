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
    QQmlEngine* engine = qmlEngine(viewObject);
    if (!engine)
        qFatal("A view object outside a QML engine asked for its design services");
    return of(engine);
}

const DesignServices& DesignServices::of(QQmlEngine* engine)
{
    const DesignServices* handed = HandedServices<DesignServices>::of(engine);
    if (!handed)
        qFatal("The QML engine was not handed its design services before loading a view");
    return *handed;
}

SystemPrefs* SystemPrefsForeign::create(QQmlEngine* engine, QJSEngine*)
{
    SystemPrefs* prefs = &requiredService(DesignServices::of(engine).systemPrefs, "the desktop settings");
    QJSEngine::setObjectOwnership(prefs, QJSEngine::CppOwnership);
    return prefs;
}

Localization* LocalizationForeign::create(QQmlEngine*, QJSEngine*)
{
    Localization* localization = Localization::shared();
    if (localization)
        QJSEngine::setObjectOwnership(localization, QJSEngine::CppOwnership);
    return localization;
}

} // namespace olvarin::design
