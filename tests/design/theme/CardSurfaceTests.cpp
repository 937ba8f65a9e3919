#include "../DesignFixture.h"
#include "design/theme/SoftShadow.h"

#include <QPainter>

namespace olvarin::design {
namespace {

class CardSurfaceView : public test::DesignFixture {
protected:
    SoftShadow* shadowOf(QQuickItem* card) { return card->findChild<SoftShadow*>(); }
};

TEST_F(CardSurfaceView, LightCardsCastASoftShadowAndDarkOnesNone)
{
    QQuickItem* light = loadDesign("CardSurface { width: 200; height: 80; radius: 18 }");
    ASSERT_TRUE(light);
    SoftShadow* shadow = shadowOf(light);
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->blur(), 9);
    EXPECT_NEAR(shadow->color().alphaF(), 0.045, 0.002);
    // Offset four points down: as far below the card as it reaches above it, plus 8.
    const QRectF box = shadow->mapRectToItem(light, QRectF(0, 0, shadow->width(), shadow->height()));
    EXPECT_NEAR(box.bottom() - 80 - (0 - box.top()), 8, 0.01);

    prefs.setDark(true);
    EXPECT_FALSE(shadow->isVisible());
}

// The item on screen: the shadow of its size blurred whole, for a small, a
// long and a large item.
TEST_F(CardSurfaceView, TheShadowOnScreenIsTheShapeBlurredWhole)
{
    const QColor color(20, 10, 0, 90);
    for (const QSize size : {QSize(70, 50), QSize(380, 90), QSize(420, 280)}) {
        QQuickItem* shadow =
            loadDesign(QStringLiteral("SoftShadow { width: %1; height: %2; radius: 18; blur: 9; "
                                      "color: \"#5a140a00\" }")
                           .arg(size.width())
                           .arg(size.height())
                           .toUtf8(),
                       size);
        ASSERT_TRUE(shadow);
        const QImage shown = harness->render(shadow).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage whole = shadowImage(size, 1, 18, 9, color);
        ASSERT_EQ(shown.size(), whole.size());
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        EXPECT_LE(worst, 3) << size.width() << "x" << size.height();
    }
}

TEST(SoftShadowBlur, SpreadsCoverageWithoutChangingTheTotal)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 200));
    auto total = [&] {
        qint64 sum = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    const qint64 before = total();
    blurAlpha(image, 3);
    EXPECT_GT(qAlpha(image.pixel(12, 20)), 0);   // soft edge outside the square
    EXPECT_LT(qAlpha(image.pixel(20, 20)), 200); // lighter centre
    EXPECT_NEAR(double(total()), double(before), before * 0.05);
}

// Large cards draw their shadow from a small blurred tile; it must match the
// shadow blurred whole, for small, long and large items and at two scales.
TEST(SoftShadowBlur, TheStretchedTileDrawsTheWholeShadow)
{
    struct Case {
        QSize pixels;
        qreal scale, radius, blur;
    };
    const Case cases[] = {{{60, 40}, 1, 18, 9},    {{400, 70}, 1, 18, 9}, {{900, 1600}, 1, 18, 9},
                          {{1800, 700}, 2, 18, 9}, {{240, 240}, 1, 4, 3}, {{120, 2000}, 1.5, 12, 6}};
    const QColor color = QColor::fromRgbF(0, 0, 0, 0.3);
    for (const Case& each : cases) {
        const QImage whole = shadowImage(each.pixels, each.scale, each.radius, each.blur, color);
        const QImage tile = shadowTile(each.pixels, each.scale, each.radius, each.blur, color);
        EXPECT_LE(tile.width(), 200);
        QImage drawn(each.pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            drawShadow(painter, each.pixels, tile);
        }
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(whole.pixel(x, y)) - qAlpha(drawn.pixel(x, y))));
        EXPECT_LE(worst, 1) << each.pixels.width() << "x" << each.pixels.height() << " at " << each.scale;
    }
}

// A shadow drawn in bands, each cut to its part, adds up to the shadow drawn
// whole: nothing missing or drawn twice where two bands meet, through the
// stretched middle and through the corners. The bands are rows of whole
// pixels in height standing at any fraction of a pixel, as the rows of a
// list do while it moves.
TEST(SoftShadowBlur, BandsCutFromTheSlicesAddUpToTheWhole)
{
    const QSize pixels(300, 400);
    const QColor color = QColor::fromRgbF(0, 0, 0, 0.3);
    const QImage tile = shadowTile(pixels, 1, 18, 9, color);
    const auto drawn = [&](qreal offset, const std::vector<int>& cuts) {
        QImage image(pixels + QSize(0, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(0, offset);
        int top = 0;
        for (size_t k = 0; k <= cuts.size(); ++k) {
            const int bottom = k < cuts.size() ? cuts[k] : pixels.height();
            for (const ShadowSlice& slice : shadowSlices(tile.size(), pixels)) {
                const CutSlice cut = cutSlice(slice, QRectF(0, top, pixels.width(), bottom - top));
                if (!cut.target.isEmpty())
                    painter.drawImage(cut.target, tile, cut.source);
            }
            top = bottom;
        }
        return image;
    };
    const std::vector<std::vector<int>> cutsOfEachCase = {
        {200}, {20, 120, 260}, {31, 57, 368, 390}, {1, 399}};
    for (const qreal offset : {0.0, 0.25, 0.5, 0.75}) {
        const QImage whole = drawn(offset, {});
        for (const std::vector<int>& cuts : cutsOfEachCase) {
            const QImage bands = drawn(offset, cuts);
            int worst = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    worst = std::max(worst, std::abs(qAlpha(whole.pixel(x, y)) - qAlpha(bands.pixel(x, y))));
            EXPECT_EQ(worst, 0) << "cut at " << ::testing::PrintToString(cuts) << " standing at " << offset;
        }
    }
}

// Every card of a page, and of the page made again, shares one tile per
// look; a card of another look gets its own.
TEST(SoftShadowBlur, CardsOfOneLookShareTheirTile)
{
    const QColor color = QColor::fromRgbF(0, 0, 0, 0.045);
    const QImage first = keptShadowTile({400, 200}, 1, 18, 9, color);
    EXPECT_EQ(first, shadowTile({400, 200}, 1, 18, 9, color));
    EXPECT_EQ(keptShadowTile({900, 300}, 1, 18, 9, color).cacheKey(), first.cacheKey()) << "a larger card";

    struct Case {
        const char* look;
        QSize pixels;
        qreal scale, radius, blur;
        QColor color;
    };
    const Case others[] = {
        {"darker", {400, 200}, 1, 18, 9, QColor::fromRgbF(0, 0, 0, 0.2)},
        {"rounder", {400, 200}, 1, 22, 9, color},
        {"softer", {400, 200}, 1, 18, 12, color},
        {"sharper screen", {400, 200}, 2, 18, 9, color},
        {"smaller than a tile", {60, 40}, 1, 18, 9, color},
    };
    for (const Case& each : others) {
        const QImage tile = keptShadowTile(each.pixels, each.scale, each.radius, each.blur, each.color);
        EXPECT_NE(tile.cacheKey(), first.cacheKey()) << each.look;
        EXPECT_EQ(tile, shadowTile(each.pixels, each.scale, each.radius, each.blur, each.color)) << each.look;
    }
}

} // namespace
} // namespace olvarin::design
