/*
 * Subscribes to the backend's input list and also reads it once, as the signal covers only later
 * changes.
 */
#include "MediaAudioInputs.h"

#include <QAudioDevice>

namespace olvarin {

MediaAudioInputs::MediaAudioInputs(QObject* parent) : AudioInputs(parent)
{
    auto read = [this] { update(!QMediaDevices::audioInputs().isEmpty()); };
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this, read);
    read();
}

} // namespace olvarin
