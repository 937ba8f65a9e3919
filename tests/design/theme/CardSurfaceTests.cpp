#include "../DesignFixture.h"
#include "design/theme/SoftShadow.h"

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

} // namespace
} // namespace olvarin::design
