#include "window/home/HeroArt.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace olvarin::window::home {
namespace {

struct Look {
    QString scene = QStringLiteral("boats");
    QSizeF size{300, 150};
    QColor color{0x8a, 0x86, 0x7e};
};

std::unique_ptr<HeroArt> heroArt(const Look& look)
{
    auto art = std::make_unique<HeroArt>();
    art->setScene(look.scene);
    art->setPitch(2.5);
    art->setDot(2);
    art->setColor(look.color);
    art->setSize(look.size);
    return art;
}

QImage painted(HeroArt& art)
{
    return art.picture(1);
}

// Whether the most opaque pixel of a picture, a dot's middle, has the colour.
bool hasDotIn(const QImage& image, const QColor& color)
{
    QColor densest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > densest.alpha())
                densest = pixel;
        }
    }
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    return densest.alpha() > 128 && near(densest.red(), color.red()) &&
           near(densest.green(), color.green()) && near(densest.blue(), color.blue());
}

TEST(HeroArtTest, APageMadeAgainDrawsTheKeptPictureUntilItsShapeChanges)
{
    const Look shown;
    const QImage first = painted(*heroArt(shown));
    ASSERT_TRUE(hasDotIn(first, shown.color));
    // The leading fifth of the frame is clear.
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width() / 5; ++x)
            ASSERT_EQ(qAlpha(first.pixel(x, y)), 0) << x << "," << y;

    const int made = HeroArt::layerRenders();
    EXPECT_EQ(painted(*heroArt(shown)).cacheKey(), first.cacheKey()) << "the page made anew";
    EXPECT_EQ(HeroArt::layerRenders(), made);

    struct Case {
        const char* change;
        Look look;
        bool newShape;
    };
    const Case changes[] = {
        {"dark colours", {.color = QColor(0x5c, 0x5a, 0x55)}, false},
        {"another theme", {.scene = QStringLiteral("parasols")}, true},
        {"a wider window", {.size = QSizeF(420, 150)}, true},
    };
    for (const Case& c : changes) {
        const int before = HeroArt::layerRenders();
        const QImage changed = painted(*heroArt(c.look));
        EXPECT_EQ(HeroArt::layerRenders(), before + int(c.newShape)) << c.change;
        EXPECT_NE(changed, first) << c.change;
        EXPECT_TRUE(hasDotIn(changed, c.look.color)) << c.change;
    }
    // The picture follows a change of colour on the same item too.
    auto art = heroArt(shown);
    painted(*art);
    art->setColor(QColor(0x30, 0x30, 0x30));
    EXPECT_TRUE(hasDotIn(painted(*art), QColor(0x30, 0x30, 0x30)));
}

// Switching the appearance back and forth tints the kept coverage once for
// each look and then shows the same pictures again.
TEST(HeroArtTest, SwitchingTheAppearanceBackAndForthDrawsNothingAgain)
{
    const Look light{.scene = QStringLiteral("temple")};
    const QColor dark(0x5c, 0x5a, 0x55);
    auto art = heroArt(light);
    const QImage lightPicture = painted(*art);
    const int made = HeroArt::layerRenders();
    art->setColor(dark);
    const QImage darkPicture = painted(*art);
    EXPECT_TRUE(hasDotIn(darkPicture, dark));
    for (int round = 0; round < 2; ++round) {
        art->setColor(light.color);
        EXPECT_EQ(painted(*art).cacheKey(), lightPicture.cacheKey()) << round;
        art->setColor(dark);
        EXPECT_EQ(painted(*art).cacheKey(), darkPicture.cacheKey()) << round;
    }
    EXPECT_EQ(HeroArt::layerRenders(), made);
}

// The trailing corners are rounded with the hero's: nothing shows outside
// the rounded frame, and within it the picture is the unrounded one.
TEST(HeroArtTest, RoundsItsTrailingCorners)
{
    const qreal radius = 22;
    const QSizeF size(200, 100);
    // Whether a pixel's centre lies outside the rounded frame, or inside it
    // by more than the antialiased edge.
    const auto distanceOutside = [&](QPoint pixel) {
        const QPointF centre(pixel.x() + 0.5, pixel.y() + 0.5);
        const QPointF arc(size.width() - radius, std::clamp(centre.y(), radius, size.height() - radius));
        if (centre.x() <= arc.x())
            return -1.0;
        return std::hypot(centre.x() - arc.x(), centre.y() - arc.y()) - radius;
    };
    bool inkOutside = false;
    for (DitherScene scene : allDitherScenes()) {
        const QString name = rawValue(scene);
        auto art = heroArt({.scene = name, .size = size});
        const QImage square = painted(*art).copy();
        art->setRadius(radius);
        const QImage rounded = painted(*art);
        ASSERT_EQ(rounded.size(), square.size()) << name.toStdString();
        for (int y = 0; y < rounded.height(); ++y) {
            for (int x = 0; x < rounded.width(); ++x) {
                const double outside = distanceOutside({x, y});
                if (outside > 1) {
                    inkOutside = inkOutside || qAlpha(square.pixel(x, y)) > 0;
                    ASSERT_EQ(qAlpha(rounded.pixel(x, y)), 0) << name.toStdString() << " " << x << "," << y;
                } else if (outside < -1) {
                    ASSERT_EQ(rounded.pixel(x, y), square.pixel(x, y))
                        << name.toStdString() << " " << x << "," << y;
                }
            }
        }
    }
    EXPECT_TRUE(inkOutside) << "no scene reaches a corner: the test shows nothing";
}

} // namespace
} // namespace olvarin::window::home
