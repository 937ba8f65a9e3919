#include "window/home/HeroArt.h"

#include <QImage>
#include <QPainter>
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
    QImage target(art.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    art.paint(&painter);
    return target;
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

TEST(HeroArtTest, APageMadeAgainDrawsTheKeptPictureUntilItsLookChanges)
{
    const Look shown;
    const QImage first = painted(*heroArt(shown));
    ASSERT_TRUE(hasDotIn(first, shown.color));
    // The leading fifth of the frame is clear.
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width() / 5; ++x)
            ASSERT_EQ(qAlpha(first.pixel(x, y)), 0) << x << "," << y;

    const int made = HeroArt::layerRenders();
    EXPECT_EQ(painted(*heroArt(shown)), first) << "the page made anew";
    EXPECT_EQ(HeroArt::layerRenders(), made);

    struct Case {
        const char* change;
        Look look;
    };
    const Case changes[] = {
        {"dark colours", {.color = QColor(0x5c, 0x5a, 0x55)}},
        {"another theme", {.scene = QStringLiteral("parasols")}},
        {"a wider window", {.size = QSizeF(420, 150)}},
    };
    for (const Case& c : changes) {
        const QImage changed = painted(*heroArt(c.look));
        EXPECT_EQ(HeroArt::layerRenders(), made + 1 + int(&c - changes)) << c.change;
        EXPECT_NE(changed, first) << c.change;
        EXPECT_TRUE(hasDotIn(changed, c.look.color)) << c.change;
    }
    // The picture follows a change of colour on the same item too.
    auto art = heroArt(shown);
    painted(*art);
    art->setColor(QColor(0x30, 0x30, 0x30));
    EXPECT_TRUE(hasDotIn(painted(*art), QColor(0x30, 0x30, 0x30)));
}

} // namespace
} // namespace olvarin::window::home
