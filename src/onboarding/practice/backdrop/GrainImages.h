#pragma once

#include "onboarding/practice/backdrop/GrainScene.h"

#include <QImage>
#include <QString>
#include <map>

namespace olvarin::onboarding {

// The motif images, each read once from "<folder>/grain-<motif>.png" and
// kept; a missing or unreadable image is kept as an empty one, so it is not
// looked for again. Main thread only.
class GrainImages {
public:
    explicit GrainImages(QString folder);

    // The application's images, from its resources.
    static GrainImages& shared();

    const QImage& image(GrainMotif motif);

private:
    QString m_folder;
    std::map<GrainMotif, QImage> m_images;
};

} // namespace olvarin::onboarding
