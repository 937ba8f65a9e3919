#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace olvarin::onboarding {

// The illustrations behind the onboarding's steps: a scene is a short list
// of image layers, each a motif placed at fixed distances from the edges of
// the backdrop, some with a slow idle motion.
enum class GrainScene { stupa, lotus, bell, harp, hintha, lanterns };
enum class GrainMotif { stupa, lotus, bell, harp, hintha, lantern };

QString rawValue(GrainMotif motif);
// Exactly one of the six motif names; anything else gives nullopt.
std::optional<GrainMotif> grainMotifFromRaw(const QString& raw);
QString rawValue(GrainScene scene);
std::optional<GrainScene> grainSceneFromRaw(const QString& raw);

struct GrainEdge {
    enum class Side { leading, trailing, top, bottom };
    Side side;
    double distance;
    bool operator==(const GrainEdge&) const = default;
};

struct GrainIdle {
    enum class Kind { rise, sway, bob };
    Kind kind;
    // For rise: points per second, points climbed per cycle, starting offset.
    double speed = 0;
    double travel = 0;
    double phase = 0;
    bool operator==(const GrainIdle&) const = default;
};

// Where a layer stands in one frame: its frame (origin top-left, y down),
// its angle in radians about its top centre, and its opacity.
struct GrainPose {
    QRectF frame;
    double angle = 0;
    double opacity = 1;
};

struct GrainLayer {
    GrainMotif motif;
    GrainEdge x;
    GrainEdge y;
    double width;
    double alpha;
    std::optional<GrainIdle> idle;
    bool operator==(const GrainLayer&) const = default;

    // t: seconds since 2001-01-01; still: idle motions stand (rise at its
    // mid-cycle); size: the backdrop's.
    GrainPose pose(double t, bool still, QSizeF size) const;
};

// Image frames are 8:7, taller than wide.
inline constexpr double grainAspect = 1.1428571428571428;

// The layers of each scene in drawing order.
const std::vector<GrainLayer>& grainLayers(GrainScene scene);
bool hasIdleMotion(GrainScene scene);
// How often the scene's idle motion needs a new frame: the time in which
// its fastest point moves about a point, at most a quarter of a second.
// The motions are slow, so this spares most of the display's frames.
std::chrono::milliseconds idleFrameInterval(GrainScene scene);

} // namespace olvarin::onboarding
