#pragma once

#include "design/artwork/DitherScene.h"

#include <QPainter>
#include <QPainterPath>

namespace olvarin {

// Draws the dither scenes in grayscale. Coordinates are scene units: the
// picture is 1 unit high and `width` units wide, y grows downwards. A gray
// level is 0 (black) to 1 (white); a `tone` is a darkness, gray 1 − tone.
// Shapes are mostly shaded left to right, so the light falls from the right.
class Ink {
public:
    // The painter must already map scene units to the bitmap.
    Ink(QPainter& painter, qreal width);

    void draw(DitherScene scene);

    // Scenes.
    void independenceMonument();
    void downtown();
    void harp();
    void bridge();
    void net();
    void boats();
    void temple();
    void plain();
    void parasol();
    void parasols();

    // Motifs.
    void boat(QPointF centre, qreal length, qreal tone);
    void toddyPalm(qreal x, qreal base, qreal height, qreal tone);
    void balloon(QPointF centre, qreal radius, qreal tone);
    void parasolSide(QPointF top, qreal radius, qreal tilt, qreal tone);
    void parasolTop(QPointF centre, qreal radius, qreal tone);
    static QPainterPath templePath(qreal x, qreal base, qreal width, qreal height);

private:
    struct Trap {
        QPointF apex;
        QPointF rimCentre;
        qreal rimRadiusX;
        qreal rimRadiusY;
        qreal frontGray;
        qreal backGray;
        qreal staveWidth;
        qreal hoopGray;
        qreal hoopWidth;
        qreal rimGray;
        qreal rimWidth;
    };
    struct Stupa {
        qreal x;
        qreal baseWidth;
        qreal terraceHeight;
        qreal bellTop;
        qreal tip;
    };

    void fillSolid(const QPainterPath& path, qreal gray);
    // Horizontal gradient from the shape's left edge to its right edge.
    void fillShaded(const QPainterPath& path, qreal leftGray, qreal rightGray);
    void fillShaded(const QPainterPath& path, qreal leftGray, qreal rightGray, qreal fromX, qreal toX);
    void fillVertical(const QPainterPath& path, qreal topGray, qreal fromY, qreal bottomGray, qreal toY);
    void stroke(const QPainterPath& path, qreal gray, qreal lineWidth);
    void line(QPointF from, QPointF to, qreal gray, qreal lineWidth);

    void obelisk(qreal x, qreal baseWidth, qreal baseY, qreal shoulderWidth, qreal shoulderY, qreal apexY,
                 qreal leftGray, qreal rightGray);
    void ridge(qreal base, qreal amp, qreal k, qreal a, qreal b, qreal floor, qreal gray, qreal grayY);
    void trap(const Trap& trap);
    void walker(qreal x, qreal bodyTop, qreal bodyWidth, qreal headRadius, qreal headY);
    QPainterPath stupaPath(const Stupa& stupa) const;
    QPainterPath doorway(qreal x, qreal halfWidth, qreal floor, qreal sideTop, qreal archControl) const;

    static QColor gray(qreal level);
    static qreal toneGray(qreal tone);

    QPainter& m_painter;
    qreal m_width;
};

} // namespace olvarin
