/*
 * Shares one static object between C++ and QML, so both see the same played flag.
 */
#include "HomeIntro.h"

namespace olvarin::window::home {

HomeIntro& HomeIntro::shared()
{
    static HomeIntro intro;
    return intro;
}

HomeIntro* HomeIntro::create(QQmlEngine*, QJSEngine*)
{
    // Keeps the engine from deleting an object with static storage.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

bool HomeIntro::begin()
{
    if (m_played)
        return false;
    m_played = true;
    emit playedChanged();
    return true;
}

} // namespace olvarin::window::home
