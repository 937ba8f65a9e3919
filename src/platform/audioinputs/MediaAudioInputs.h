#pragma once

#include "AudioInputs.h"

#include <QMediaDevices>

namespace olvarin {

// The audio inputs the multimedia backend lists, followed through
// QMediaDevices::audioInputsChanged.
class MediaAudioInputs final : public AudioInputs {
    Q_OBJECT
public:
    explicit MediaAudioInputs(QObject* parent = nullptr);

private:
    QMediaDevices m_devices;
};

} // namespace olvarin
