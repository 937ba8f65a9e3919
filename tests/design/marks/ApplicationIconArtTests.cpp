/*
 * Compares names and resource stems as exact strings, then compares each stored PNG pixel by pixel
 * with a fresh render of the same style and size. Both loops start from the name list and turn
 * each name into a style through one lookup, so a listed name that the lookup rejects would break
 * them too. The contact sheet asserts nothing and only saves a picture.
 */
#include "design/marks/ApplicationIconArt.h"
#include "support/RenderFolder.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

TEST(ApplicationIconArt, NamesTheFourChoices)
{
    EXPECT_EQ(ApplicationIconArt::names(),
              (QStringList{"voiceFeather", "burmese", "english", "tazaungdaing"}));
    EXPECT_EQ(ApplicationIconArt::styleFromName("english"), ApplicationIconArt::Style::english);
    EXPECT_EQ(ApplicationIconArt::styleFromName("English"), std::nullopt);
    EXPECT_EQ(ApplicationIconArt::resourceName(ApplicationIconArt::Style::voiceFeather),
              "OlvarinVoiceFeather");
    EXPECT_EQ(ApplicationIconArt::resourceName(ApplicationIconArt::Style::tazaungdaing),
              "OlvarinTazaungdaing");
}

// The shipped PNGs are what the drawing code draws: a rounded tile with
// transparent corners, at every size.
TEST(ApplicationIconArt, ShippedImagesMatchTheDrawing)
{
    for (const QString& name : ApplicationIconArt::names()) {
        const auto style = *ApplicationIconArt::styleFromName(name);
        for (int size : ApplicationIconArt::sizes()) {
            const QString resource =
                QStringLiteral(":/appicons/%1-%2.png").arg(ApplicationIconArt::resourceName(style)).arg(size);
            const QImage shipped(resource);
            ASSERT_FALSE(shipped.isNull()) << resource.toStdString();
            ASSERT_EQ(shipped.size(), QSize(size, size));
            const QImage drawn = ApplicationIconArt::render(style, size);
            EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(drawn.pixel(size / 2, size - size / 8)), 255);
            // A pixel counts once, whether its grey level, its alpha or both are off by more than
            // 8 out of 255, so slight rounding at antialiased edges is ignored.
            int differing = 0;
            const QImage a = shipped.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    differing += std::abs(qGray(a.pixel(x, y)) - qGray(drawn.pixel(x, y))) > 8 ||
                                 std::abs(qAlpha(a.pixel(x, y)) - qAlpha(drawn.pixel(x, y))) > 8;
            // The limit is an integer division: at size 64, 4096 / 100 gives 40, so at most 39
            // pixels may differ.
            EXPECT_LT(differing, size * size / 100) << resource.toStdString();
        }
    }
}

TEST(ApplicationIconArt, ContactSheet)
{
    const QList<int> sizes = {16, 32, 64, 128};
    QImage sheet(4 * 140 + 10, 4 * (128 + 10) + 10, QImage::Format_ARGB32);
    sheet.fill(QColor(0xE8E4DE));
    QPainter p(&sheet);
    int row = 0;
    for (const QString& name : ApplicationIconArt::names()) {
        int x = 10;
        for (int size : sizes) {
            // Rows stand 138 apart, 128 for the largest image plus a gap of 10. Smaller images are
            // centred in that height: in row 0 the 16-pixel one starts at 10 + 56 = 66.
            p.drawImage(QPoint(x, 10 + row * 138 + (128 - size) / 2),
                        ApplicationIconArt::render(*ApplicationIconArt::styleFromName(name), size));
            x += size + 10;
        }
        ++row;
    }
    p.end();
    test::saveRender(sheet, QStringLiteral("application-icons"));
}

} // namespace
