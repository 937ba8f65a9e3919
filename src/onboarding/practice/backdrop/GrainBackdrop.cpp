/*
 * Feeds a QML view with the scene change and the values of each frame. BackdropTransition decides
 * what is shown and leaving; tick() caches the time and progress that pose() and the frame
 * properties then read. The engine calls classBegin() before it sets properties and
 * componentComplete() after, and the getters rely on that order, as they use m_transition without
 * a null check.
 */
#include "GrainBackdrop.h"

#include "core/ReferenceDate.h"
#include "design/theme/DesignServices.h"

#include <QVariantMap>
#include <numbers>

namespace olvarin::onboarding {

namespace {

QString textOf(const std::optional<GrainScene>& scene)
{
    return scene ? rawValue(*scene) : QString();
}

} // namespace

GrainBackdrop::GrainBackdrop(QObject* parent) : QObject(parent) {}

GrainBackdrop::~GrainBackdrop() = default;

void GrainBackdrop::classBegin()
{
    m_clock = &requiredService(design::DesignServices::of(this).clock, "a clock");
    m_transition = std::make_unique<BackdropTransition>(*m_clock);
    // The tick after a change renews the cached progress at once, so the view does not keep the
    // value of the previous dissolve until its next frame.
    connect(m_transition.get(), &BackdropTransition::changed, this, [this] {
        emit stateChanged();
        tick();
    });
    tick();
}

void GrainBackdrop::setScene(const QString& scene)
{
    if (scene == m_scene)
        return;
    m_scene = scene;
    emit sceneChanged();
    // While properties are still being set the scene is only stored; componentComplete() hands it
    // to appear(), which treats it as the first one.
    if (m_complete)
        m_transition->setScene(grainSceneFromRaw(scene));
}

void GrainBackdrop::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
    // animating depends on this setting and is announced through stateChanged.
    emit stateChanged();
}

void GrainBackdrop::componentComplete()
{
    m_complete = true;
    m_transition->appear(grainSceneFromRaw(m_scene));
}

QString GrainBackdrop::shownText() const
{
    return textOf(m_transition->shown());
}

QString GrainBackdrop::leavingText() const
{
    return textOf(m_transition->leaving());
}

int GrainBackdrop::idleInterval() const
{
    const std::optional<GrainScene> shown = m_transition->shown();
    return shown ? int(idleFrameInterval(*shown).count()) : 250;
}

void GrainBackdrop::tick()
{
    // One reading serves both values, so the layers posed in a frame share the same instant.
    const QDateTime now = m_clock->now();
    m_time = ReferenceDate::fromDateTime(now).seconds;
    m_progress = m_transition->progress(now);
    emit frameChanged();
}

QVariantList GrainBackdrop::layers(const QString& scene) const
{
    QVariantList result;
    if (const std::optional<GrainScene> kind = grainSceneFromRaw(scene)) {
        for (const GrainLayer& layer : grainLayers(*kind))
            result.append(QVariantMap{{QStringLiteral("motif"), rawValue(layer.motif)},
                                      {QStringLiteral("alpha"), layer.alpha}});
    }
    return result;
}

QVariantMap GrainBackdrop::pose(const QString& scene, int index, double width, double height) const
{
    const std::optional<GrainScene> kind = grainSceneFromRaw(scene);
    // An unknown scene or an index out of range gives an empty map, so the view must allow for
    // absent keys.
    if (!kind || index < 0 || size_t(index) >= grainLayers(*kind).size())
        return {};
    const GrainPose pose =
        grainLayers(*kind)[size_t(index)].pose(m_time, m_reduceMotion, QSizeF(width, height));
    return {{QStringLiteral("x"), pose.frame.x()},
            {QStringLiteral("y"), pose.frame.y()},
            {QStringLiteral("width"), pose.frame.width()},
            {QStringLiteral("height"), pose.frame.height()},
            {QStringLiteral("angle"), pose.angle * 180 / std::numbers::pi},
            {QStringLiteral("opacity"), pose.opacity}};
}

} // namespace olvarin::onboarding
