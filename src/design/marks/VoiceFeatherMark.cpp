/*
 * Builds the feather outline from a table of cubic curves and paints it as a Qt Quick item or a
 * tray image. Each lobe is narrowed by its own factor and added to one cached path. Sizes and
 * scales are taken from that path's bounding box, so a change to the table carries through to the
 * item's width and the tray images alike.
 */
#include "VoiceFeatherMark.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <vector>

namespace olvarin {

namespace {

// One cubic curve; it starts where the previous segment ended, or at the lobe's start.
struct Segment {
    QPointF control1;
    QPointF control2;
    QPointF end;
};

struct Lobe {
    qreal squeeze; // x is pulled towards the lobe's leftmost x by this factor
    QPointF start;
    std::vector<Segment> segments; // the last one ends back at the start
};

// Four barbs of growing size rising to the upper right from a common lower-left
// edge, and the long sweep along the bottom that makes the quill.
const std::array<Lobe, 5>& lobes()
{
    // These coordinates are the shapes before narrowing; outline applies the squeeze factor.
    static const std::array<Lobe, 5> all = {{
        {0.84,
         {43, 389},
         {{{38, 338}, {46, 290}, {66, 263}},
          {{84, 238}, {110, 220}, {129, 222}},
          {{146, 224}, {146, 256}, {135, 274}},
          {{112, 312}, {70, 358}, {43, 389}}}},
        {0.84,
         {102, 357},
         {{{98, 300}, {116, 248}, {144, 212}},
          {{164, 184}, {194, 152}, {212, 151}},
          {{234, 148}, {240, 166}, {228, 181}},
          {{200, 236}, {142, 314}, {102, 357}}}},
        {0.94,
         {177, 329},
         {{{176, 270}, {198, 212}, {229, 168}},
          {{248, 132}, {262, 90}, {283, 74}},
          {{302, 58}, {336, 68}, {329, 93}},
          {{318, 176}, {236, 280}, {177, 329}}}},
        {1.0,
         {296, 286},
         {{{298, 220}, {322, 150}, {344, 98}},
          {{356, 62}, {350, 30}, {363, 9}},
          {{378, -8}, {426, 0}, {433, 25}},
          {{446, 70}, {432, 140}, {403, 194}},
          {{378, 240}, {332, 274}, {296, 286}}}},
        {1.0,
         {0, 489},
         {{{78, 424}, {168, 362}, {248, 327}},
          {{290, 306}, {334, 280}, {358, 273}},
          {{334, 318}, {262, 366}, {196, 391}},
          {{130, 418}, {52, 466}, {0, 489}}}},
    }};
    return all;
}

QPainterPath lobePath(const Lobe& lobe)
{
    QPainterPath path(lobe.start);
    for (const Segment& s : lobe.segments)
        path.cubicTo(s.control1, s.control2, s.end);
    // The last segment already returns to the start, so closing adds no visible line.
    path.closeSubpath();
    return path;
}

} // namespace

const QPainterPath& VoiceFeatherMark::outline()
{
    static const QPainterPath path = [] {
        QPainterPath all;
        // With winding fill, areas shared by lobes drawn in the same direction stay solid;
        // odd-even filling would cut holes there.
        all.setFillRule(Qt::WindingFill);
        for (const Lobe& lobe : lobes()) {
            const QPainterPath raw = lobePath(lobe);
            const qreal minX = raw.boundingRect().left();
            QTransform squeeze;
            // Moving minX to zero and back pins the lobe's left edge: at 0.84, a point 100 units
            // to its right ends up 84 units away.
            squeeze.translate(minX, 0);
            squeeze.scale(lobe.squeeze, 1);
            squeeze.translate(-minX, 0);
            all.addPath(squeeze.map(raw));
        }
        return all;
    }();
    return path;
}

qreal VoiceFeatherMark::widthForHeight(qreal height)
{
    const QRectF box = outline().boundingRect();
    return box.width() * height / box.height();
}

QImage VoiceFeatherMark::menuBarImage(bool recording, qreal pixelRatio, const QColor& ink)
{
    const QRectF box = outline().boundingRect();
    // Points per design unit, chosen so that the mark is 17 points high.
    const qreal s = 17 / box.height();
    const int markWidth = int(std::ceil(box.width() * s));
    // The 6 extra points are a gap of 2 and the dot's diameter of 4. The height of 18 leaves half
    // a point above and below the mark.
    const QSize points(recording ? markWidth + 6 : markWidth, 18);
    QImage image(points * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // The image is allocated in pixels, 36 high at a ratio of 2; setting the ratio before the
    // painter opens lets the drawing below work in points.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An image that could not be created, for instance with a ratio of 0, leaves the painter
    // inactive, and the caller gets a null image.
    if (!painter.isActive())
        return {};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.translate(0, 0.5);
    painter.scale(s, s);
    // Applied to the points first: it brings the outline's top-left corner to the origin before
    // scaling.
    painter.translate(-box.topLeft());
    painter.fillPath(outline(), ink);
    // Back to plain points, so the dot's measures below are not scaled by s.
    painter.restore();
    if (recording) {
        QPainterPath dot;
        // The dot ends at markWidth + 6, exactly the image's right edge.
        dot.addEllipse(QRectF(markWidth + 2, 11, 4, 4));
        painter.fillPath(dot, ink);
    }
    return image;
}

const QImage& VoiceFeatherMark::menuBarIdle()
{
    static const QImage image = menuBarImage(false, 2);
    return image;
}

const QImage& VoiceFeatherMark::menuBarRecording()
{
    static const QImage image = menuBarImage(true, 2);
    return image;
}

VoiceFeatherMark::VoiceFeatherMark(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A layout can therefore set the height alone and get the matching width.
    connect(this, &QQuickItem::heightChanged, this, [this] { setImplicitWidth(widthForHeight(height())); });
}

void VoiceFeatherMark::setColor(const QColor& color)
{
    // Setting the same colour again causes neither a repaint nor a signal.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void VoiceFeatherMark::paint(QPainter* painter)
{
    const QRectF box = outline().boundingRect();
    const qreal s = height() / box.height();
    painter->setRenderHint(QPainter::Antialiasing);
    // The scale depends on the height alone. In a wider item the mark is centred; in a narrower
    // one the offset turns negative and both sides overrun equally.
    painter->translate((width() - box.width() * s) / 2, 0);
    painter->scale(s, s);
    painter->translate(-box.topLeft());
    painter->fillPath(outline(), m_color);
}

} // namespace olvarin
