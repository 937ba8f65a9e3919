/*
 * Turns the settings' change notices for the three guided keys into one changed signal and ignores
 * other keys.
 */
#include "GuidedPlaces.h"

namespace olvarin {

GuidedPlaces::GuidedPlaces(Settings& settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString& key) {
        if (key == trainingPackKey || key == testIndexKey || key == trainingIndexKey)
            emit changed();
    });
}

} // namespace olvarin
