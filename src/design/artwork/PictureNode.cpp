/*
 * Shows an image through a texture this node owns, rebuilding it only when the image's cache key
 * changes but setting the rectangle on every call.
 */
#include "PictureNode.h"

#include <QQuickWindow>

namespace olvarin {

PictureNode::PictureNode(QQuickWindow& window) : m_window(window), m_image(window.createImageNode())
{
    m_image->setOwnsTexture(false);
    m_image->setFiltering(QSGTexture::Linear);
    appendChildNode(m_image);
}

void PictureNode::show(const QImage& picture, const QRectF& rect)
{
    if (!m_texture || picture.cacheKey() != m_shownKey) {
        std::unique_ptr<QSGTexture> texture(m_window.createTextureFromImage(picture));
        // The node gets the new texture before the old one is freed, so it never points at a
        // deleted texture.
        m_image->setTexture(texture.get());
        m_texture = std::move(texture);
        m_shownKey = picture.cacheKey();
    }
    m_image->setRect(rect);
}

} // namespace olvarin
