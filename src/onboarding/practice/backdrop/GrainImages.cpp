/*
 * Loads motif images on first request and keeps them for later ones.
 */
#include "GrainImages.h"

namespace olvarin::onboarding {

GrainImages::GrainImages(QString folder) : m_folder(std::move(folder)) {}

GrainImages& GrainImages::shared()
{
    static GrainImages images(QStringLiteral(":/grain"));
    return images;
}

const QImage& GrainImages::image(GrainMotif motif)
{
    auto found = m_images.find(motif);
    if (found == m_images.end()) {
        QImage image(m_folder + QStringLiteral("/grain-") + rawValue(motif) + QStringLiteral(".png"));
        found = m_images.emplace(motif, std::move(image)).first;
    }
    // References into a std::map survive later insertions, so callers may hold on to this one
    // while the store lives.
    return found->second;
}

} // namespace olvarin::onboarding
