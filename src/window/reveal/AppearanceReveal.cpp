#include "AppearanceReveal.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace olvarin::window {

Veil::Veil(QImage snapshot, QPointF centre, QQuickItem* parent)
    : QQuickPaintedItem(parent), m_snapshot(std::move(snapshot))
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setSize(parent->size());
    setZ(1e9);
    m_geometry = {QRectF(QPointF(0, 0), parent->size()), centre};
}

void Veil::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void Veil::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(m_geometry.path(m_progress));
    painter->drawImage(m_geometry.bounds, m_snapshot);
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
    change();

    // The animation starts on the next turn, after the new look is applied.
    QPointer<Veil> guarded(veil);
    QTimer::singleShot(0, this, [this, guarded] {
        if (!guarded)
            return;
        auto* animation = new QVariantAnimation(guarded);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(durationMs);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
        animation->setEasingCurve(curve);
        Veil* veil = guarded;
        connect(animation, &QVariantAnimation::valueChanged, veil,
                [veil](const QVariant& value) { veil->setProgress(value.toDouble()); });
        connect(animation, &QVariantAnimation::finished, this, [this, veil] { finish(veil); });
        animation->start();
    });
}

void AppearanceReveal::finish(Veil* veil)
{
    const bool wasPlaying = m_playing == veil;
    veil->setVisible(false);
    veil->deleteLater();
    if (wasPlaying) {
        m_playing.clear();
        emit playingChanged();
    }
}

} // namespace olvarin::window
