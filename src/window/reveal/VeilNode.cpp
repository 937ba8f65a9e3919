/*
 * Keeps one slot for each tile and brings the child nodes in line with the progress. show() asks
 * VeilTiles how the hole meets each tile, then drops its node, leaves it on the shared snapshot
 * texture, or gives it a freshly cut edge texture. The textures belong to this class, while the
 * nodes merely point at them.
 */
#include "VeilNode.h"

#include <QQuickWindow>

namespace olvarin::window {

VeilNode::VeilNode(QQuickWindow& window, const VeilTiles& tiles)
    : m_window(window), m_tiles(tiles), m_snapshot(window.createTextureFromImage(tiles.snapshot())),
      m_shown(std::size_t(tiles.tiles().size()))
{
}

VeilNode::~VeilNode()
{
    for (Tile& tile : m_shown)
        drop(tile);
}

void VeilNode::drop(Tile& tile)
{
    if (!tile.node)
        return;
    removeChildNode(tile.node);
    delete tile.node;
    tile.node = nullptr;
    tile.edge.reset();
}

void VeilNode::show(double t)
{
    // The stored progress starts unset, so the first call draws even at 0.
    if (m_shownProgress == t)
        return;
    m_shownProgress = t;
    const QList<QRectF>& tiles = m_tiles.tiles();
    std::optional<QPainterPath> hole;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        Tile& tile = m_shown[i];
        const QRectF& rect = tiles[qsizetype(i)];
        const VeilTiles::Cover cover = m_tiles.coverOf(rect, t);
        if (cover == VeilTiles::Cover::none) {
            drop(tile);
            continue;
        }
        // A tile with an edge texture goes on, since a smaller t than before can make it whole
        // again and it must return to the snapshot.
        if (cover == VeilTiles::Cover::whole && tile.node && !tile.edge)
            continue;
        std::unique_ptr<QSGTexture> edge;
        if (cover == VeilTiles::Cover::edge) {
            if (!hole)
                hole = m_tiles.geometry().hole(t);
            edge.reset(m_window.createTextureFromImage(m_tiles.edgeImage(rect, *hole)));
        }
        // A node is given its texture before it joins the scene, which reads it.
        const bool added = !tile.node;
        if (added) {
            tile.node = m_window.createImageNode();
            tile.node->setRect(rect);
            tile.node->setFiltering(QSGTexture::Linear);
        }
        tile.node->setTexture(edge ? edge.get() : m_snapshot.get());
        tile.node->setSourceRect(edge ? QRectF(QPointF(0, 0), edge->textureSize()) : m_tiles.sourceOf(rect));
        // The old edge texture is released here, after setTexture() has pointed the node
        // elsewhere.
        tile.edge = std::move(edge);
        if (added)
            appendChildNode(tile.node);
    }
}

} // namespace olvarin::window
