#include "window/reveal/AppearanceReveal.h"
#include "window/shell/AppearanceChoice.h"

#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace olvarin::window {
namespace {

const QRectF window(0, 0, 1060, 720);

// Points spread over the window, corners and edges included.
QList<QPointF> samples()
{
    QList<QPointF> points;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j)
            points << QPointF(1 + i * (window.width() - 2) / 10, 1 + j * (window.height() - 2) / 10);
    }
    return points;
}

TEST(RevealGeometry, RadiusReachesTheFarthestCornerWithRoomToSpare)
{
    const double diagonal = std::hypot(1060, 720);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {0, 0}}.finalRadius()), 1.02 * diagonal);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {1060, 720}}.finalRadius()), 1.02 * diagonal);
    EXPECT_DOUBLE_EQ((RevealGeometry{window, {530, 360}}.finalRadius()), 1.02 * diagonal / 2);
}

TEST(RevealGeometry, CoversAllAtTheStartAndNothingAtTheEnd)
{
    for (const QPointF centre : {QPointF(0, 0), QPointF(530, 360), QPointF(1000, 30)}) {
        const RevealGeometry geometry{window, centre};
        const QPainterPath start = geometry.path(0);
        const QPainterPath end = geometry.path(1);
        for (const QPointF& point : samples()) {
            EXPECT_TRUE(start.contains(point)) << point.x() << "," << point.y();
            EXPECT_FALSE(end.contains(point)) << point.x() << "," << point.y();
        }
        // Halfway the hole is open around the centre and the far corner is
        // still covered.
        const QPainterPath middle = geometry.path(0.5);
        EXPECT_FALSE(middle.contains(centre + QPointF(2, 2)));
    }
    const RevealGeometry fromCorner{window, {0, 0}};
    EXPECT_TRUE(fromCorner.path(0.5).contains(QPointF(1055, 715)));
    // The wobble vanishes at both ends.
    EXPECT_DOUBLE_EQ(fromCorner.radius(0.7, 1), fromCorner.finalRadius());
    EXPECT_DOUBLE_EQ(fromCorner.radius(0.7, 0), 0);
}

class Reveal : public ::testing::Test {
protected:
    Reveal()
    {
        view.resize(400, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        reveal.snapshot = [this](QQuickWindow&) { return grab; };
    }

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

TEST_F(Reveal, AppliesTheChangeAtOnceUnderTheOldLookAndFinishesByItself)
{
    reveal.play(&view, QPointF(20, 280), change);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(reveal.isPlaying());
    Veil* veil = reveal.playing();
    EXPECT_EQ(veil->parentItem(), view.contentItem());
    EXPECT_EQ(veil->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_DOUBLE_EQ(veil->progress(), 0);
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

TEST_F(Reveal, WithoutAWindowOrASnapshotTheChangeJustApplies)
{
    reveal.play(nullptr, QPointF(), change);
    grab = QImage();
    reveal.play(&view, QPointF(10, 10), change);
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
