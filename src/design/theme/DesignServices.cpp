#include "DesignServices.h"

#include <QPointer>

namespace olvarin::design {

namespace {
QPointer<SystemPrefs> g_systemPrefs;

SystemPrefs* defaultSystemPrefs()
{
    static SystemPrefs* prefs = new SystemPrefs;
    return prefs;
}
} // namespace

void DesignServices::setSystemPrefs(SystemPrefs* prefs)
{
    g_systemPrefs = prefs;
}

SystemPrefs* DesignServices::systemPrefs()
{
    return g_systemPrefs ? g_systemPrefs.data() : defaultSystemPrefs();
}

SystemPrefs* SystemPrefsForeign::create(QQmlEngine*, QJSEngine*)
{
    SystemPrefs* prefs = DesignServices::systemPrefs();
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
