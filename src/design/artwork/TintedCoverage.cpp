/*
 * Fills an image with the colour and cuts it to the coverage's alpha, keeping the last two results
 * with the newest in slot 0.
 */
#include "TintedCoverage.h"

#include <QPainter>
#include <utility>

namespace olvarin {

QImage TintedCoverage::tinted(const QColor& colour)
{
    if (m_coverage.isNull())
        return {};
    // A hit in slot 1 moves to slot 0, so the next new colour drops the other one.
    if (m_tints[1] && m_tints[1]->colour == colour)
        std::swap(m_tints[0], m_tints[1]);
    if (m_tints[0] && m_tints[0]->colour == colour)
        return m_tints[0]->image;
    QImage image(m_coverage.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_coverage.devicePixelRatio());
    image.fill(colour);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, m_coverage);
    }
    m_tints[1] = std::exchange(m_tints[0], Tint{colour, image});
    return image;
}

} // namespace olvarin
