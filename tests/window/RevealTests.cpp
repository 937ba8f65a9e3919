/*
 * Tests the reveal that lays a snapshot of the old look over a window and opens a growing hole in
 * it. The tests build on each other: first the geometry of the hole, then the tiles cut by it,
 * then the animation in a shown window, and last the rule that decides whether a choice gets a
 * reveal. Tile and window tests compare their result with the same plainly painted reference
 * picture. The animation tests need an exposed window and a running event loop, since a change
 * normally waits until the veil is drawn.
 */
#include "window/reveal/AppearanceReveal.h"
#include "window/shell/AppearanceChoice.h"

#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

namespace olvarin::window {
namespace {

const QRectF window(0, 0, 1060, 720);

// Points spread over the window, corners and edges included.
QList<QPointF> samples()
{
    // An 11 by 11 grid held one point inside the bounds: x runs from 1 to 1059 and y from 1 to
    // 719. Points exactly on the border would make the contains checks depend on how a path treats
    // its own edge.
    QList<QPointF> points;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j)
            points << QPointF(1 + i * (window.width() - 2) / 10, 1 + j * (window.height() - 2) / 10);
    }
    return points;
}

TEST(RevealGeometry, RadiusReachesTheFarthestCornerWithRoomToSpare)
{
    // The diagonal is about 1281.4, so a hole that starts in a corner ends with a radius near
    // 1307, and one from the middle with half of that. The extra 2 percent keeps the farthest
    // corner off the rim of the finished hole.
    const double diagonal = std::hypot(1060, 720);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {0, 0}}.finalRadius()), 1.02 * diagonal);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {1060, 720}}.finalRadius()), 1.02 * diagonal);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {530, 360}}.finalRadius()), 1.02 * diagonal / 2);
}

TEST(RevealGeometry, CoversAllAtTheStartAndNothingAtTheEnd)
{
    for (const QPointF centre : {QPointF(0, 0), QPointF(530, 360), QPointF(1000, 30)}) {
        const RevealGeometry geometry{window, centre};
        const QPainterPath start = geometry.hole(0);
        const QPainterPath end = geometry.hole(1);
        for (const QPointF& point : samples()) {
            EXPECT_FALSE(start.contains(point)) << point.x() << "," << point.y();
            EXPECT_TRUE(end.contains(point)) << point.x() << "," << point.y();
        }
        // Halfway the hole is open around the centre and the far corner is
        // still covered.
        EXPECT_TRUE(geometry.hole(0.5).contains(centre + QPointF(2, 2)));
    }
    const RevealGeometry fromCorner{window, {0, 0}};
    EXPECT_FALSE(fromCorner.hole(0.5).contains(QPointF(1055, 715)));
    // The wobble vanishes at both ends.
    EXPECT_DOUBLE_EQ(fromCorner.radius(0.7, 1), fromCorner.finalRadius());
    EXPECT_DOUBLE_EQ(fromCorner.radius(0.7, 0), 0);
}

// A snapshot no two tiles of which look alike, so that a tile drawn in the
// wrong place shows.
QImage patterned(QSize size)
{
    // Each channel climbs at its own rate and wraps at 256: the pixel at (40, 10) gets red 280 %
    // 256 = 24, green 50 and blue 150. Moving by one pixel changes some channel by at least 3,
    // more than the difference of 2 that the comparisons allow.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    }
    return image;
}

// The snapshot as the veil must show it: cut by the hole, over a background.
QImage veiled(const QImage& snapshot, const RevealGeometry& geometry, double t, QColor background)
{
    QImage cut = snapshot.convertedTo(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends this painter before the image is read below, since an image should not be
        // used as a source while it is still being painted on.
        QPainter painter(&cut);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hole is given in window points but the snapshot may have more pixels than that. At a
        // density of 2, 2120 pixels over 1060 points give a scale of 2.
        painter.scale(snapshot.width() / geometry.bounds.width(),
                      snapshot.height() / geometry.bounds.height());
        // This mode erases the snapshot by the opacity of what is painted, so the black of the
        // fill never shows. Antialiased pixels on the rim are erased in part and later blend with
        // the background.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(geometry.hole(t), Qt::black);
    }
    QImage shown(snapshot.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(background);
    QPainter(&shown).drawImage(0, 0, cut);
    return shown;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    // The loop takes its bounds from the first image, so the second must be at least as large.
    // Alpha is not compared.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST(VeilTiles, ATileLeftWholeOrDroppedIsWhollyOutsideOrInsideTheHole)
{
    for (const QPointF centre : {QPointF(0, 0), QPointF(530, 360), QPointF(1000, 690), QPointF(37.5, 700)}) {
        const VeilTiles tiles(patterned(window.size().toSize()), {window, centre});
        for (const double t : {0.0, 0.05, 0.2, 0.35, 0.5, 0.7, 0.9, 1.0}) {
            const QPainterPath hole = tiles.geometry().hole(t);
            int edges = 0;
            for (const QRectF& tile : tiles.tiles()) {
                const VeilTiles::Cover cover = tiles.coverOf(tile, t);
                edges += cover == VeilTiles::Cover::edge;
                if (cover == VeilTiles::Cover::edge)
                    continue;
                // Probes 81 points per tile, corners and borders included, because one point on
                // the wrong side would mean a tile shown whole that should be cut, or dropped
                // while part of it is still needed.
                for (int i = 0; i <= 8; ++i) {
                    for (int j = 0; j <= 8; ++j) {
                        const QPointF point(tile.left() + i * tile.width() / 8,
                                            tile.top() + j * tile.height() / 8);
                        EXPECT_EQ(hole.contains(point), cover == VeilTiles::Cover::none)
                            << "centre " << centre.x() << "," << centre.y() << " at " << t << ": "
                            << point.x() << "," << point.y();
                    }
                }
            }
            // Only the tiles along the hole's edge are drawn again.
            EXPECT_LT(edges, tiles.tiles().size() / 2) << t;
            // At 0 there is no hole yet and at 1 its rim lies beyond the window, so no tile can be
            // crossed by it.
            if (t == 0.0 || t == 1.0) {
                EXPECT_EQ(edges, 0) << t;
            }
        }
    }
}

TEST(VeilTiles, TilesPutTogetherShowTheSnapshotCutByTheHoleAtAnyPixelDensity)
{
    const QPointF centre(700, 250);
    for (const double density : {1.0, 1.5, 2.0}) {
        // At 1.5 the snapshot has 1590 by 1080 pixels for 1060 by 720 points. Tile borders given
        // in points must then map to whole pixels without gaps or overlaps, which would show as
        // seams in the comparison.
        const QImage snapshot = patterned((window.size() * density).toSize());
        const VeilTiles tiles(snapshot, {window, centre});
        for (const double t : {0.0, 0.3, 0.6}) {
            const QImage expected = veiled(snapshot, tiles.geometry(), t, Qt::black);
            QImage shown(snapshot.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::black);
            {
                // Puts the veil together in pixels, so each tile is drawn at the top left of its
                // source rectangle and not at its place in points. Tiles inside the hole are
                // skipped and leave the black background showing.
                QPainter painter(&shown);
                const QPainterPath hole = tiles.geometry().hole(t);
                for (const QRectF& tile : tiles.tiles()) {
                    const QRect source = tiles.sourceOf(tile);
                    switch (tiles.coverOf(tile, t)) {
                    case VeilTiles::Cover::whole:
                        painter.drawImage(source.topLeft(), tiles.snapshot(), source);
                        break;
                    case VeilTiles::Cover::edge:
                        painter.drawImage(source.topLeft(), tiles.edgeImage(tile, hole));
                        break;
                    case VeilTiles::Cover::none:
                        break;
                    }
                }
            }
            // Cutting tile by tile may round blended rim pixels differently from cutting the
            // picture in one go, hence the small tolerance.
            EXPECT_LE(largestDifference(shown, expected), 2) << density << " at " << t;
        }
    }
}

class Reveal : public ::testing::Test {
protected:
    Reveal()
    {
        view.resize(400, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The hook reads the member at the time of the call, so a test can replace grab, even with
        // a null image, before it calls play.
        reveal.snapshot = [this](QQuickWindow&) { return grab; };
    }

    // Members are destroyed in reverse order, so the reveal goes while its window still exists.
    QQuickWindow view;
    AppearanceReveal reveal{nullptr};
    QImage grab = [] {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }();
    int changes = 0;
    std::function<void()> change = [this] { ++changes; };
};

TEST_F(Reveal, AppliesTheChangeUnderTheOldLookOnceItIsDrawnAndFinishesByItself)
{
    reveal.play(&view, QPointF(20, 280), change);
    ASSERT_TRUE(reveal.isPlaying());
    Veil* veil = reveal.playing();
    EXPECT_EQ(veil->parentItem(), view.contentItem());
    // With no accepted buttons, mouse presses go past the veil to the items beneath it.
    EXPECT_EQ(veil->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_DOUBLE_EQ(veil->progress(), 0);
    // The change waits for the veil's first frame.
    EXPECT_EQ(changes, 0);
    bool drawn = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { drawn = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 1000));
    EXPECT_TRUE(drawn);
    // A second choice during the reveal applies at once, without a veil.
    reveal.play(&view, QPointF(200, 150), change);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(reveal.playing(), veil);
    // The veil goes once the reveal ends: keep the last progress it showed.
    double lastProgress = veil->progress();
    QObject::connect(veil, &Veil::progressChanged, [&] { lastProgress = veil->progress(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reveal.isPlaying(); }, 3000));
    EXPECT_DOUBLE_EQ(lastProgress, 1);
}

TEST_F(Reveal, AChangeWaitingForTheVeilIsNeitherLostNorOvertaken)
{
    QStringList applied;
    // Chosen again before the veil is drawn: both apply, in order.
    reveal.play(&view, QPointF(20, 280), [&] { applied << QStringLiteral("dark"); });
    reveal.play(&view, QPointF(20, 280), [&] { applied << QStringLiteral("light"); });
    // No event loop runs between the two calls and this check, so the second play must itself have
    // applied the waiting change before its own.
    EXPECT_EQ(applied, (QStringList{QStringLiteral("dark"), QStringLiteral("light")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reveal.isPlaying(); }, 3000));
    EXPECT_EQ(applied.size(), 2);

    // A window hidden before it draws the veil still gets the change.
    applied.clear();
    reveal.play(&view, QPointF(20, 280), [&] { applied << QStringLiteral("dark"); });
    // A hidden window swaps no frames, so a change that waited for a frame alone would never be
    // applied.
    view.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }, 1000));
    EXPECT_EQ(applied, QStringList{QStringLiteral("dark")});
}

TEST_F(Reveal, TheWindowShowsTheOldLookOutsideTheHole)
{
    // The window has no content of its own, so the hole shows this colour. It must match the
    // background handed to veiled below.
    view.setColor(Qt::black);
    grab = patterned(QSize(400, 300));
    reveal.play(&view, QPointF(300, 80), change);
    Veil* veil = reveal.playing();
    // The animation may not exist yet when play returns, so the test waits until it turns up as a
    // child of the veil. Unless it is paused, its next tick would overwrite the progress set by
    // hand.
    QVariantAnimation* animation = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (animation = veil->findChild<QVariantAnimation*>()) != nullptr; }, 1000));
    animation->pause();
    // Held at chosen moments, going back as well as forth.
    for (const double t : {0.0, 0.25, 0.6, 0.3, 1.0}) {
        veil->setProgress(t);
        const QImage shown = view.grabWindow().convertedTo(QImage::Format_ARGB32_Premultiplied);
        // The grab is in device pixels, so this holds at a pixel ratio of 1. The comparison needs
        // equal sizes to stay within both images.
        ASSERT_EQ(shown.size(), grab.size());
        EXPECT_LE(largestDifference(shown, veiled(grab, veil->geometry(), t, Qt::black)), 2) << t;
    }
}

TEST_F(Reveal, WithoutAWindowOrASnapshotTheChangeJustApplies)
{
    reveal.play(nullptr, QPointF(), change);
    grab = QImage();
    reveal.play(&view, QPointF(10, 10), change);
    // The first call has no window and the second no picture, so neither can start a veil, and
    // both changes have run by the time play returns.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(reveal.isPlaying());
}

TEST(AppearanceChoice, RevealsOnlyANewChoiceThatChangesTheLook)
{
    struct Case {
        const char* stored;
        const char* chosen;
        bool shownDark;
        bool systemDark;
        bool reduceMotion;
        bool reveal;
    };
    // The look decides, not the name: "system" to "dark" needs no reveal when dark is already
    // shown, while "light" to "system" needs one when the system is dark. In the last row the
    // unknown "sepia" counts as the system's look, which is light while the window is dark, so the
    // look changes. Reduced motion rules a reveal out.
    const Case cases[] = {
        {"light", "light", false, false, false, false}, {"light", "system", false, true, false, true},
        {"system", "dark", true, true, false, false},   {"light", "dark", false, false, false, true},
        {"light", "dark", false, false, true, false},   {"dark", "sepia", true, false, false, true},
    };
    Settings settings(test::processRoot() + QStringLiteral("/appearance.json"));
    for (const Case& c : cases) {
        settings.setValue(QStringLiteral("appearance"), QString::fromLatin1(c.stored));
        AppearanceChoice choice(&settings, nullptr);
        EXPECT_EQ(choice.revealFor(QString::fromLatin1(c.chosen), c.shownDark, c.systemDark, c.reduceMotion),
                  c.reveal)
            << c.stored << " to " << c.chosen;
    }
    // Any other stored text behaves as "system".
    settings.setValue(QStringLiteral("appearance"), QStringLiteral("sepia"));
    EXPECT_EQ(AppearanceChoice(&settings, nullptr).chosenScheme(), design::OlvarinTheme::ColorScheme::System);
    // And reads as "system", as the Settings page reads it.
    EXPECT_EQ(AppearanceChoice(&settings, nullptr).value(), QStringLiteral("system"));
}

} // namespace
} // namespace olvarin::window
