#pragma once

#include "VeilTiles.h"

#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;

namespace olvarin::window {

// The veil's scene: one image node for each tile still covered, showing its
// part of the snapshot, or for a tile the hole's edge crosses, its own image
// with the hole cut out. Only the crossed tiles change from frame to frame.
class VeilNode : public QSGNode {
public:
    VeilNode(QQuickWindow& window, const VeilTiles& tiles);
    ~VeilNode() override;
    VeilNode(const VeilNode&) = delete;
    VeilNode& operator=(const VeilNode&) = delete;

    void show(double t);

private:
    struct Tile {
        QSGImageNode* node = nullptr;
        std::unique_ptr<QSGTexture> edge;
    };

    void drop(Tile& tile);

    QQuickWindow& m_window;
    const VeilTiles& m_tiles;
    std::unique_ptr<QSGTexture> m_snapshot;
    std::vector<Tile> m_shown;
    std::optional<double> m_shownProgress;
};

} // namespace olvarin::window
