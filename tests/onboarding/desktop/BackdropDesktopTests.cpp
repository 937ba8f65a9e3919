// The grain backdrop drawn by the display's OpenGL (inside
// tests/support/with-desktop), where its layers and haze are shaders.
#include "design/DesignFixture.h"
#include "onboarding/practice/backdrop/GrainBackdrop.h"

#include <QImage>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace std::chrono_literals;

namespace olvarin::test {
namespace {

// How many pixels of two images differ by more than a trace.
int changed(const QImage& a, const QImage& b)
{
    // Both images are brought to one format without alpha, so only colour is compared.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    // Only the area both images share is compared.
    for (int y = 0; y < std::min(left.height(), right.height()); ++y) {
        for (int x = 0; x < std::min(left.width(), right.width()); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            const int delta =
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            // The three channel differences are added up: 2 in each makes 6 and does not count,
            // while 3, 2 and 2 make 7 and do.
            count += delta > 6 ? 1 : 0;
        }
    }
    return count;
}

// Loads a backdrop, moves its time by hand and takes pictures of it. load has to come first, as it
// sets the state that at() uses.
class BackdropOnTheDisplay : public DesignFixture {
protected:
    QQuickItem* load(const QString& scene)
    {
        // The alias puts the scene on the root item, so a test can change it later with
        // setProperty on the view.
        QQuickItem* view = loadDesign(QStringLiteral(R"(
import Olvarin.Onboarding
Rectangle {
    property alias scene: backdrop.scene
    color: OlvarinTheme.window
    OnboardingBackdrop { id: backdrop; objectName: "backdrop"; anchors.fill: parent; scene: "%1" }
}
)")
                                          .arg(scene)
                                          .toUtf8(),
                                      {900, 640});
        // A failed load leaves the state as it was, so tests check the view before they go on.
        if (view)
            state = child(view, "backdrop")->property("transition").value<GrainBackdrop*>();
        return view;
    }
    // The clock moves before the tick; the other way round the tick would still see the old time.
    void at(std::chrono::milliseconds later)
    {
        clock.advance(later);
        state->tick();
    }
    // Saves the picture under the name and returns a second render for comparison.
    QImage frame(QQuickItem* view, const QString& name)
    {
        harness->renderToPng(view, name);
        return harness->render(view);
    }

    // Belongs to the loaded backdrop, and the next load replaces it.
    GrainBackdrop* state = nullptr;
};

TEST_F(BackdropOnTheDisplay, DissolvesUnderTheHazeAndSettles)
{
    QQuickItem* view = load(QStringLiteral("bell"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(child(view, "backdrop")->property("shaders").toBool()) << "the display draws no shaders";
    // Taken before the clock moves, so nothing of the scene has appeared yet.
    const QImage empty = frame(view, QStringLiteral("xvfb-backdrop-empty"));
    at(1500ms);
    ASSERT_TRUE(state->settled());
    const QImage settled = frame(view, QStringLiteral("xvfb-backdrop-bell-settled"));
    // The shader drew the grain of the bell scene.
    EXPECT_GT(changed(empty, settled), 20000);

    // The middle frame is taken at progress 0.5 and must differ from the pictures on both sides,
    // so a jump straight from one scene to the other would fail. 20000 pixels are about 3.5
    // percent of 900 by 640.
    view->setProperty("scene", QStringLiteral("lanterns"));
    at(650ms);
    ASSERT_DOUBLE_EQ(state->progress(), 0.5);
    const QImage middle = frame(view, QStringLiteral("xvfb-backdrop-mid-dissolve"));
    EXPECT_GT(changed(settled, middle), 20000);
    at(1000ms);
    const QImage lanterns = frame(view, QStringLiteral("xvfb-backdrop-lanterns-settled"));
    EXPECT_GT(changed(middle, lanterns), 20000);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(BackdropOnTheDisplay, HoldsStillUnderReduceMotion)
{
    struct Case {
        bool reduceMotion;
        bool moves;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.reduceMotion);
        // Set before the load, so the backdrop starts out under this preference.
        prefs.setReduceMotion(c.reduceMotion);
        QQuickItem* view = load(QStringLiteral("hintha"));
        ASSERT_TRUE(view);
        at(1500ms);
        EXPECT_EQ(state->animating(), c.moves);
        const QImage first = frame(view, QStringLiteral("xvfb-backdrop-hintha-%1").arg(c.reduceMotion));
        at(3000ms);
        const QImage later = harness->render(view);
        // One check serves both cases: over 3 seconds more than 500 pixels must change when motion
        // is allowed, and at most 500 when it is reduced.
        EXPECT_EQ(changed(first, later) > 500, c.moves);
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

} // namespace
} // namespace olvarin::test
