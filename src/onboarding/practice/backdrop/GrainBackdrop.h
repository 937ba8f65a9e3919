#pragma once

#include "onboarding/practice/backdrop/BackdropTransition.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <memory>

namespace olvarin::onboarding {

// The backdrop's state for its view: the scene changes on the clock handed
// to the engine that made it and, for each display frame (tick), the time,
// the dissolve's progress and every layer's pose. Scenes and motifs are raw
// values; an empty scene is none. Made in QML only: it works from its
// classBegin() on.
class GrainBackdrop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString shown READ shownText NOTIFY stateChanged)
    Q_PROPERTY(QString leaving READ leavingText NOTIFY stateChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY stateChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY stateChanged)
    // Milliseconds between the frames the shown scene's idle motion needs.
    Q_PROPERTY(int idleInterval READ idleInterval NOTIFY stateChanged)
    // Per frame: seconds since 2001-01-01, the dissolve's progress and its
    // eased form.
    Q_PROPERTY(double time READ time NOTIFY frameChanged)
    Q_PROPERTY(double progress READ progress NOTIFY frameChanged)
    Q_PROPERTY(double eased READ eased NOTIFY frameChanged)
public:
    explicit GrainBackdrop(QObject* parent = nullptr);
    ~GrainBackdrop() override;

    QString scene() const { return m_scene; }
    void setScene(const QString& scene);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    QString shownText() const;
    QString leavingText() const;
    bool settled() const { return m_transition->settled(); }
    bool animating() const { return m_transition->animating(m_reduceMotion); }
    int idleInterval() const;
    double time() const { return m_time; }
    double progress() const { return m_progress; }
    double eased() const { return BackdropTransition::eased(m_progress); }

    // Reads the clock for a new frame.
    Q_INVOKABLE void tick();
    // Each layer of the scene: {motif, alpha}, in drawing order.
    Q_INVOKABLE QVariantList layers(const QString& scene) const;
    // The pose of the scene's layer at the current frame: {x, y, width,
    // height, angle (degrees), opacity}.
    Q_INVOKABLE QVariantMap pose(const QString& scene, int index, double width, double height) const;

    void classBegin() override;
    void componentComplete() override;

signals:
    void sceneChanged();
    void reduceMotionChanged();
    void stateChanged();
    void frameChanged();

private:
    Clock* m_clock = nullptr;
    std::unique_ptr<BackdropTransition> m_transition;
    QString m_scene;
    bool m_reduceMotion = false;
    bool m_complete = false;
    double m_time = 0;
    double m_progress = 1;
};

} // namespace olvarin::onboarding
