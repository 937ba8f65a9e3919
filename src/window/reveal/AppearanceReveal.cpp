/*
 * Covers the window with a picture of its old look, applies the change beneath it, then opens a
 * hole in the picture. Control passes from play() to applyWaitingChange(), on to start() in a
 * later event loop turn, and to finish() when the animation ends. m_waitingChange holds the change
 * until it runs, and m_playing marks the veil from its creation to its end, so a second play() in
 * between applies its change directly.
 */
#include "AppearanceReveal.h"

#include "VeilNode.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <utility>

namespace olvarin::window {

Veil::Veil(QImage snapshot, QPointF centre, QQuickItem* parent)
    : QQuickItem(parent), m_tiles(snapshot, {QRectF(QPointF(0, 0), parent->size()), centre})
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setSize(parent->size());
    setZ(1e9);
}

void Veil::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

QSGNode* Veil::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    // The scene graph hands back the node returned last time, or null at first, so the snapshot's
    // texture is made once for each node.
    auto* veil = node ? static_cast<VeilNode*>(node) : new VeilNode(*window(), m_tiles);
    veil->show(m_progress);
    return veil;
}

void AppearanceReveal::play(QQuickWindow* window, QPointF point, QJSValue change)
{
    play(window, point, [change]() mutable {
        if (change.isCallable())
            change.call();
    });
}

void AppearanceReveal::play(QQuickWindow* window, QPointF point, const std::function<void()>& change)
{
    // A change still waiting runs before the new one, so changes apply in the order they were
    // asked for.
    applyWaitingChange();
    QQuickItem* content = window ? window->contentItem() : nullptr;
    if (m_playing || !content || content->width() <= 0) {
        change();
        return;
    }
    const QImage image = snapshot ? snapshot(*window) : window->grabWindow();
    if (image.isNull()) {
        change();
        return;
    }
    auto* veil = new Veil(image, point, content);
    QQmlEngine::setObjectOwnership(veil, QQmlEngine::CppOwnership);
    m_playing = veil;
    emit playingChanged();

    // Taking the snapshot and drawing every item in its new look would make
    // one long frame: the change waits until the veil is drawn, or, should
    // the window draw nothing meanwhile, a little while.
    m_waitingChange = change;
    connect(window, &QQuickWindow::frameSwapped, this, &AppearanceReveal::applyWaitingChange,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(changeWaitMs, this, &AppearanceReveal::applyWaitingChange);
}

void AppearanceReveal::applyWaitingChange()
{
    if (!m_waitingChange)
        return;
    // The member is emptied before the call, so the frame signal and the timer cannot both run
    // this change, nor can a change that calls play() run itself again.
    std::exchange(m_waitingChange, {})();
    // The animation starts on the next turn, after the new look is applied.
    QTimer::singleShot(0, this, [this, veil = m_playing] {
        if (veil)
            start(veil);
    });
}

void AppearanceReveal::start(Veil* veil)
{
    auto* animation = new QVariantAnimation(veil);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, veil,
            [veil](const QVariant& value) { veil->setProgress(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, veil] { finish(veil); });
    animation->start();
}

void AppearanceReveal::finish(Veil* veil)
{
    const bool wasPlaying = m_playing == veil;
    veil->setVisible(false);
    // This runs inside a signal of the animation, which is the veil's child, so deleting the veil
    // at once would destroy the sender while it emits.
    veil->deleteLater();
    if (wasPlaying) {
        m_playing.clear();
        emit playingChanged();
    }
}

} // namespace olvarin::window
