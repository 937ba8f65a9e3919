/*
 * Stores the appearance settings and announces their changes. Each update ignores an unchanged
 * value and otherwise stores before it emits, so a slot reading the property sees the new value
 * and repeated feeds stay quiet.
 */
#include "SystemPrefs.h"

namespace olvarin {

void SystemPrefs::updateDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

void SystemPrefs::updateReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

void SystemPrefs::updateIncreaseContrast(bool increase)
{
    if (m_increaseContrast == increase)
        return;
    m_increaseContrast = increase;
    emit increaseContrastChanged();
}

void SystemPrefs::updateLegacyScrollBars(bool legacy)
{
    if (m_legacyScrollBars == legacy)
        return;
    m_legacyScrollBars = legacy;
    emit legacyScrollBarsChanged();
}

} // namespace olvarin
