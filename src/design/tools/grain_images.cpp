// Writes the onboarding backdrop's six grain images (grey, transparent,
// 8:7 portrait) from vector motifs:
//
//   QT_QPA_PLATFORM=offscreen build/src/design/tools/grain_images src/onboarding/practice/backdrop/grain
//
// The images are committed; run this again when a motif changes.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// At 350 × 400 the image is exactly five times the motif box. Both sides must change together,
// since render() scales each axis on its own and would otherwise stretch the motifs.
constexpr int imageWidth = 350;
constexpr int imageHeight = 400;

// Motifs are drawn in a 70 × 80 box.
using Motif = std::function<void(QPainterPath& fill, QPainterPath& line)>;

void stupa(QPainterPath& fill, QPainterPath& line)
{
    // Terraces, the bell-shaped dome, the rings and the umbrella spire.
    fill.addRect(8, 72, 54, 6);
    // Each terrace rests on the one below, with y growing downwards: this one ends at 72, where
    // the lowest begins. Widths of 54, 44 and 34 all stay centred on x = 35.
    fill.addRect(13, 66, 44, 6);
    fill.addRect(18, 61, 34, 5);
    QPainterPath dome;
    dome.moveTo(16, 61);
    dome.cubicTo(16, 46, 26, 40, 30, 32);
    dome.lineTo(40, 32);
    dome.cubicTo(44, 40, 54, 46, 54, 61);
    dome.closeSubpath();
    fill.addPath(dome);
    // The left edge moves in by 1.2, half of the 2.4 lost in width, which keeps the rings centred:
    // the first spans 29 to 41, the last 32.6 to 37.4.
    for (int i = 0; i < 4; ++i)
        fill.addEllipse(QRectF(29 + i * 1.2, 27 - i * 4, 12 - i * 2.4, 4));
    QPainterPath spire;
    spire.moveTo(32.5, 13);
    spire.cubicTo(34, 8, 34.5, 5, 35, 1);
    spire.cubicTo(35.5, 5, 36, 8, 37.5, 13);
    spire.closeSubpath();
    fill.addPath(spire);
    line.moveTo(25, 9);
    line.quadTo(35, 4, 45, 9);
}

void lotus(QPainterPath& fill, QPainterPath& line)
{
    // Draws a petal pointing up from the origin, so that turning it pivots on its base.
    const auto petal = [&fill](double angle, double length, double width) {
        QPainterPath p;
        p.moveTo(0, 0);
        p.cubicTo(-width, -length * 0.35, -width * 0.6, -length * 0.85, 0, -length);
        p.cubicTo(width * 0.6, -length * 0.85, width, -length * 0.35, 0, 0);
        QTransform t;
        // QTransform applies the later call first: the petal is rotated about its base, then moved
        // to (35, 58). In the other order the base itself would swing away from the flower's
        // centre.
        t.translate(35, 58);
        t.rotate(angle);
        fill.addPath(t.map(p));
    };
    // Petals come in mirrored pairs and lengthen from 26 at the sides to 44 in the middle, whose
    // tip reaches y = 14.
    for (const double angle : {-70.0, 70.0})
        petal(angle, 26, 9);
    for (const double angle : {-42.0, 42.0})
        petal(angle, 34, 10);
    for (const double angle : {-16.0, 16.0})
        petal(angle, 40, 10);
    petal(0, 44, 9);
    // Leaves on the water and the stem.
    fill.addEllipse(QRectF(6, 62, 30, 7));
    fill.addEllipse(QRectF(36, 64, 28, 6));
    line.moveTo(35, 60);
    line.cubicTo(33, 68, 37, 74, 35, 80);
}

void bell(QPainterPath& fill, QPainterPath& line)
{
    fill.addEllipse(QRectF(29, 2, 12, 9));
    // The outline mirrors about x = 35, each point at x having its partner at 70 - x, such as 60
    // and 10. A change on one side needs the same on the other.
    QPainterPath body;
    body.moveTo(24, 14);
    body.cubicTo(24, 9, 46, 9, 46, 14);
    body.cubicTo(47, 30, 50, 48, 60, 62);
    body.cubicTo(62, 66, 58, 68, 35, 68);
    body.cubicTo(12, 68, 8, 66, 10, 62);
    body.cubicTo(20, 48, 23, 30, 24, 14);
    body.closeSubpath();
    fill.addPath(body);
    fill.addEllipse(QRectF(31, 68, 8, 8));
    line.moveTo(17, 50);
    line.quadTo(35, 54, 53, 50);
    line.moveTo(21, 38);
    line.quadTo(35, 41, 49, 38);
}

void harp(QPainterPath& fill, QPainterPath& line)
{
    // A boat-shaped body and a neck curving up and over like a fern frond.
    QPainterPath body;
    body.moveTo(4, 58);
    body.cubicTo(16, 76, 48, 78, 60, 64);
    body.cubicTo(52, 66, 22, 66, 4, 58);
    body.closeSubpath();
    fill.addPath(body);
    QPainterPath neck;
    neck.moveTo(56, 66);
    neck.cubicTo(66, 44, 64, 14, 46, 6);
    neck.cubicTo(36, 2, 30, 10, 36, 14);
    neck.cubicTo(40, 16, 44, 12, 42, 10);
    neck.cubicTo(56, 16, 60, 42, 52, 64);
    neck.closeSubpath();
    fill.addPath(neck);
    // Strings start 4.6 apart and lean further right as i grows. Their tops rise from y = 51.5 at
    // i = 0 to 20 at i = 7, then drop to 24.5 for the last, following the neck.
    for (int i = 0; i < 9; ++i) {
        const double x = 12 + i * 4.6;
        line.moveTo(x, 64);
        line.lineTo(x + (i * 0.9), 20 + std::abs(i - 7) * 4.5);
    }
}

void hintha(QPainterPath& fill, QPainterPath& line)
{
    // The mythical bird: a round body, a swept tail and a long curved neck.
    QPainterPath bird;
    // One closed outline: each curve starts where the previous one ended, and the last returns to
    // (10, 60), so moving a joint reshapes both neighbours.
    bird.moveTo(10, 60);
    bird.cubicTo(4, 46, 10, 34, 22, 36);
    bird.cubicTo(30, 38, 34, 46, 44, 46);
    bird.cubicTo(50, 46, 50, 34, 44, 26);
    bird.cubicTo(38, 18, 42, 8, 50, 8);
    bird.cubicTo(56, 8, 60, 12, 66, 12);
    bird.cubicTo(60, 14, 58, 16, 56, 16);
    bird.cubicTo(50, 16, 48, 22, 54, 30);
    bird.cubicTo(62, 42, 60, 60, 44, 64);
    bird.cubicTo(32, 67, 18, 66, 10, 60);
    bird.closeSubpath();
    fill.addPath(bird);
    // Tail plumes and the stand.
    line.moveTo(12, 42);
    line.cubicTo(4, 30, 8, 20, 18, 18);
    line.moveTo(16, 40);
    line.cubicTo(12, 30, 16, 24, 24, 24);
    fill.addRect(28, 66, 14, 3);
    fill.addRect(22, 74, 26, 4);
    // This stem bridges the gap between the plate ending at y = 69 and the base starting at y =
    // 74.
    line.moveTo(35, 69);
    line.lineTo(35, 74);
}

void lantern(QPainterPath& fill, QPainterPath& line)
{
    QPainterPath paper;
    paper.moveTo(20, 10);
    paper.cubicTo(8, 22, 8, 50, 22, 62);
    paper.lineTo(48, 62);
    paper.cubicTo(62, 50, 62, 22, 50, 10);
    paper.closeSubpath();
    fill.addPath(paper);
    fill.addRect(24, 5, 22, 5);
    fill.addRect(26, 62, 18, 4);
    line.moveTo(35, 66);
    line.lineTo(35, 76);
    // Ribs bow outwards in proportion to their distance from the middle: the one at 26 has its
    // controls at 17.9, the one at 44 at 52.1, and the one at 35 stays straight.
    for (const double x : {26.0, 35.0, 44.0}) {
        line.moveTo(x, 11);
        line.cubicTo(x + (x - 35) * 0.9, 30, x + (x - 35) * 0.9, 44, x, 61);
    }
}

// Stipples the shape: each pixel is set with a chance that grows towards
// the lower right, so the motif reads as grainy light and shade.
QImage grain(const QImage& mask, quint32 seed)
{
    // A fixed seed makes the grain repeatable for the same mask. Empty pixels draw no random
    // numbers, so changing a motif also shifts the grain of the pixels after the change.
    QRandomGenerator random(seed);
    QImage out(mask.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const int coverage = qAlpha(mask.pixel(x, y));
            if (coverage == 0)
                continue;
            // Runs from 0.55 at the top left to just under 0.9 at the bottom right. At the centre
            // it is 0.725, and a half-covered edge pixel there is set with a chance of about 0.36,
            // which keeps edges soft.
            const double shade = 0.55 + 0.35 * (double(x) / mask.width() + double(y) / mask.height()) / 2;
            if (random.generateDouble() < shade * coverage / 255.0) {
                // bounded(64) yields 0 to 63, so greys range from 96 to 159.
                const int grey = 96 + random.bounded(64);
                out.setPixel(x, y, qRgba(grey, grey, grey, 235));
            }
        }
    }
    return out;
}

QImage render(const Motif& motif, quint32 seed)
{
    QPainterPath fill;
    QPainterPath line;
    motif(fill, line);
    // Winding fill keeps overlapping parts solid; the default odd-even rule would cut holes where
    // lotus petals cross.
    fill.setFillRule(Qt::WindingFill);
    QImage mask(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(imageWidth / 70.0, imageHeight / 80.0);
    // Only the alpha of this mask is used by grain(), so the black itself never reaches the
    // output.
    painter.fillPath(fill, Qt::black);
    painter.strokePath(line, QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Painting must be finished before grain() reads the mask.
    painter.end();
    return grain(mask, seed);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The result is not checked here; a folder that cannot be created shows up as a failed save
    // below.
    QDir().mkpath(folder.path());
    const std::vector<std::pair<const char*, Motif>> motifs = {
        {"stupa", stupa}, {"lotus", lotus},   {"bell", bell},
        {"harp", harp},   {"hintha", hintha}, {"lantern", lantern},
    };
    quint32 seed = 7;
    for (const auto& [name, motif] : motifs) {
        const QString file = folder.filePath(QStringLiteral("grain-%1.png").arg(QLatin1String(name)));
        // Seeds follow list order, from 7 for stupa to 12 for lantern, so inserting a motif
        // changes the grain of those after it. A failed save stops the run and leaves earlier
        // images in place.
        if (!render(motif, seed++).save(file)) {
            fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
