/*
 * Holds the fixed layout of every scene and computes where a layer stands at a given time. Names
 * and enumerators convert both ways through the two name arrays. pose() derives a frame from the
 * time and the backdrop's size alone, so no state is carried from frame to frame. hasIdleMotion()
 * and idleFrameInterval() read the same layer table to tell whether and how often new frames are
 * needed.
 */
#include "GrainScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace olvarin::onboarding {

namespace {

// The order must match the enumerators, which are cast to an index and back. The last names
// differ: the motif is "lantern", the scene "lanterns".
constexpr std::array motifNames = {"stupa", "lotus", "bell", "harp", "hintha", "lantern"};
constexpr std::array sceneNames = {"stupa", "lotus", "bell", "harp", "hintha", "lanterns"};

template <typename Enum, size_t N>
std::optional<Enum> fromName(const std::array<const char*, N>& names, const QString& raw)
{
    for (size_t i = 0; i < N; ++i) {
        if (raw == QLatin1String(names[i]))
            return Enum(i);
    }
    return std::nullopt;
}

using Side = GrainEdge::Side;
using Kind = GrainIdle::Kind;

GrainEdge leading(double d)
{
    return {Side::leading, d};
}
GrainEdge trailing(double d)
{
    return {Side::trailing, d};
}
GrainEdge top(double d)
{
    return {Side::top, d};
}
GrainEdge bottom(double d)
{
    return {Side::bottom, d};
}
// travel must not be 0, as pose() divides by it.
GrainIdle rise(double speed, double travel, double phase)
{
    return {Kind::rise, speed, travel, phase};
}
constexpr GrainIdle bob{Kind::bob};
constexpr GrainIdle sway{Kind::sway};

} // namespace

QString rawValue(GrainMotif motif)
{
    return QLatin1String(motifNames[size_t(motif)]);
}
std::optional<GrainMotif> grainMotifFromRaw(const QString& raw)
{
    return fromName<GrainMotif>(motifNames, raw);
}
QString rawValue(GrainScene scene)
{
    return QLatin1String(sceneNames[size_t(scene)]);
}
std::optional<GrainScene> grainSceneFromRaw(const QString& raw)
{
    return fromName<GrainScene>(sceneNames, raw);
}

const std::vector<GrainLayer>& grainLayers(GrainScene scene)
{
    using M = GrainMotif;
    // Indexed by GrainScene, so the rows follow its enumerators. A trailing or bottom distance
    // runs from that edge to the layer's left or top: trailing(360) with a width of 480 reaches
    // 120 points past the right edge.
    static const std::array<std::vector<GrainLayer>, 6> table = {{
        {{M::stupa, trailing(360), bottom(549), 480, 1.0, std::nullopt}},
        {{M::lotus, leading(-140), bottom(488), 520, 1.0, bob}},
        {{M::bell, leading(-55), top(-20), 400, 1.0, sway}},
        {{M::harp, leading(-235), bottom(485), 540, 1.0, std::nullopt}},
        {{M::hintha, trailing(380), top(40), 460, 1.0, sway}},
        {
            {M::lantern, trailing(290), top(170), 340, 1.0, bob},
            {M::lantern, leading(-30), top(300), 210, 0.9, rise(7, 560, 0)},
            {M::lantern, leading(205), top(-10), 120, 0.8, rise(4.5, 300, 170)},
            {M::lantern, trailing(410), top(-20), 95, 0.7, rise(3.5, 240, 60)},
            {M::lantern, trailing(160), top(-60), 70, 0.6, rise(3, 200, 140)},
        },
    }};
    return table[size_t(scene)];
}

bool hasIdleMotion(GrainScene scene)
{
    const std::vector<GrainLayer>& layers = grainLayers(scene);
    return std::any_of(layers.begin(), layers.end(), [](const GrainLayer& l) { return l.idle.has_value(); });
}

std::chrono::milliseconds idleFrameInterval(GrainScene scene)
{
    // Points per second at the fastest point of each motion: a bob of 4
    // points at 0.5 radians a second, a sway of 0.018 radians at 0.55 a
    // second about the top (fastest at the bottom corners), a rise at its
    // speed.
    double fastest = 0;
    for (const GrainLayer& layer : grainLayers(scene)) {
        if (!layer.idle)
            continue;
        switch (layer.idle->kind) {
        case GrainIdle::Kind::bob:
            fastest = std::max(fastest, 4 * 0.5);
            break;
        case GrainIdle::Kind::sway:
            // The bottom corners lie half the width across and the full height down from the
            // pivot. At width 400 that is about 499 points, so 4.9 points a second.
            fastest =
                std::max(fastest, 0.018 * 0.55 * std::hypot(layer.width / 2, layer.width * grainAspect));
            break;
        case GrainIdle::Kind::rise:
            fastest = std::max(fastest, layer.idle->speed);
            break;
        }
    }
    constexpr std::chrono::milliseconds longest{250};
    // Also keeps a scene without idle motion from dividing by zero.
    if (fastest <= 0)
        return longest;
    // The bell's 4.9 points a second give 202 ms and the lanterns' 7 give 142 ms; a bob's 2 would
    // give 500 ms and is held to 250.
    return std::clamp(std::chrono::milliseconds(qint64(1000 / fastest)), std::chrono::milliseconds(16),
                      longest);
}

GrainPose GrainLayer::pose(double t, bool still, QSizeF size) const
{
    // An edge of the wrong axis would leave the coordinate at 0.
    double left = 0;
    if (x.side == Side::leading)
        left = x.distance;
    else if (x.side == Side::trailing)
        left = size.width() - x.distance;
    double topY = 0;
    if (y.side == Side::top)
        topY = y.distance;
    else if (y.side == Side::bottom)
        topY = size.height() - y.distance;
    GrainPose pose;
    if (idle) {
        switch (idle->kind) {
        case Kind::bob:
            if (!still)
                topY += 4 * std::sin(0.5 * t);
            break;
        case Kind::sway:
            if (!still)
                pose.angle = 0.018 * std::sin(0.55 * t);
            break;
        case Kind::rise: {
            // c is the share of the cycle done, from 0 up to 1. The layer starts half the travel
            // below its anchor and ends as far above it, since y grows downwards. With travel 560,
            // c = 0.25 puts it 140 points below.
            const double u = still ? idle->travel * 0.5 : t * idle->speed;
            const double c = std::fmod(u + idle->phase, idle->travel) / idle->travel;
            topY += (0.5 - c) * idle->travel;
            // Fades in over the first 15% of the cycle and out over the last 30%, so the jump back
            // to the start is not seen. At c = 0.9 the opacity is a third.
            pose.opacity = std::min({c / 0.15, (1 - c) / 0.3, 1.0});
            break;
        }
        }
    }
    pose.frame = QRectF(left, topY, width, width * grainAspect);
    return pose;
}

} // namespace olvarin::onboarding
