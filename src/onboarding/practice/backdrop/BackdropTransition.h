#pragma once

#include "onboarding/practice/backdrop/GrainScene.h"

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include <optional>

namespace olvarin::onboarding {

// The backdrop's scene changes: which scene is shown, which is dissolving
// out, when the change began and whether the backdrop has settled since.
class BackdropTransition : public QObject {
    Q_OBJECT
public:
    static constexpr double dissolveSeconds = 1.3;
    static constexpr std::chrono::milliseconds settleDelay{1400};

    explicit BackdropTransition(Clock& clock, QObject* parent = nullptr);
    ~BackdropTransition() override;

    // The backdrop came on screen with this scene.
    void appear(std::optional<GrainScene> scene);
    // The scene asked for changed.
    void setScene(std::optional<GrainScene> scene);

    const std::optional<GrainScene>& shown() const { return m_shown; }
    const std::optional<GrainScene>& leaving() const { return m_leaving; }
    bool settled() const { return m_settled; }
    // The frame clock runs while a change is under way, or while a shown
    // layer moves on its own and motion is not reduced.
    bool animating(bool reduceMotion) const;

    // Progress of the dissolve at `now`, 0 to 1 (1 long after a change, or
    // when there never was one), and its ease-in-out form.
    double progress(const QDateTime& now) const;
    static double eased(double progress);

signals:
    void changed();

private:
    void change(const std::optional<GrainScene>& previous, const std::optional<GrainScene>& next);

    Clock& m_clock;
    std::optional<GrainScene> m_requested;
    std::optional<GrainScene> m_shown;
    std::optional<GrainScene> m_leaving;
    QDateTime m_changed;
    bool m_settled = true;
    std::optional<Clock::TimerId> m_settle;
};

} // namespace olvarin::onboarding
