/*
 * Paints the application icons in a fixed 1024-unit space that is scaled to the requested pixel
 * size. The renderer prepares a transparent image and picks one drawing function by style; each of
 * these fills the shared rounded tile first and then lays its own motif on top. Logo and wordmark
 * outlines come in other units, so they are fitted by their bounding boxes. Style values and both
 * name tables are tied together by position alone.
 */
#include "ApplicationIconArt.h"

#include "design/marks/VoiceFeatherMark.h"
#include "design/marks/Wordmark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace olvarin {

namespace {

constexpr qreal canvas = 1024; // the drawings' own units

// The order must match the Style enum, because styleFromName casts an index in this list to a
// Style and resourceName indexes the second list by it.
const char* const styleNames[] = {"voiceFeather", "burmese", "english", "tazaungdaing"};
const char* const resourceNames[] = {"OlvarinVoiceFeather", "OlvarinBurmese", "OlvarinEnglish",
                                     "OlvarinTazaungdaing"};

QPainterPath tile()
{
    QPainterPath path;
    // The tile leaves a margin of 64 units on each side, since 64 + 896 = 960.
    path.addRoundedRect(QRectF(64, 64, 896, 896), 208, 208);
    return path;
}

// The closed subpaths of an outline whose horizontal centre lies in [fromX, toX).
QPainterPath subpathsBetween(const QPainterPath& outline, qreal fromX, qreal toX)
{
    QPainterPath result;
    // A new path would default to odd-even filling; this matches the winding rule of the wordmark
    // outlines.
    result.setFillRule(Qt::WindingFill);
    QPainterPath current;
    // Ends the current subpath: it is added if its centre is in range, then the collector is
    // emptied for the next one.
    auto keep = [&] {
        if (current.isEmpty())
            return;
        const qreal centre = current.boundingRect().center().x();
        // The upper bound is excluded, so two adjoining ranges cannot both take the same subpath.
        if (centre >= fromX && centre < toX)
            result.addPath(current);
        current = QPainterPath();
    };
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            keep();
            current.moveTo(e);
        } else if (e.isLineTo()) {
            current.lineTo(e);
        } else if (e.isCurveTo()) {
            // A painter path stores a cubic as three elements, the first control point and two
            // data elements, so the loop skips two more after reading it.
            current.cubicTo(e, outline.elementAt(i + 1), outline.elementAt(i + 2));
            i += 2;
        }
    }
    // No move follows the last subpath, so it has to be ended here.
    keep();
    return result;
}

// Scales a path uniformly so that its bounding box fits `height` units high,
// centred on `centre`.
QPainterPath placed(const QPainterPath& path, QPointF centre, qreal height)
{
    const QRectF box = path.boundingRect();
    // The path must have some height, because the scale divides by it.
    const qreal s = height / box.height();
    QTransform t;
    // These calls act on points in reverse order: the box centre goes to the origin, the path is
    // scaled there, and the result moves to the target centre.
    t.translate(centre.x(), centre.y());
    t.scale(s, s);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(path);
}

void fillTile(QPainter& p, QColor top, QColor bottom)
{
    QLinearGradient gradient(0, 64, 0, 960);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillPath(tile(), gradient);
    // A faint light edge along the top keeps dark tiles apart from dark panels.
    p.save();
    // Without the clip the rectangle below would also paint the corners outside the rounded tile.
    p.setClipPath(tile());
    QLinearGradient sheen(0, 64, 0, 420);
    sheen.setColorAt(0, QColor(255, 255, 255, 46));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, canvas, 420), sheen);
    p.restore();
}

void drawVoiceFeather(QPainter& p)
{
    fillTile(p, QColor(0x2B2A30), QColor(0x0C0C0F));
    // Centred at 520 and 600 high, the feather spans y from 220 to 820.
    p.fillPath(placed(VoiceFeatherMark::outline(), {520, 520}, 600), QColor(0xF6F1E8));
}

void drawBurmese(QPainter& p)
{
    fillTile(p, QColor(0xF0B348), QColor(0xC8691E));
    // The bounds are in em, the wordmark's own units, and apply before scaling. Only subpaths
    // centred left of 1.02 em are kept, out of an advance of 2.6489.
    const QPainterPath initial = subpathsBetween(Wordmark::burmese(), -1, 1.02);
    p.fillPath(placed(initial, {512, 500}, 560), QColor(0xFFFBF3));
}

void drawEnglish(QPainter& p)
{
    fillTile(p, QColor(0x3F63B8), QColor(0x1B2D66));
    const QPainterPath initial = subpathsBetween(Wordmark::latin(), -1, 0.6);
    p.fillPath(placed(initial, {512, 512}, 600), QColor(0xFFFFFF));
    // The feather spans y from 387 to 637, within the letter's 212 to 812.
    p.fillPath(placed(VoiceFeatherMark::outline(), {516, 512}, 250), QColor(0xFFFFFF));
}

void drawTazaungdaing(QPainter& p)
{
    fillTile(p, QColor(0x2E2360), QColor(0x120E2C));
    p.save();
    // Keeps the glow, which is filled over the whole canvas, inside the tile.
    p.setClipPath(tile());
    // full moon
    QPainterPath moon;
    moon.addEllipse(QPointF(300, 300), 96, 96);
    p.fillPath(moon, QColor(0xF7EBCB));
    // distant lanterns
    const struct {
        qreal x, y, r;
        int alpha;
    } lights[] = {{760, 250, 22, 200},
                  {840, 400, 14, 170},
                  {640, 180, 12, 150},
                  {230, 560, 16, 160},
                  {330, 700, 10, 130}};
    for (const auto& l : lights) {
        QPainterPath dot;
        dot.addEllipse(QPointF(l.x, l.y), l.r, l.r);
        p.fillPath(dot, QColor(255, 196, 110, l.alpha));
    }
    // the glow and the fire balloon
    const QPointF c(580, 540);
    const qreal r = 200;
    // The glow reaches 380 units from the centre. Beyond that the gradient repeats its last
    // colour, which is fully transparent, so filling the whole canvas adds nothing further out.
    QRadialGradient glow(c, 1.9 * r);
    glow.setColorAt(0, QColor(255, 170, 70, 120));
    glow.setColorAt(1, QColor(255, 170, 70, 0));
    p.fillRect(QRectF(0, 0, canvas, canvas), glow);
    QPainterPath envelope;
    // The envelope is measured in r from c: it runs from the neck's left end at (520, 780) up to
    // the top at (580, 340) and down to (640, 780); closing it draws the neck.
    envelope.moveTo(c.x() - 0.3 * r, c.y() + 1.2 * r);
    envelope.cubicTo(c.x() - 1.45 * r, c.y() + 0.3 * r, c.x() - 1.1 * r, c.y() - r, c.x(), c.y() - r);
    envelope.cubicTo(c.x() + 1.1 * r, c.y() - r, c.x() + 1.45 * r, c.y() + 0.3 * r, c.x() + 0.3 * r,
                     c.y() + 1.2 * r);
    envelope.closeSubpath();
    QLinearGradient body(c.x() - r, 0, c.x() + r, 0);
    body.setColorAt(0, QColor(0xF7A53B));
    body.setColorAt(1, QColor(0xFFD886));
    p.fillPath(envelope, body);
    // ribs of the paper envelope
    p.save();
    // Intersecting keeps the tile's clip in force and trims the wide, round-ended strokes at the
    // envelope's edge.
    p.setClipPath(envelope, Qt::IntersectClip);
    p.setPen(QPen(QColor(0xC96A1C), 14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (qreal k : {-0.5, 0.0, 0.5}) {
        QPainterPath rib;
        // With k = 0.5 the rib starts and ends at x = 630 and is pulled out towards 715; with k =
        // 0 it is a straight vertical line.
        rib.moveTo(c.x() + k * 0.5 * r, c.y() - 0.98 * r);
        rib.cubicTo(c.x() + k * 1.35 * r, c.y() - 0.4 * r, c.x() + k * 1.2 * r, c.y() + 0.5 * r,
                    c.x() + k * 0.5 * r, c.y() + 1.16 * r);
        p.drawPath(rib);
    }
    p.restore();
    // the burning wick under the open neck
    QPainterPath flame;
    // The centre lies at y = 824 and the vertical radius is 44, so the flame's tip touches the
    // neck line at 780.
    flame.addEllipse(QPointF(c.x(), c.y() + 1.42 * r), 0.16 * r, 0.22 * r);
    p.fillPath(flame, QColor(0xFFE9A8));
    p.restore();
}

} // namespace

QStringList ApplicationIconArt::names()
{
    QStringList list;
    for (const char* name : styleNames)
        list << QString::fromLatin1(name);
    return list;
}

std::optional<ApplicationIconArt::Style> ApplicationIconArt::styleFromName(const QString& name)
{
    // The match is exact and case-sensitive; an unknown name gives -1 and so no style.
    const qsizetype index = names().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return Style(index);
}

QString ApplicationIconArt::resourceName(Style style)
{
    return QString::fromLatin1(resourceNames[int(style)]);
}

QList<int> ApplicationIconArt::sizes()
{
    return {16, 24, 32, 48, 64, 128, 256, 512};
}

QImage ApplicationIconArt::render(Style style, int pixelSize)
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The canvas constant is floating point, so this is no integer division: 256 pixels give a
    // scale of 0.25.
    p.scale(pixelSize / canvas, pixelSize / canvas);
    switch (style) {
    case Style::voiceFeather:
        drawVoiceFeather(p);
        break;
    case Style::burmese:
        drawBurmese(p);
        break;
    case Style::english:
        drawEnglish(p);
        break;
    case Style::tazaungdaing:
        drawTazaungdaing(p);
        break;
    }
    // Painting must end before the image is converted. The result has straight alpha, while the
    // painting used the premultiplied form.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace olvarin
