/*
 * Paints one grain motif, looked up by name in the shared image store at each paint, and repaints
 * when the name changes.
 */
#include "GrainImage.h"

#include "GrainImages.h"

#include <QPainter>

namespace olvarin::onboarding {

namespace {

// Null means an unknown name, while a known motif whose file failed to load gives a null QImage;
// callers test for both.
const QImage* imageOf(const QString& motif)
{
    const std::optional<GrainMotif> kind = grainMotifFromRaw(motif);
    return kind ? &GrainImages::shared().image(*kind) : nullptr;
}

} // namespace

GrainImage::GrainImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setSmooth(false);
}

void GrainImage::setMotif(const QString& motif)
{
    if (motif == m_motif)
        return;
    m_motif = motif;
    emit motifChanged();
    update();
}

bool GrainImage::empty() const
{
    const QImage* image = imageOf(m_motif);
    return !image || image->isNull();
}

void GrainImage::paint(QPainter* painter)
{
    const QImage* image = imageOf(m_motif);
    if (!image || image->isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(0, 0, width(), height()), *image);
}

} // namespace olvarin::onboarding
