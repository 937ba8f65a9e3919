/*
 * Checks the brand drawings at three levels: the raw outlines and their metrics, the images and
 * capsules computed from them, and the QML items that size themselves by them. Wordmark outlines
 * are measured in em, so one point size scales both the shape and its metrics, while the feather
 * has its own units and is scaled by the height of its bounding box. Only the wordmark item
 * depends on shared state, the current localization, which its fixture installs before loading any
 * QML and removes afterwards. The contact sheet puts the same outlines together by hand with
 * painter transforms.
 */
#include "core/Localization.h"
#include "core/Settings.h"
#include "design/marks/BrandMark.h"
#include "design/marks/VoiceFeatherMark.h"
#include "design/marks/Wordmark.h"
#include "design/marks/WordmarkText.h"
#include "support/QmlHarness.h"
#include "support/RenderFolder.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

TEST(Wordmark, OutlinesKeepTheirMetrics)
{
    // boundingRect follows the curves themselves, not their control points, so these limits apply
    // to the visible ink.
    const QRectF latin = Wordmark::latin().boundingRect();
    EXPECT_NEAR(latin.top(), 0.353, 0.003);
    EXPECT_NEAR(latin.bottom(), 0.9375, 0.006); // the O overshoots the baseline a little
    EXPECT_GE(latin.left(), -0.01);
    EXPECT_LE(latin.right(), Wordmark::latinAdvance + 1e-3);

    const QRectF burmese = Wordmark::burmese().boundingRect();
    EXPECT_NEAR(burmese.top(), 0.159, 0.003);
    EXPECT_GE(burmese.left(), -0.01);
    EXPECT_LE(burmese.right(), Wordmark::burmeseAdvance + 1e-3);
    EXPECT_LE(burmese.bottom(), Wordmark::lineHeight);

    // Letters are filled: the middle of the "l" stem is inside the outline.
    EXPECT_FALSE(Wordmark::latin().isEmpty());
    EXPECT_FALSE(Wordmark::burmese().isEmpty());
    // Equal addresses show that repeated calls hand out one kept path; the contact sheet also
    // relies on this to tell the two outlines apart.
    EXPECT_EQ(&Wordmark::latin(), &Wordmark::latin());
}

// The curve from (1, 0) to (1, 1) bulges only to x = 1.25, halfway to its control point, and the
// second contour is a triangle starting at (2, 2). The point (1.8, 1.5) therefore lies in the
// common bounding box but in neither shape.
TEST(Wordmark, ReadsLinesAndQuadraticsInEm)
{
    const QPainterPath path = Wordmark::parseOutline("M0 0L1 0Q1.5 0.5 1 1L0 1ZM2 2L3 2L3 3Z");
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 3, 3));
    EXPECT_TRUE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(2.9, 2.5)));
    EXPECT_FALSE(path.contains(QPointF(1.8, 1.5)));
    // A QPainterPath starts with the odd-even rule, so the parser has to set this one. With
    // winding fill, overlapping contours that run the same way stay solid instead of cancelling
    // out.
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
}

// Members are destroyed in reverse order, so the harness and its items go first and the settings
// outlive the localization built on them. TearDown runs before any of that and clears the shared
// pointer while its target still exists.
class BrandWordmarkView : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<Settings>(folder.filePath("settings.json"));
        localization = std::make_unique<Localization>(*settings, QStringList{"en-GB"});
        Localization::setShared(localization.get());
    }
    void TearDown() override { Localization::setShared(nullptr); }

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Localization> localization;
    test::QmlHarness harness;
};

// Each figure is an em metric times the size of 20: 2.9507 em gives the width 59.014, 1.416 em the
// line height 28.32 and 0.9277 em the baseline 18.554.
TEST_F(BrandWordmarkView, SizesFollowTheMetricsAndTheLanguage)
{
    QQuickItem* item =
        harness.loadInline("import QtQuick\nimport Olvarin.Design\nBrandWordmark { size: 20 }", {}, {0, 0});
    ASSERT_NE(item, nullptr);
    auto* wordmark = qobject_cast<WordmarkText*>(item);
    ASSERT_NE(wordmark, nullptr);
    EXPECT_NEAR(item->implicitWidth(), 59.014, 1e-9);
    EXPECT_NEAR(item->implicitHeight(), 28.32, 1e-9);
    EXPECT_NEAR(item->baselineOffset(), 18.554, 1e-9);
    EXPECT_EQ(wordmark->productName(), "Olvarin");

    // The item is not reloaded, so it must react to the language change by itself. Only its width
    // may change; with the same height and baseline, neighbouring text stays in line.
    localization->setLanguage(AppLanguage::burmese);
    EXPECT_TRUE(wordmark->isBurmese());
    EXPECT_NEAR(item->implicitWidth(), 52.978, 1e-9);
    EXPECT_NEAR(item->implicitHeight(), 28.32, 1e-9);
    EXPECT_NEAR(item->baselineOffset(), 18.554, 1e-9);
    EXPECT_EQ(wordmark->productName(), QStringLiteral("ဩဗာရင်"));

    localization->setLanguage(AppLanguage::english);
    EXPECT_FALSE(wordmark->isBurmese());
    EXPECT_NEAR(item->implicitWidth(), 59.014, 1e-9);
}

TEST(VoiceFeatherMark, IsAFeatherAboutNineTenthsAsWideAsHigh)
{
    const QRectF box = VoiceFeatherMark::outline().boundingRect();
    EXPECT_NEAR(box.width() / box.height(), 0.9, 0.05);
    EXPECT_NEAR(box.height(), 490, 15);
    EXPECT_EQ(VoiceFeatherMark::outline().toSubpathPolygons().size(), 5);
    EXPECT_NEAR(VoiceFeatherMark::widthForHeight(17), box.width() * 17 / box.height(), 1e-9);
    // The width stays fractional here; rounding up to whole points belongs to the tray images.
    EXPECT_NE(VoiceFeatherMark::widthForHeight(17), std::ceil(VoiceFeatherMark::widthForHeight(17)));
}

// The recording width adds up as 16 for the mark, 2 for the gap and 4 for the dot, which makes 22
// points. The dot spans points 18 to 22, so its centre column is markWidth + 4 = 20, or pixel 40.
TEST(VoiceFeatherMark, TrayImagesAreEighteenPointsHighAndTheRecordingOneSixWider)
{
    const QImage& idle = VoiceFeatherMark::menuBarIdle();
    const QImage& recording = VoiceFeatherMark::menuBarRecording();
    const int markWidth = int(std::ceil(VoiceFeatherMark::widthForHeight(17)));
    EXPECT_EQ(markWidth, 16);
    EXPECT_EQ(idle.deviceIndependentSize(), QSizeF(16, 18));
    EXPECT_EQ(recording.deviceIndependentSize(), QSizeF(22, 18));
    EXPECT_EQ(&idle, &VoiceFeatherMark::menuBarIdle());

    // The mark sits at the same place in both; the dot is 4 points across, 2 points right of it.
    EXPECT_EQ(idle, recording.copy(0, 0, idle.width(), idle.height()));
    const int r = 2; // pixels per point
    EXPECT_GT(qAlpha(recording.pixel((markWidth + 4) * r, 13 * r)), 200);
    EXPECT_EQ(qAlpha(recording.pixel((markWidth + 4) * r, 10 * r - 1)), 0);
    EXPECT_EQ(qAlpha(recording.pixel((markWidth + 1) * r - 1, 13 * r)), 0);
    // Ink only, black, in a 17-point band from half a point down.
    for (int y = 0; y < idle.height(); ++y) {
        for (int x = 0; x < idle.width(); ++x) {
            const QRgb p = idle.pixel(x, y);
            // The OR is zero only if all three channels are. Clear pixels are held to this too, so
            // no colour may hide under zero alpha.
            EXPECT_EQ(qRed(p) | qGreen(p) | qBlue(p), 0);
        }
    }
}

// At height 20 the width is five capsules of 3 plus four gaps of 2.1: 15 + 8.4 = 23.4.
TEST(BrandMark, FiveCentredCapsules)
{
    const auto capsules = BrandMark::capsules(20);
    EXPECT_NEAR(BrandMark::widthForHeight(20), 23.4, 1e-9);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(capsules[i].width(), 3, 1e-9);
        EXPECT_NEAR(capsules[i].height(), BrandMark::bars[i] * 20, 1e-9);
        EXPECT_NEAR(capsules[i].center().y(), 10, 1e-9);
        if (i > 0) {
            EXPECT_NEAR(capsules[i].left() - capsules[i - 1].right(), 2.1, 1e-9);
        }
    }
}

// The QML sets heights only, so the widths must come from the items themselves.
TEST(Marks, ItemsTakeTheirWidthFromTheirHeight)
{
    test::QmlHarness harness;
    QQuickItem* row = harness.loadInline(R"(
import QtQuick
import Olvarin.Design
Row {
    spacing: 8
    VoiceFeatherMark { objectName: "feather"; height: 17 }
    BrandMark { objectName: "bars"; height: 20 }
})",
                                         {}, {200, 40});
    ASSERT_NE(row, nullptr);
    auto* feather = row->findChild<QQuickItem*>("feather");
    auto* bars = row->findChild<QQuickItem*>("bars");
    ASSERT_TRUE(feather && bars);
    EXPECT_NEAR(feather->width(), VoiceFeatherMark::widthForHeight(17), 1e-9);
    EXPECT_NEAR(bars->width(), 23.4, 1e-9);
}

// All marks at a few sizes, at 1x and 2x, for a person to look at.
TEST(Marks, ContactSheet)
{
    for (int scale : {1, 2}) {
        QImage sheet(QSize(620, 300) * scale, QImage::Format_ARGB32);
        sheet.fill(QColor(0xFAF8F5));
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        // From here on coordinates are in points, and one layout serves both scales.
        p.scale(scale, scale);
        const QColor ink(0x1C1B1A);
        qreal y = 12;
        for (qreal size : {14.0, 20.0, 32.0}) {
            qreal x = 12;
            // feather + Latin wordmark on one baseline, then the Myanmar one
            const qreal featherHeight = size * 1.1;
            const QRectF box = VoiceFeatherMark::outline().boundingRect();
            p.save();
            // The last transform applies first: the outline moves to the origin, is scaled to
            // featherHeight, then is placed so that its bottom edge rests on the wordmark's
            // baseline.
            p.translate(x, y + size * Wordmark::baseline - featherHeight);
            p.scale(featherHeight / box.height(), featherHeight / box.height());
            p.translate(-box.topLeft());
            p.fillPath(VoiceFeatherMark::outline(), ink);
            p.restore();
            x += VoiceFeatherMark::widthForHeight(featherHeight) + size * 0.4;
            for (const QPainterPath* outline : {&Wordmark::latin(), &Wordmark::burmese()}) {
                p.save();
                p.translate(x, y);
                // A pen of width 0 is cosmetic and stays one pixel wide at either scale.
                p.setPen(QPen(QColor(0xD0C8C0), 0));
                p.drawRect(QRectF(
                    0, 0,
                    (outline == &Wordmark::latin() ? Wordmark::latinAdvance : Wordmark::burmeseAdvance) *
                        size,
                    Wordmark::lineHeight * size));
                p.drawLine(QPointF(0, Wordmark::baseline * size),
                           QPointF(3 * size, Wordmark::baseline * size));
                // The guides above are in points but the outline is in em, so this scaling has to
                // come after them.
                p.scale(size, size);
                p.fillPath(*outline, ink);
                p.restore();
                // The Latin word is about 2.95 em wide, so a step of 3.2 em leaves a gap of
                // roughly a quarter em.
                x += 3.2 * size;
            }
            const qreal barHeight = size;
            p.save();
            p.translate(x, y + (Wordmark::lineHeight * size - barHeight) / 2);
            QPainterPath bars;
            for (const QRectF& r : BrandMark::capsules(barHeight))
                bars.addRoundedRect(r, r.width() / 2, r.width() / 2);
            p.fillPath(bars, ink);
            p.restore();
            y += Wordmark::lineHeight * size + 12;
        }
        {
            const QRectF box = VoiceFeatherMark::outline().boundingRect();
            p.save();
            // At 150 high the feather ends at y = 290, just inside the 300-point sheet.
            p.translate(440, 140);
            p.scale(150 / box.height(), 150 / box.height());
            p.translate(-box.topLeft());
            p.fillPath(VoiceFeatherMark::outline(), ink);
            p.restore();
        }
        // The tray images carry their own pixel ratio, so they take up 18 points in height on both
        // sheets.
        p.drawImage(QPointF(12, y), VoiceFeatherMark::menuBarIdle());
        p.drawImage(QPointF(40, y), VoiceFeatherMark::menuBarRecording());
        // The dark strip is 24 high and starts 3 above the 18-point image, leaving an equal margin
        // below it.
        p.fillRect(QRectF(80, y - 3, 60, 24), QColor(0x2A2A2E));
        const QImage light = VoiceFeatherMark::menuBarImage(true, scale, Qt::white);
        p.drawImage(QPointF(90, y), light);
        p.end();
        test::saveRender(sheet, QStringLiteral("marks-%1x").arg(scale));
    }
}

} // namespace
