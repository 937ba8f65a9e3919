#pragma once

#include <QImage>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <memory>

class QQuickWindow;

namespace olvarin {

// A picture in the scene graph, made into a texture again only when it is
// another image: with the software renderer the texture shares the image's
// pixels, so showing a kept picture copies nothing.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QQuickWindow& window);
    PictureNode(const PictureNode&) = delete;
    PictureNode& operator=(const PictureNode&) = delete;

    void show(const QImage& picture, const QRectF& rect);

private:
    QQuickWindow& m_window;
    QSGImageNode* m_image;
    std::unique_ptr<QSGTexture> m_texture;
    qint64 m_shownKey = 0;
};

} // namespace olvarin
