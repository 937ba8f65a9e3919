#pragma once

#include "VeilTiles.h"

#include <QImage>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// The snapshot of the old look laid over the window, shown outside the
// growing hole. It takes no input and is no accessibility element, so clicks
// and assistive tools reach the content beneath.
class Veil : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
public:
    Veil(QImage snapshot, QPointF centre, QQuickItem* parent);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    const RevealGeometry& geometry() const { return m_tiles.geometry(); }

signals:
    void progressChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    VeilTiles m_tiles;
    double m_progress = 0;
};

// Plays the circular reveal of an appearance change, one for each QML engine.
// One at a time: while a veil is on screen, further changes apply at once.
class AppearanceReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
public:
    static constexpr int durationMs = 1200;
    // How long a change waits for the veil to be drawn, at most.
    static constexpr int changeWaitMs = 100;

    explicit AppearanceReveal(QObject* parent = nullptr) : QObject(parent) {}

    bool isPlaying() const { return !m_playing.isNull(); }
    Veil* playing() const { return m_playing; }

    // Runs change exactly once. With a window that can be snapshotted and no
    // reveal in flight, the old look stays on a veil over the content, the
    // change applies once the veil is drawn, and a hole grows in the veil
    // from point (in the window's content coordinates) over 1.2 s; otherwise
    // the change just applies, at once.
    void play(QQuickWindow* window, QPointF point, const std::function<void()>& change);
    Q_INVOKABLE void play(QQuickWindow* window, QPointF point, QJSValue change);

    // The snapshot step, replaceable in tests (a null image means none).
    std::function<QImage(QQuickWindow&)> snapshot;

signals:
    void playingChanged();

private:
    void applyWaitingChange();
    void start(Veil* veil);
    void finish(Veil* veil);

    QPointer<Veil> m_playing;
    std::function<void()> m_waitingChange;
};

} // namespace olvarin::window
