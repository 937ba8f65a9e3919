/*
 * Paints one grayscale scene per call to draw(), built from filled paths and round-capped lines,
 * with later shapes covering earlier ones; the order of calls inside a scene is therefore part of
 * the picture. Scene methods place their motifs relative to m_width and often cap the sizes, so a
 * wide picture gains space rather than larger shapes. Motifs turn a tone into a gray and reach the
 * painter through the fill and stroke helpers. The painter is the caller's and is shared by all
 * methods; parasolSide() changes its transform and puts it back before returning.
 */
#include "Ink.h"

#include <QLinearGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvarin {

namespace {

constexpr qreal pi = std::numbers::pi;

// Winding fill keeps overlapping subpaths solid. The default odd-even rule would cut holes where
// they cross, for instance where the corner spires of templePath() run into its lowest terrace.
QPainterPath windingPath()
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Evaluates the same curve that quadTo() draws, from p0 at t = 0 to p1 at t = 1, so that lines can
// end exactly on a drawn edge.
QPointF quadPoint(QPointF p0, QPointF c, QPointF p1, qreal t)
{
    const qreal u = 1 - t;
    return u * u * p0 + 2 * u * t * c + t * t * p1;
}

QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p1, qreal t)
{
    const qreal u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path = windingPath();
    path.addEllipse(centre, rx, ry);
    return path;
}

} // namespace

Ink::Ink(QPainter& painter, qreal width) : m_painter(painter), m_width(width) {}

QColor Ink::gray(qreal level)
{
    // An out-of-range level becomes plain black or white instead of reaching QColor.
    const qreal g = std::clamp(level, 0.0, 1.0);
    return QColor::fromRgbF(float(g), float(g), float(g));
}

qreal Ink::toneGray(qreal tone)
{
    return std::clamp(1 - tone, 0.0, 1.0);
}

void Ink::draw(DitherScene scene)
{
    switch (scene) {
    case DitherScene::obelisk:
        independenceMonument();
        break;
    case DitherScene::downtown:
        downtown();
        break;
    case DitherScene::harp:
        harp();
        break;
    case DitherScene::bridge:
        bridge();
        break;
    case DitherScene::net:
        net();
        break;
    case DitherScene::boats:
        boats();
        break;
    case DitherScene::temple:
        temple();
        break;
    case DitherScene::plain:
        plain();
        break;
    case DitherScene::parasol:
        parasol();
        break;
    case DitherScene::parasols:
        parasols();
        break;
    }
}

// Painting helpers -----------------------------------------------------------

void Ink::fillSolid(const QPainterPath& path, qreal level)
{
    m_painter.fillPath(path, gray(level));
}

// Takes the gradient's ends from the bounding box of the whole path, so a path of several parts,
// such as a temple, gets one continuous shade and not one per part.
void Ink::fillShaded(const QPainterPath& path, qreal leftGray, qreal rightGray)
{
    const QRectF bounds = path.boundingRect();
    fillShaded(path, leftGray, rightGray, bounds.left(), bounds.right());
}

void Ink::fillShaded(const QPainterPath& path, qreal leftGray, qreal rightGray, qreal fromX, qreal toX)
{
    QLinearGradient gradient(fromX, 0, toX, 0);
    // Pad holds the end grays outside fromX to toX. The balloon needs this, as its sides bulge
    // slightly past the radius that its gradient spans.
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, gray(leftGray));
    gradient.setColorAt(1, gray(rightGray));
    m_painter.fillPath(path, gradient);
}

void Ink::fillVertical(const QPainterPath& path, qreal topGray, qreal fromY, qreal bottomGray, qreal toY)
{
    QLinearGradient gradient(0, fromY, 0, toY);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, gray(topGray));
    gradient.setColorAt(1, gray(bottomGray));
    m_painter.fillPath(path, gradient);
}

void Ink::stroke(const QPainterPath& path, qreal level, qreal lineWidth)
{
    // Round caps lengthen a line by half its width at both ends, which the walkers' bodies and the
    // parasol poles include in their look.
    m_painter.strokePath(path, QPen(gray(level), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Ink::line(QPointF from, QPointF to, qreal level, qreal lineWidth)
{
    QPainterPath path(from);
    path.lineTo(to);
    stroke(path, level, lineWidth);
}

// Motifs ---------------------------------------------------------------------

void Ink::boat(QPointF c, qreal length, qreal tone)
{
    // Everything vertical is a multiple of h. A quadratic curve passes halfway between its control
    // point and the middle of its ends, so the upper edge dips to 0.15 h above the centre and the
    // keel lies 0.7 h below it, while the tips stand h above.
    const qreal h = 0.07 * length;
    QPainterPath hull = windingPath();
    hull.moveTo(c.x() - length / 2, c.y() - h);
    hull.quadTo(c.x(), c.y() + 0.7 * h, c.x() + length / 2, c.y() - h);
    hull.quadTo(c.x(), c.y() + 2.4 * h, c.x() - length / 2, c.y() - h);
    hull.closeSubpath();
    fillShaded(hull, toneGray(tone), toneGray(0.45 * tone));

    // The lower bound keeps the reflections of small boats from thinning away; it applies up to a
    // length of about 0.58.
    const qreal width = std::max(0.22 * h, 0.009);
    const qreal half = length / 2;
    // Offsets below the centre are in units of h and the ends in units of half the length. The
    // strips get shorter and paler further down.
    const struct {
        qreal dy, from, to, tone;
    } reflections[] = {{2.6, -0.62, 0.42, 0.42}, {4.1, -0.42, 0.28, 0.31}, {5.6, -0.22, 0.14, 0.2}};
    for (const auto& r : reflections)
        line({c.x() + r.from * half, c.y() + r.dy * h}, {c.x() + r.to * half, c.y() + r.dy * h},
             toneGray(r.tone * tone), width);
}

void Ink::toddyPalm(qreal x, qreal base, qreal height, qreal tone)
{
    const qreal H = height;
    const QPointF crown(x + 0.03 * H, base - 0.74 * H);
    QPainterPath trunk = windingPath();
    trunk.moveTo(x - 0.028 * H, base);
    trunk.quadTo(x - 0.04 * H, base - 0.4 * H, crown.x() - 0.016 * H, crown.y());
    trunk.lineTo(crown.x() + 0.016 * H, crown.y());
    trunk.quadTo(x + 0.005 * H, base - 0.4 * H, x + 0.028 * H, base);
    trunk.closeSubpath();

    QPainterPath fronds = windingPath();
    const qreal longFrond = 0.26 * H;
    const qreal halfWidth = 0.12 * longFrond;
    for (int i = 0; i < 13; ++i) {
        // With y growing downwards, −90° points straight up (i = 6). The 13 fronds run from −225°
        // to 45°, leaving a quarter circle open at the bottom for the trunk.
        const qreal angle = (-225.0 + 22.5 * i) * pi / 180;
        const qreal length = i % 2 == 0 ? longFrond : 0.84 * longFrond;
        const QPointF along(std::cos(angle), std::sin(angle));
        const QPointF across(-along.y(), along.x());
        // A frond is a thin kite from the crown, widest at 55 % of its length. Even ones are full
        // length and odd ones shorter, which makes the outline ragged.
        const QPointF widest = crown + along * (0.55 * length);
        fronds.moveTo(crown);
        fronds.lineTo(widest + across * halfWidth);
        fronds.lineTo(crown + along * length);
        fronds.lineTo(widest - across * halfWidth);
        fronds.closeSubpath();
    }
    fillSolid(trunk, toneGray(tone));
    fillSolid(fronds, toneGray(tone));
}

void Ink::balloon(QPointF c, qreal r, qreal tone)
{
    QPainterPath envelope = windingPath();
    // The envelope reaches from r above the centre to 1.25 r below it, and the basket ends at 1.79
    // r below. A balloon of radius 0.12 centred at 0.22 thus spans about 0.10 to 0.435.
    envelope.moveTo(c.x() - 0.24 * r, c.y() + 1.25 * r);
    envelope.cubicTo(c.x() - 1.5 * r, c.y() + 0.2 * r, c.x() - 1.1 * r, c.y() - r, c.x(), c.y() - r);
    envelope.cubicTo(c.x() + 1.1 * r, c.y() - r, c.x() + 1.5 * r, c.y() + 0.2 * r, c.x() + 0.24 * r,
                     c.y() + 1.25 * r);
    envelope.closeSubpath();
    fillShaded(envelope, toneGray(tone), toneGray(0.4 * tone), c.x() - r, c.x() + r);

    // Below a radius of 0.2 the fixed minimum of 0.006 decides the rope width.
    const qreal ropeWidth = std::max(0.03 * r, 0.006);
    for (int side : {-1, 1})
        line({c.x() + side * 0.2 * r, c.y() + 1.25 * r}, {c.x() + side * 0.13 * r, c.y() + 1.57 * r},
             toneGray(tone), ropeWidth);
    // Painted after the ropes, which run 0.02 r into it, so their lower ends are hidden.
    QPainterPath basket = windingPath();
    basket.addRect(QRectF(c.x() - 0.16 * r, c.y() + 1.55 * r, 0.32 * r, 0.24 * r));
    fillSolid(basket, toneGray(tone));
}

void Ink::parasolSide(QPointF top, qreal R, qreal tilt, qreal tone)
{
    // From here to restore() the apex is the origin and the pole is the y axis. Without the
    // matching restore, everything painted later would be moved and tilted too.
    m_painter.save();
    m_painter.translate(top);
    // The tilt is in radians but QPainter takes degrees. Positive turns clockwise on screen: 0.16
    // is about 9° and swings the foot of the pole to the left.
    m_painter.rotate(tilt * 180 / pi);

    const QPointF left(-R, 0.42 * R), right(R, 0.42 * R), rimControl(0, 0.82 * R);
    QPainterPath canopy = windingPath();
    canopy.moveTo(left);
    canopy.quadTo(-0.5 * R, 0.084 * R, 0, 0);
    canopy.quadTo(0.5 * R, 0.084 * R, right.x(), right.y());
    canopy.quadTo(rimControl, left);
    canopy.closeSubpath();
    fillShaded(canopy, toneGray(tone), toneGray(0.42 * tone));

    // Light ribs from the apex to seven inner points of the rim, at eighths of its curve. The two
    // outer edges are left out because the canopy's own outline forms them.
    for (int i = 1; i <= 7; ++i)
        line({0, 0}, quadPoint(right, rimControl, left, i / 8.0), 0.92, 0.022 * R);
    line({0, -0.12 * R}, {0, 0.04 * R}, toneGray(tone), 0.05 * R);
    // The rim's lowest point is at 0.62 R, halfway between 0.42 R and 0.82 R, so a pole starting
    // at 0.54 R overlaps the canopy and leaves no gap.
    line({0, 0.54 * R}, {0, 2.2 * R}, toneGray(tone), 0.05 * R);
    m_painter.restore();
}

void Ink::parasolTop(QPointF c, qreal R, qreal tone)
{
    fillShaded(ellipse(c, R, R), toneGray(tone), toneGray(0.42 * tone));
    for (int i = 0; i < 16; ++i) {
        const qreal angle = 2 * pi * i / 16;
        line(c, c + QPointF(std::cos(angle), std::sin(angle)) * R, 0.92, 0.022 * R);
    }
    stroke(ellipse(c, 0.55 * R, 0.55 * R), 0.9, 0.03 * R);
    // Comes last to cover the point where the 16 ribs meet.
    fillSolid(ellipse(c, 0.1 * R, 0.1 * R), 0.94);
}

// Stacks fractions of H upwards from the base: a block to 0.3, three terraces of 0.06 to 0.48,
// then the tower to 1. With base 0.92 and H 0.68 the tower starts at 0.5936 and ends at 0.24. The
// parts form one path so that the caller can shade them together.
QPainterPath Ink::templePath(qreal x, qreal base, qreal W, qreal H)
{
    QPainterPath path = windingPath();
    path.addRect(QRectF(x - W / 2, base - 0.3 * H, W, 0.3 * H));
    const qreal terraces[] = {0.82, 0.66, 0.52};
    for (int i = 0; i < 3; ++i) {
        const qreal bottom = base - 0.3 * H - i * 0.06 * H;
        path.addRect(QRectF(x - terraces[i] * W / 2, bottom - 0.06 * H, terraces[i] * W, 0.06 * H));
    }
    path.moveTo(x - 0.2 * W, base - 0.48 * H);
    path.cubicTo(x - 0.2 * W, base - 0.678 * H, x - 0.12 * W, base - 0.768 * H, x - 0.05 * W,
                 base - 0.84 * H);
    path.lineTo(x - 0.006 * W, base - H);
    path.lineTo(x + 0.006 * W, base - H);
    path.lineTo(x + 0.05 * W, base - 0.84 * H);
    path.cubicTo(x + 0.12 * W, base - 0.768 * H, x + 0.2 * W, base - 0.678 * H, x + 0.2 * W, base - 0.48 * H);
    path.closeSubpath();
    // Corner spires stand on the block at 0.43 W from the axis; with a half width of 0.05 W they
    // stay inside the block's 0.5 W.
    for (int side : {-1, 1}) {
        const qreal cx = x + side * 0.43 * W;
        path.moveTo(cx - 0.05 * W, base - 0.3 * H);
        path.lineTo(cx, base - 0.46 * H);
        path.lineTo(cx + 0.05 * W, base - 0.3 * H);
        path.closeSubpath();
    }
    return path;
}

// Shared pieces of scenes -----------------------------------------------------

void Ink::obelisk(qreal x, qreal baseWidth, qreal baseY, qreal shoulderWidth, qreal shoulderY, qreal apexY,
                  qreal leftGray, qreal rightGray)
{
    // Goes up the left side, over the tip and down the right. As y grows downwards, apexY must be
    // less than shoulderY, and shoulderY less than baseY.
    QPainterPath path = windingPath();
    path.moveTo(x - baseWidth / 2, baseY);
    path.lineTo(x - shoulderWidth / 2, shoulderY);
    path.lineTo(x, apexY);
    path.lineTo(x + shoulderWidth / 2, shoulderY);
    path.lineTo(x + baseWidth / 2, baseY);
    path.closeSubpath();
    fillShaded(path, leftGray, rightGray);
}

void Ink::ridge(qreal base, qreal amp, qreal k, qreal a, qreal b, qreal floor, qreal level, qreal levelY)
{
    QPainterPath path = windingPath();
    path.moveTo(0, floor);
    for (int i = 0; i <= 160; ++i) {
        const qreal x = m_width * i / 160;
        // The folded sine gives sharp peaks, where it is 0, and round valleys, where it is 1; the
        // second sine makes them uneven. The weights 0.78 and 0.22 add up to 1, so y stays within
        // base ± amp. Peaks of the main wave are 2π / k apart, about 0.7 for k = 9, so a wider
        // picture shows more of them.
        const qreal y = base - amp * (0.78 * (1 - 2 * std::abs(std::sin(k * x / 2 + a))) +
                                      0.22 * std::sin(2.7 * k * x + b));
        path.lineTo(x, y);
    }
    path.lineTo(m_width, floor);
    path.closeSubpath();
    // Fades from level at levelY to white at the floor. The callers pass base − amp as levelY, the
    // highest a peak can get: 0.34 − 0.11 = 0.23 in net().
    fillVertical(path, level, levelY, 1, floor);
}

void Ink::trap(const Trap& t)
{
    for (int i = 0; i < 10; ++i) {
        // The offset of 0.3 keeps staves off the far left and right points of the rim and splits
        // them evenly: 0 to 4 have a positive sine and lie on the lower, near half of the ellipse,
        // 5 to 9 on the far half.
        const qreal angle = 0.3 + 2 * pi * i / 10;
        const QPointF rim =
            t.rimCentre + QPointF(t.rimRadiusX * std::cos(angle), t.rimRadiusY * std::sin(angle));
        const bool front = std::sin(angle) > 0;
        line(t.apex, rim, front ? t.frontGray : t.backGray, t.staveWidth);
    }
    for (qreal fraction : {0.36, 0.62, 0.83}) {
        // Centre and radii shrink by the same fraction, which keeps each hoop on the cone between
        // apex and rim. In net(), 0.36 puts the first hoop at y = 0.06 + 0.36 × 0.66 = 0.2976.
        const QPointF centre = t.apex + (t.rimCentre - t.apex) * fraction;
        stroke(ellipse(centre, t.rimRadiusX * fraction, t.rimRadiusY * fraction), t.hoopGray, t.hoopWidth);
    }
    stroke(ellipse(t.rimCentre, t.rimRadiusX, t.rimRadiusY), t.rimGray, t.rimWidth);
}

// The feet are fixed at 0.485 so that the round cap sinks into the deck that bridge() draws at
// 0.5. The upper cap ends just short of the head: for a body top of 0.377 and width of 0.039 it
// reaches 0.3575, and the head ends at 0.356.
void Ink::walker(qreal x, qreal bodyTop, qreal bodyWidth, qreal headRadius, qreal headY)
{
    line({x, 0.485}, {x, bodyTop}, 0.05, bodyWidth);
    fillSolid(ellipse({x, headY}, headRadius, headRadius), 0.05);
}

QPainterPath Ink::stupaPath(const Stupa& s) const
{
    const qreal B = s.baseWidth;
    QPainterPath path = windingPath();
    // Slightly below the ground's top edge at 0.92, so the ground painted last in plain() covers
    // the foot without a seam.
    qreal top = 0.922;
    for (qreal width : {1.0, 0.86, 0.72}) {
        path.addRect(QRectF(s.x - width * B / 2, top - s.terraceHeight, width * B, s.terraceHeight));
        top -= s.terraceHeight;
    }
    // After the loop, top is 0.922 less three terraces. A terrace height of 0.044 gives 0.79, and
    // a bell top of 0.584 then leaves a bell 0.206 high. bellTop must be above the terraces for
    // the curves to keep their shape.
    const qreal bell = top - s.bellTop;
    path.moveTo(s.x - 0.31 * B, top);
    path.cubicTo(s.x - 0.31 * B, top - 0.6 * bell, s.x - 0.11 * B, s.bellTop + 0.2 * bell, s.x - 0.07 * B,
                 s.bellTop);
    path.lineTo(s.x - 0.008 * B, s.tip);
    path.lineTo(s.x + 0.008 * B, s.tip);
    path.lineTo(s.x + 0.07 * B, s.bellTop);
    path.cubicTo(s.x + 0.11 * B, s.bellTop + 0.2 * bell, s.x + 0.31 * B, top - 0.6 * bell, s.x + 0.31 * B,
                 top);
    path.closeSubpath();
    return path;
}

QPainterPath Ink::doorway(qreal x, qreal halfWidth, qreal floor, qreal sideTop, qreal archControl) const
{
    QPainterPath path = windingPath();
    path.moveTo(x - halfWidth, floor);
    path.lineTo(x - halfWidth, sideTop);
    // The arch peaks halfway between sideTop and archControl; 0.82 and 0.752 give 0.786.
    path.quadTo(x, archControl, x + halfWidth, sideTop);
    path.lineTo(x + halfWidth, floor);
    path.closeSubpath();
    return path;
}

// Scenes ---------------------------------------------------------------------

void Ink::independenceMonument()
{
    const qreal w = m_width;
    const qreal s = std::min(0.34 * w, 0.26);
    // Painted from back to front: the pale outer pair, the tall centre, then the darker near pair.
    // The steps follow, and the second one, from 0.865, covers the near pair's feet at 0.875.
    for (int side : {-1, 1})
        obelisk(w / 2 + side * s, 0.052, 0.86, 0.026, 0.581, 0.56, 0.3, 0.7);
    obelisk(w / 2, 0.1, 0.83, 0.05, 0.1046, 0.05, 0.04, 0.66);
    for (int side : {-1, 1})
        obelisk(w / 2 + side * 0.55 * s, 0.048, 0.875, 0.024, 0.6518, 0.635, 0.1, 0.55);
    const struct {
        qreal top, width;
    } steps[] = {{0.83, 1.24}, {0.865, 1.64}, {0.90, 2.04}};
    // Steps are 0.036 high but at most 0.035 apart, so they overlap slightly and show no gap.
    for (const auto& step : steps) {
        QPainterPath path = windingPath();
        path.addRect(QRectF(w / 2 - step.width * s / 2, step.top, step.width * s, 0.036));
        fillShaded(path, 0.1, 0.6);
    }
}

void Ink::downtown()
{
    enum class Kind { flat, gabled, domed, pagoda };
    const struct {
        qreal width, height;
        Kind kind;
    } buildings[] = {
        {0.5, 0.36, Kind::flat},    {0.42, 0.5, Kind::gabled}, {0.6, 0.42, Kind::flat},
        {0.34, 0.36, Kind::flat},   {0.7, 0.5, Kind::domed},   {0.48, 0.56, Kind::flat},
        {0.62, 0.46, Kind::gabled}, {0.5, 0.82, Kind::pagoda}, {0.56, 0.4, Kind::flat},
    };
    constexpr qreal ground = 0.93;
    // The nine widths add up to 4.72 and nine gaps of 0.03 to 0.27, so the row ends 0.03 before
    // the right edge. In a picture 2.5 wide x starts at −2.49: four buildings fall outside on the
    // left and the fifth is cut. Changing the table means changing 4.99 as well.
    qreal x = m_width - 4.99;
    int position = 0;
    for (const auto& b : buildings) {
        // Neighbours alternate so that adjoining blocks stay distinct. The pagoda counts as a
        // position but has its own grays.
        const qreal darkness = position % 2 == 0 ? 0.9 : 0.7;
        const qreal top = ground - b.height;
        const qreal middle = x + b.width / 2;
        if (b.kind == Kind::pagoda) {
            QPainterPath spire = windingPath();
            // These heights are written out to agree with the table: ground 0.93 less height 0.82
            // is the tip at 0.11. The foot at 0.88 meets the plinth, which fills the last 0.05 to
            // the ground.
            spire.moveTo(middle - 0.045, 0.88);
            spire.quadTo(middle - 0.03, 0.4, middle - 0.0225, 0.164);
            spire.lineTo(middle, 0.11);
            spire.lineTo(middle + 0.0225, 0.164);
            spire.quadTo(middle + 0.03, 0.4, middle + 0.045, 0.88);
            spire.closeSubpath();
            fillShaded(spire, 0.04, 0.6);
            QPainterPath plinth = windingPath();
            plinth.addRect(QRectF(middle - 0.3 * b.width, 0.88, 0.6 * b.width, 0.05));
            fillSolid(plinth, 0.2);
        } else {
            QPainterPath block = windingPath();
            block.addRect(QRectF(x, top, b.width, b.height));
            fillShaded(block, toneGray(darkness), toneGray(0.45 * darkness));
            QPainterPath cornice = windingPath();
            cornice.addRect(QRectF(x - 0.01, top - 0.011, b.width + 0.02, 0.022));
            fillSolid(cornice, toneGray(darkness));
            if (b.kind == Kind::gabled) {
                QPainterPath roof = windingPath();
                roof.moveTo(x + 0.12 * b.width, top);
                roof.lineTo(middle, top - 0.1);
                roof.lineTo(x + 0.88 * b.width, top);
                roof.closeSubpath();
                fillSolid(roof, toneGray(darkness));
            } else if (b.kind == Kind::domed) {
                QPainterPath dome = windingPath();
                dome.moveTo(middle - 0.14, top);
                // Control points 0.2 above the roof lift the dome to three quarters of that, 0.15,
                // which is where the finial starts.
                dome.cubicTo(middle - 0.14, top - 0.2, middle + 0.14, top - 0.2, middle + 0.14, top);
                dome.closeSubpath();
                fillShaded(dome, toneGray(darkness), toneGray(0.4 * darkness));
                line({middle, top - 0.15}, {middle, top - 0.22}, toneGray(darkness), 0.012);
            }
            // One window per full 0.11 of width: a block 0.5 wide gets 4 and one 0.34 wide gets 3.
            const int perRow = std::max(2, int(std::floor(b.width / 0.11)));
            QPainterPath windows = windingPath();
            // A row is added only while it ends clear of the ground. A block 0.36 high has its top
            // at 0.57, so rows start at 0.64 and 0.77; the next, at 0.9, fails the test.
            for (qreal row = top + 0.07; row + 0.1 < 0.91; row += 0.13) {
                for (int i = 0; i < perRow; ++i) {
                    const qreal cx = x + b.width * (i + 0.5) / perRow;
                    windows.moveTo(cx - 0.02, row + 0.07);
                    windows.lineTo(cx - 0.02, row + 0.02);
                    // Qt counts angles anticlockwise, so starting at 180° with a sweep of −180°
                    // passes over the top and closes the window with a round arch.
                    windows.arcTo(QRectF(cx - 0.02, row, 0.04, 0.04), 180, -180);
                    windows.lineTo(cx + 0.02, row + 0.07);
                    windows.closeSubpath();
                }
            }
            fillSolid(windows, 0.94);
        }
        x += b.width + 0.03;
        ++position;
    }
    QPainterPath road = windingPath();
    road.addRect(QRectF(0, ground, m_width, 1 - ground));
    fillVertical(road, 0.1, ground, 1, 1);
}

void Ink::harp()
{
    // Only x is scaled and centred by at(); y stays in scene units. Below a width of 0.8 the harp
    // therefore gets narrower but not lower.
    const qreal s = std::min(m_width, 0.8);
    const qreal left = (m_width - s) / 2;
    auto at = [&](qreal x, qreal y) { return QPointF(left + x * s, y); };

    const QPointF n0 = at(0.2, 0.8), n1 = at(-0.1, 0.42), n2 = at(0.3, 0.06), n3 = at(0.74, 0.16);
    // Eleven strings start on the neck, at 0.42 to 0.92 along the same cubic, and end a little
    // below the upper edge of the box. Neck and box are painted afterwards and hide both ends.
    for (int i = 0; i <= 10; ++i)
        line(cubicPoint(n0, n1, n2, n3, 0.42 + i / 20.0), at(0.36 + i / 20.0, 0.8 - 0.0035 * i), 0.2, 0.008);

    QPainterPath neck(n0);
    neck.cubicTo(n1, n2, n3);
    stroke(neck, 0.05, 0.024);

    QPainterPath scroll = windingPath();
    scroll.moveTo(n3);
    scroll.quadTo(at(0.84, 0.1), at(0.9, 0.2));
    scroll.quadTo(at(0.8, 0.24), n3);
    scroll.closeSubpath();
    fillSolid(scroll, 0.05);

    QPainterPath box = windingPath();
    box.moveTo(at(0.08, 0.78));
    box.lineTo(at(0.99, 0.74));
    box.cubicTo(at(0.9, 0.95), at(0.26, 0.99), at(0.08, 0.78));
    box.closeSubpath();
    fillShaded(box, 0, 0.62, left + 0.1 * s, left + 0.98 * s);
}

void Ink::bridge()
{
    const qreal w = m_width;
    fillSolid(ellipse({0.7 * w, 0.44}, 0.3, 0.3), 0.86);
    int index = 0;
    // Posts keep their spacing whatever the width, so a wider picture has more of them. Every
    // third one is longer, beginning with the first.
    for (qreal x = 0.05; x < w; x += 0.17, ++index)
        line({x, 0.5}, {x, index % 3 == 0 ? 0.95 : 0.9}, 0.15, 0.014);
    line({0, 0.5}, {w, 0.5}, 0.05, 0.026);

    const qreal x = 0.5 * w;
    walker(x, 0.377, 0.039, 0.021, 0.335);
    QPainterPath umbrella = windingPath();
    umbrella.moveTo(x - 0.11, 0.2925);
    umbrella.quadTo(x, 0.1625, x + 0.11, 0.2925);
    umbrella.closeSubpath();
    fillSolid(umbrella, 0.1);
    // The handle is off the body's axis by 0.035, more than half the body width of 0.039, so it
    // shows beside the walker.
    line({x + 0.035, 0.2925}, {x + 0.035, 0.395}, 0.05, 0.008);
    walker(0.545 * w, 0.413, 0.026, 0.014, 0.385);
    walker(0.86 * w, 0.3842, 0.0364, 0.0196, 0.345);
}

void Ink::net()
{
    const qreal w = m_width;
    ridge(0.34, 0.11, 9, 0.9, 1.71, 0.66, 0.58, 0.23);
    // The rim grows with the picture up to a width of about 0.71 and then stays at 0.3.
    const qreal rx = std::min(0.42 * w, 0.3);
    trap({.apex = {w / 2 + 0.03, 0.06},
          .rimCentre = {w / 2 - 0.01, 0.72},
          .rimRadiusX = rx,
          .rimRadiusY = 0.055,
          .frontGray = 0.1,
          .backGray = 0.55,
          .staveWidth = 0.008,
          .hoopGray = 0.37,
          .hoopWidth = 0.008,
          .rimGray = 0.1,
          .rimWidth = 0.016});
    boat({w / 2, 0.84}, std::min(0.96 * w, 0.78), 0.95);
}

void Ink::boats()
{
    const qreal w = m_width;
    // Distance is shown by tone and height: the far ridge is paler than the near one, and the two
    // distant boats are smaller, lighter and higher up than the main one.
    ridge(0.24, 0.17, 2.6, 0.6, 1.14, 0.56, 0.66, 0.07);
    ridge(0.38, 0.13, 1.9, 2.2, 4.18, 0.62, 0.38, 0.25);
    // All three boats and the trap's offset follow L. At a width of 2.5, L is 1.55 and the smaller
    // boats are 0.465 and 0.775 long.
    const qreal L = std::min(0.62 * w, 2.5);
    boat({0.9 * w, 0.56}, 0.3 * L, 0.5);
    boat({0.3 * w, 0.6}, 0.5 * L, 0.6);
    trap({.apex = {0.62 * w + 0.2 * L, 0.2},
          .rimCentre = {0.62 * w + 0.18 * L, 0.64},
          .rimRadiusX = 0.2,
          .rimRadiusY = 0.034,
          .frontGray = 0.05,
          .backGray = 0.525,
          .staveWidth = 0.012,
          .hoopGray = 0.335,
          .hoopWidth = 0.012,
          .rimGray = 0.05,
          .rimWidth = 0.024});
    boat({0.62 * w, 0.74}, L, 0.95);
}

void Ink::temple()
{
    const qreal w = m_width;
    const qreal W = std::min(0.84 * w, 0.62);
    // Drawn first so that the temple overlaps it. The minimum of 0.13 keeps the palm inside a
    // narrow picture: its crown is at 0.142 and its fronds reach 0.104 to the left.
    toddyPalm(std::max(w / 2 - W / 2, 0.13), 0.93, 0.4, 0.45);
    const qreal x = w / 2 + 0.03;
    fillShaded(templePath(x, 0.93, W, 0.8), 0.04, 0.64);
    fillSolid(doorway(x, 0.065 * W, 0.93, 0.78 + 0.065 * W, 0.78 - 0.0455 * W), 0.94);
    const qreal half = std::min(0.46 * w, 0.36);
    line({w / 2 - half, 0.935}, {w / 2 + half, 0.935}, 0.4, 0.012);
}

void Ink::plain()
{
    const qreal w = m_width;
    fillSolid(ellipse({0.6 * w, 0.56}, 0.28, 0.28), 0.87);
    balloon({0.49 * w, 0.22}, 0.12, 0.6);
    balloon({0.7 * w, 0.16}, 0.085, 0.45);
    balloon({0.9 * w, 0.2}, 0.1, 0.55);
    // Far buildings use grays 0.6 to 0.8 and go in before the dark ones, which may overlap them.
    fillShaded(stupaPath({0.5 * w, 0.26, 0.026, 0.728, 0.6}), 0.6, 0.8);
    fillShaded(templePath(0.64 * w, 0.92, 0.3, 0.3), 0.6, 0.8);
    fillShaded(stupaPath({0.97 * w, 0.24, 0.0245, 0.74, 0.62}), 0.6, 0.8);
    fillShaded(templePath(0.36 * w, 0.92, 0.62, 0.68), 0.04, 0.55);
    fillSolid(doorway(0.36 * w, 0.04, 0.92, 0.82, 0.752), 0.94);
    fillShaded(stupaPath({0.81 * w, 0.42, 0.044, 0.584, 0.36}), 0.1, 0.6);
    QPainterPath ground = windingPath();
    ground.addRect(QRectF(0, 0.92, w, 0.08));
    // Painted last so that it covers the feet of the stupas.
    fillVertical(ground, 0.15, 0.92, 1, 1);
}

void Ink::parasol()
{
    const qreal w = m_width;
    // The apex is right of the middle because the tilt carries the pole's foot to the left, by
    // about 0.1 at full size.
    parasolSide({w / 2 + 0.04, 0.16}, std::min(0.3, 0.38 * w), 0.16, 0.95);
}

void Ink::parasols()
{
    const qreal w = m_width;
    // Centres move with the width but radii are fixed, so a narrower picture overlaps more. Later
    // parasols lie over earlier ones.
    parasolTop({0.28 * w, 0.56}, 0.2, 0.5);
    parasolSide({0.47 * w, 0.2}, 0.3, -0.3, 0.75);
    parasolTop({0.69 * w, 0.52}, 0.4, 0.95);
    parasolSide({0.9 * w, 0.26}, 0.24, 0.28, 0.85);
}

} // namespace olvarin
