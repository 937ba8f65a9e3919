/*
 * Tests the dithered artwork in stages: a view size becomes a grid of cells, a scene is drawn in
 * grey on that grid, a threshold matrix decides which cells get a dot, and the dots are filled as
 * a path or stamped into an image. Other tests cover the cache of dot paths, the pairing and
 * rotation of themes, and the tinting of a finished coverage image. The last one renders the QML
 * item that shows a scene. Most expected values are worked out by hand from the pitch, so a change
 * to the rounding, the key format or the cache limit shows up here first.
 */
#include "core/Settings.h"
#include "design/artwork/DitherArt.h"
#include "design/artwork/DitherRenderer.h"
#include "design/artwork/TintedCoverage.h"
#include "support/QmlHarness.h"
#include "support/RenderFolder.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace olvarin;

namespace {

TEST(DitherGrid, NeedsTwoWholeCellsEachWay)
{
    // The grid is the size divided by the pitch: 600 / 2.5 = 240 columns and 240 / 2.5 = 96 rows.
    EXPECT_EQ(DitherRenderer::grid({600, 240}, 2.5), QSize(240, 96));
    // Part cells are dropped, not rounded: 601.9 / 2.5 = 240.76 gives 240, and 241.1 / 2.5 = 96.44
    // gives 96.
    EXPECT_EQ(DitherRenderer::grid({601.9, 241.1}, 2.5), QSize(240, 96));
    // 4.9 / 2.5 = 1.96 leaves one whole column, which is too few however tall the view is. A width
    // of 5 gives exactly two and passes.
    EXPECT_EQ(DitherRenderer::grid({4.9, 300}, 2.5), std::nullopt);
    EXPECT_EQ(DitherRenderer::grid({5, 5}, 2.5), QSize(2, 2));
    // A zero pitch has to be refused before the division.
    EXPECT_EQ(DitherRenderer::grid({600, 240}, 0), std::nullopt);
    EXPECT_EQ(DitherRenderer::grid({std::numeric_limits<qreal>::infinity(), 240}, 2.5), std::nullopt);
    EXPECT_EQ(DitherRenderer::grid({std::numeric_limits<qreal>::quiet_NaN(), 240}, 2.5), std::nullopt);
    // 4e29 columns don't fit an int, and converting such a value is undefined behaviour in C++, so
    // the range must be checked on the floating-point number.
    EXPECT_EQ(DitherRenderer::grid({1e30, 240}, 2.5), std::nullopt);
}

TEST(DitherRenderer, ATooSmallViewYieldsNoDotsAndCachesNothing)
{
    DitherRenderer renderer;
    // One call fails on the width and the other on the pitch. Both must return before a key is
    // stored or a render is counted.
    EXPECT_TRUE(renderer.dots(DitherScene::obelisk, {4.9, 300}, 2.5, 2).isEmpty());
    EXPECT_TRUE(renderer.dots(DitherScene::obelisk, {300, 300}, 0, 2).isEmpty());
    EXPECT_TRUE(renderer.cachedKeys().isEmpty());
    EXPECT_EQ(renderer.renderCount(), 0);
}

TEST(DitherRenderer, KeysNameSceneGridPitchAndDot)
{
    // The key holds cells, not view sizes, so sizes with the same grid share an entry. Pitch and
    // dot keep at least one decimal, 2 becoming 2.0, while 2.25 keeps both of its digits.
    EXPECT_EQ(DitherRenderer::cacheKey(DitherScene::downtown, 240, 96, 2.5, 2), "downtown-240x96-2.5-2.0");
    EXPECT_EQ(DitherRenderer::cacheKey(DitherScene::parasols, 12, 3, 3, 0.1), "parasols-12x3-3.0-0.1");
    EXPECT_EQ(DitherRenderer::cacheKey(DitherScene::net, 2, 2, 2.25, 1.75), "net-2x2-2.25-1.75");

    DitherRenderer renderer;
    renderer.dots(DitherScene::downtown, {600, 240}, 2.5, 2);
    EXPECT_EQ(renderer.cachedKeys(), QStringList{"downtown-240x96-2.5-2.0"});
}

TEST(DitherRenderer, RepeatsComeFromTheCacheAndTheFourteenthKeyEmptiesIt)
{
    DitherRenderer renderer;
    // 100 / 2.5 = 40 columns and 80 / 2.5 = 32 rows. The slightly larger view below comes to 40.4
    // and 32.4, so it has the same key and is not rendered again.
    const QPainterPath first = renderer.dots(DitherScene::harp, {100, 80}, 2.5, 2);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(renderer.dots(DitherScene::harp, {101, 81}, 2.5, 2), first); // same 40 × 32 grid
    EXPECT_EQ(renderer.renderCount(), 1);

    // Each step is one pitch wider, which adds one column and so makes a new key: 41 columns, then
    // 42 and so on. With the first entry this fills the cache exactly to its limit.
    for (int i = 1; i < DitherRenderer::cacheLimit; ++i)
        renderer.dots(DitherScene::harp, {100.0 + 2.5 * i, 80}, 2.5, 2);
    EXPECT_EQ(renderer.cachedKeys().size(), 13);
    // The oldest entry is still there when the cache is full, and asking for it adds no render.
    EXPECT_EQ(renderer.dots(DitherScene::harp, {100, 80}, 2.5, 2), first);
    EXPECT_EQ(renderer.renderCount(), 13);

    // The new key doesn't fit, so the whole cache is emptied and this is the one entry left. It is
    // the fourteenth render; the harp was dropped with the others, so asking for it again makes
    // the fifteenth.
    renderer.dots(DitherScene::bridge, {100, 80}, 2.5, 2);
    EXPECT_EQ(renderer.cachedKeys(), QStringList{"bridge-40x32-2.5-2.0"});
    renderer.dots(DitherScene::harp, {100, 80}, 2.5, 2);
    EXPECT_EQ(renderer.renderCount(), 15);
}

TEST(DitherRenderer, DotsAreCirclesCentredInTheirCells)
{
    DitherRenderer renderer;
    // 300 / 4 = 75 columns and 100 / 4 = 25 rows. A dot 3 wide in a cell of 4 leaves (4 - 3) / 2 =
    // 0.5 on either side, hence the half-unit inset in the bounds.
    const QPainterPath dots = renderer.dots(DitherScene::plain, {300, 100}, 4, 3);
    const QRectF bounds = dots.boundingRect();
    EXPECT_GE(bounds.left(), 0.5);
    EXPECT_GE(bounds.top(), 0.5);
    EXPECT_LE(bounds.right(), 75 * 4 - 0.5);
    EXPECT_LE(bounds.bottom(), 25 * 4 - 0.5);
    // Every dot's centre sits at a cell centre.
    for (const QPolygonF& polygon : dots.toSubpathPolygons()) {
        const QPointF centre = polygon.boundingRect().center();
        // Column i has its centre at 4i + 2, so the remainder is 2 in whichever cell the dot lies.
        EXPECT_NEAR(std::fmod(centre.x(), 4.0), 2.0, 1e-6);
        EXPECT_NEAR(std::fmod(centre.y(), 4.0), 2.0, 1e-6);
        EXPECT_NEAR(polygon.boundingRect().width(), 3.0, 1e-6);
    }
}

// The item draws its dots by stamping; the picture must be the filled path's.
TEST(DitherRenderer, StampedDotsDrawTheFilledPath)
{
    // The scene is kept as its raw name, which also labels a failing case. The ratio is device
    // pixels per view unit.
    struct Case {
        const char* scene;
        QSizeF size;
        qreal pitch, dot, ratio;
    };
    const Case cases[] = {
        {"temple", {200, 120}, 2.5, 2, 1},  {"temple", {200, 120}, 2.5, 2, 2},
        {"boats", {310, 97}, 2.5, 2, 1.25}, {"downtown", {160, 90}, 4, 3, 1.5},
        {"parasols", {120, 80}, 3, 3, 1},   {"plain", {90, 50}, 2.5, 2, 3},
    };
    DitherRenderer renderer;
    for (const Case& c : cases) {
        const std::optional<DitherScene> scene = ditherSceneFromRaw(QString::fromLatin1(c.scene));
        ASSERT_TRUE(scene) << c.scene;
        // Rounded to whole pixels: 310 × 97 at 1.25 is 387.5 × 121.25, which becomes 388 × 121.
        // The fractional ratios put dots at changing offsets within a pixel, which is the hard
        // case for stamping.
        const QSize pixels = QSizeF(c.size * c.ratio).toSize();
        // Both pictures start from the same size, format and ratio, so a difference can come only
        // from how the dots are drawn.
        auto blank = [&] {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage filled = blank();
        {
            // The painter has its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(renderer.dots(*scene, c.size, c.pitch, c.dot), Qt::black);
        }
        QImage stamped = blank();
        // Takes the cells and not the path, and writes to the image without a painter, so pitch,
        // dot and ratio have to be passed in.
        DitherRenderer::stampDots(stamped, DitherRenderer::dotCells(*scene, c.size, c.pitch), c.pitch, c.dot,
                                  c.ratio);
        int worst = 0;
        qint64 filledTotal = 0;
        qint64 stampedTotal = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = filled.pixel(x, y);
                const QRgb b = stamped.pixel(x, y);
                // The three channels joined by OR are zero only when each is zero, so stamping may
                // change the alpha but must not add colour.
                EXPECT_EQ(qRed(b) | qGreen(b) | qBlue(b), 0) << c.scene << " black at " << x << "," << y;
                // The largest difference catches one misplaced dot. The totals catch a small error
                // repeated over many dots, which would stay under the limit for a single pixel.
                worst = std::max(worst, std::abs(qAlpha(a) - qAlpha(b)));
                filledTotal += qAlpha(a);
                stampedTotal += qAlpha(b);
            }
        }
        // Two empty pictures would match perfectly, so the scene must have drawn something.
        ASSERT_GT(filledTotal, 0) << c.scene;
        // The rasteriser shades the edge pixels of one dot alone a little
        // differently from those of the whole path; a dot a quarter pixel
        // off or a tenth larger is far beyond this.
        EXPECT_LE(worst, 40) << c.scene << " at " << c.ratio << "x";
        EXPECT_NEAR(double(stampedTotal), double(filledTotal), 0.06 * double(filledTotal))
            << c.scene << " at " << c.ratio << "x";
    }
}

TEST(Bayer, IsTheStandardIndexMatrix)
{
    const auto& m = DitherRenderer::bayer();
    EXPECT_EQ(m[0], (std::array<int, 8>{0, 32, 8, 40, 2, 34, 10, 42}));
    const std::array<int, 8> firstColumn = {0, 48, 12, 60, 3, 51, 15, 63};
    // There are 64 cells and 64 flags, so if each flag ends up set, no index is missing and none
    // is repeated.
    std::array<bool, 64> seen{};
    for (size_t y = 0; y < 8; ++y) {
        EXPECT_EQ(m[y][0], firstColumn[y]);
        for (int v : m[y])
            seen[size_t(v)] = true;
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
}

TEST(Bayer, ThresholdsByDarkness)
{
    int half = 0;
    // Sixteen cells each way cover four copies of the 8 × 8 matrix, which checks that the pattern
    // repeats.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_FALSE(DitherRenderer::hasDot(255, x, y));
            EXPECT_TRUE(DitherRenderer::hasDot(0, x, y));
            // Middle grey puts a dot where the index is 0 to 31, half of the 64 cells. The count
            // takes in the first copy alone and so must be 32.
            const bool dotted = DitherRenderer::hasDot(128, x, y);
            EXPECT_EQ(dotted, DitherRenderer::bayer()[size_t(y % 8)][size_t(x % 8)] <= 31) << x << "," << y;
            half += (x < 8 && y < 8 && dotted) ? 1 : 0;
        }
    }
    EXPECT_EQ(half, 32);
}

TEST(DitherScenes, RenderIdenticallyEveryTime)
{
    for (DitherScene scene : allDitherScenes()) {
        const QImage first = DitherRenderer::renderGray(scene, 160, 64);
        EXPECT_EQ(first, DitherRenderer::renderGray(scene, 160, 64)) << rawValue(scene).toStdString();
        // Two renderers with separate caches, so the second path is computed again and not read
        // back from the first.
        DitherRenderer a, b;
        EXPECT_EQ(a.dots(scene, {400, 160}, 2.5, 2), b.dots(scene, {400, 160}, 2.5, 2));
    }
}

TEST(DitherScenes, EachDrawsSomethingOnAWhiteGround)
{
    for (DitherScene scene : allDitherScenes()) {
        for (QSize grid : {QSize(96, 80), QSize(240, 96)}) {
            const QImage image = DitherRenderer::renderGray(scene, grid.width(), grid.height());
            int dark = 0, white = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Reads one byte per cell, which depends on renderGray returning an 8-bit
                    // image.
                    const int v = image.constScanLine(y)[x];
                    dark += v < 128;
                    white += v == 255;
                }
            }
            // For 96 × 80 = 7680 cells this asks for more than 153 dark and more than 1536 white
            // ones, so neither an empty nor a filled picture passes.
            const int cells = grid.width() * grid.height();
            EXPECT_GT(dark, cells / 50) << rawValue(scene).toStdString();
            EXPECT_GT(white, cells / 5) << rawValue(scene).toStdString();
        }
    }
}

// The street is laid out from the right edge: on a narrow view only the
// right-hand buildings show, and the pagoda spire is always second from the right.
TEST(DitherScenes, DowntownKeepsItsRightHandBuildings)
{
    for (int columns : {200, 400, 700}) {
        const int rows = 100;
        // Positions are measured in view heights, so 200, 400 and 700 columns over 100 rows give
        // widths of 2, 4 and 7.
        const qreal w = qreal(columns) / rows;
        const QImage image = DitherRenderer::renderGray(DitherScene::downtown, columns, rows);
        auto grayAt = [&](qreal x, qreal y) {
            return int(image.constScanLine(int(y * rows))[int(x * rows)]);
        };
        // Comes to w - 0.87, which is 1.13 for the narrowest view and 6.13 for the widest: the
        // same distance from the right edge whatever the width.
        const qreal spire = w - 0.03 - 0.56 - 0.03 - 0.25;
        EXPECT_LT(grayAt(spire, 0.3), 100) << columns; // the spire rises well above its neighbours
        EXPECT_EQ(grayAt(spire - 0.2, 0.3), 255) << columns;
        EXPECT_EQ(grayAt(spire + 0.2, 0.3), 255) << columns;
        EXPECT_LT(grayAt(w - 0.3, 0.8), 200) << columns; // the last building
    }
}

TEST(ArtTheme, PairsScenesInOrder)
{
    EXPECT_EQ(sidebarScene(DitherTheme::yangon), DitherScene::obelisk);
    EXPECT_EQ(homeScene(DitherTheme::yangon), DitherScene::downtown);
    EXPECT_EQ(sidebarScene(DitherTheme::pathein), DitherScene::parasol);
    EXPECT_EQ(homeScene(DitherTheme::pathein), DitherScene::parasols);
    EXPECT_EQ(ditherSceneFromRaw("boats"), DitherScene::boats);
    // Raw names are matched with their case, and an unknown name gives no value instead of a
    // default.
    EXPECT_EQ(ditherSceneFromRaw("Boats"), std::nullopt);
    EXPECT_EQ(ditherThemeFromRaw("bagan"), DitherTheme::bagan);
    EXPECT_EQ(ditherThemeFromRaw("rangoon"), std::nullopt);
    // The round trip catches a theme that has a name but can't be read back from it.
    for (DitherTheme theme : allDitherThemes())
        EXPECT_EQ(ditherThemeFromRaw(rawValue(theme)), theme);
}

TEST(ArtTheme, RotatesThroughTheStoredIndex)
{
    QTemporaryDir folder;
    // A file in a new folder, so the index is really absent for the first call.
    Settings settings(folder.filePath("settings.json"));
    const QString key = QStringLiteral("artThemeIndex");

    EXPECT_EQ(nextDitherTheme(settings), DitherTheme::yangon); // absent counts as 0
    EXPECT_EQ(settings.integer(key), 1);
    EXPECT_EQ(nextDitherTheme(settings), DitherTheme::mandalay);
    EXPECT_EQ(settings.integer(key), 2);

    // The stored number is reduced to 0 to 4 when it is read, and the reduced number plus one is
    // written back. So 7 gives 2, shan, and stores 3. For -12 the C++ remainder is -2, which has
    // to be lifted by 5 to 3, bagan, storing 4. The last value doesn't fit 32 bits.
    const struct {
        qint64 stored;
        DitherTheme theme;
        qint64 next;
    } cases[] = {
        {0, DitherTheme::yangon, 1},
        {4, DitherTheme::pathein, 5},
        {5, DitherTheme::yangon, 1},
        {7, DitherTheme::shan, 3},
        {-1, DitherTheme::pathein, 5},
        {-12, DitherTheme::bagan, 4},
        {1'000'000'000'003, DitherTheme::bagan, 4},
    };
    for (const auto& c : cases) {
        settings.setValue(key, c.stored);
        EXPECT_EQ(nextDitherTheme(settings), c.theme) << c.stored;
        EXPECT_EQ(settings.integer(key), c.next) << c.stored;
    }
    // A value that isn't a number counts as 0, like an absent one.
    settings.setValue(key, QStringLiteral("three"));
    EXPECT_EQ(nextDitherTheme(settings), DitherTheme::yangon);
}

// Every scene at the sidebar's and the home page's proportions, at 1x and
// 2x, for a person to look at.
TEST(DitherScenes, ContactSheet)
{
    for (int scale : {1, 2}) {
        const QSize sidebar(220, 170), home(640, 200);
        const int gap = 16;
        QImage sheet((sidebar.width() + home.width() + 3 * gap) * scale,
                     (ditherThemeCount * (home.height() + gap) + gap) * scale, QImage::Format_ARGB32);
        sheet.fill(QColor(0xFAF8F5));
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        DitherRenderer renderer;
        const QColor ink(0x9A948C);
        for (DitherTheme theme : allDitherThemes()) {
            // The theme's number is its row, so rows start at 16, 232, 448 and so on. The sidebar
            // picture is 30 shorter than the home one and is moved down by 15 to sit in the
            // middle.
            const int top = gap + int(theme) * (home.height() + gap);
            painter.save();
            painter.translate(gap, top + (home.height() - sidebar.height()) / 2);
            painter.fillPath(renderer.dots(sidebarScene(theme), sidebar, 2.5, 2), ink);
            painter.restore();
            painter.save();
            painter.translate(2 * gap + sidebar.width(), top);
            painter.fillPath(renderer.dots(homeScene(theme), home, 2.5, 2), ink);
            painter.restore();
        }
        // Painting must end before the sheet is saved, since the painter still holds it.
        painter.end();
        test::saveRender(sheet, QStringLiteral("dither-scenes-%1x").arg(scale));
    }
}

// A tint is the coverage in one colour; the last two colours' tints are
// kept, so an appearance switched back and forth tints nothing again.
TEST(TintedCoverage, TintsTheCoverageAndKeepsTheLastTwoColours)
{
    QImage coverage(4, 1, QImage::Format_ARGB32_Premultiplied);
    const int alphas[] = {0, 64, 200, 255};
    // Premultiplied black has zero in its colour channels at any alpha, so the coverage carries
    // nothing but alpha.
    for (int x = 0; x < 4; ++x)
        coverage.setPixel(x, 0, qRgba(0, 0, 0, alphas[x]));
    TintedCoverage tints(coverage);
    const QColor light(0xA0, 0x90, 0x80), dark(0x30, 0x40, 0x50), other(0xFF, 0, 0);

    const QImage lightTint = tints.tinted(light);
    for (int x = 0; x < 4; ++x) {
        const QColor pixel = lightTint.pixelColor(x, 0);
        EXPECT_EQ(pixel.alpha(), alphas[x]) << x;
        // Premultiplied colour loses precision at low alpha, so the colour is compared only for
        // 200 and 255. At 64 the red 160 is stored as 40 and comes back as 159 at best, and at 0
        // it is gone.
        if (alphas[x] > 128) {
            EXPECT_NEAR(pixel.red(), light.red(), 1) << x;
        }
    }
    const QImage darkTint = tints.tinted(dark);
    EXPECT_EQ(darkTint.pixelColor(3, 0), dark);
    // Equal cache keys mean the same image data, not just equal pixels, so these lines prove that
    // nothing was tinted again. Asking for light last also makes dark the one used least recently,
    // which the next step relies on.
    EXPECT_EQ(tints.tinted(dark).cacheKey(), darkTint.cacheKey());
    EXPECT_EQ(tints.tinted(light).cacheKey(), lightTint.cacheKey());

    // A third colour pushes out the one used least recently.
    tints.tinted(other);
    EXPECT_EQ(tints.tinted(light).cacheKey(), lightTint.cacheKey());
    EXPECT_NE(tints.tinted(dark).cacheKey(), darkTint.cacheKey());
    // Without a coverage image there is nothing to tint, and the result is a null image.
    EXPECT_TRUE(TintedCoverage().tinted(light).isNull());
}

TEST(DitherArtItem, FillsItsSizeWithTheScene)
{
    test::QmlHarness harness;
    QQuickItem* item = harness.loadInline("import QtQuick\nimport Olvarin.Design\nDitherArt { scene: "
                                          "\"temple\"; pitch: 2.5; dot: 2; color: \"#706a60\" }",
                                          {}, {200, 160});
    ASSERT_NE(item, nullptr);
    const QImage image = harness.render(item);
    ASSERT_EQ(image.size(), QSize(200, 160));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    // Of 32000 pixels, more than 1600 and fewer than 16000 must carry ink, which rules out both a
    // blank item and a solid one.
    EXPECT_GT(inked, 200 * 160 / 20);
    EXPECT_LT(inked, 200 * 160 / 2);
    test::saveRender(image, QStringLiteral("dither-item-temple"));
}

} // namespace
