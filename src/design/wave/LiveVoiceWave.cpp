/*
 * Turns the clock's time and a voice level into bar rectangles and paints them frame by frame.
 * advance() stores the bars in m_frame and requests a repaint; paint() only draws what is stored.
 * While the wave runs and is visible, each frame the window shows triggers the next advance().
 * Mode, pause and geometry changes go through stateChanged(), which also draws once when the wave
 * stands still.
 */
#include "LiveVoiceWave.h"

#include "core/Clock.h"
#include "core/ReferenceDate.h"
#include "design/theme/DesignServices.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace olvarin::design {

LiveVoiceWave::LiveVoiceWave(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &LiveVoiceWave::geometryChanged, this, [this] {
        setImplicitWidth(waveWidth(m_bars, m_barWidth, m_spacing));
        stateChanged();
    });
    // Height is an input to waveBars(), so a resize needs new bars and not just a repaint.
    connect(this, &QQuickItem::heightChanged, this, &LiveVoiceWave::stateChanged);
    setImplicitWidth(waveWidth(m_bars, m_barWidth, m_spacing));
    setImplicitHeight(24);
}

void LiveVoiceWave::setVoice(VoiceLevel* voice)
{
    if (m_voice == voice)
        return;
    m_voice = voice;
    emit voiceChanged();
}

void LiveVoiceWave::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
    stateChanged();
}

void LiveVoiceWave::setBars(int bars)
{
    if (m_bars == bars)
        return;
    m_bars = bars;
    emit geometryChanged();
}

void LiveVoiceWave::setBarWidth(qreal width)
{
    if (qFuzzyCompare(m_barWidth, width))
        return;
    m_barWidth = width;
    emit geometryChanged();
}

void LiveVoiceWave::setSpacing(qreal spacing)
{
    // The comparison is relative, so against a spacing of 0 only exactly 0 counts as equal.
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit geometryChanged();
}

void LiveVoiceWave::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged();
    stateChanged();
}

void LiveVoiceWave::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    // Colour is applied in paint(), so the stored bars can be reused.
    update();
}

// QML calls this before it assigns properties, so setters run from QML already find the clock.
void LiveVoiceWave::classBegin()
{
    QQuickPaintedItem::classBegin();
    const DesignServices& services = DesignServices::of(this);
    m_clock = &requiredService(services.clock, "a clock");
    m_prefs = &requiredService(services.systemPrefs, "the desktop settings");
    connect(m_prefs, &SystemPrefs::reduceMotionChanged, this, &LiveVoiceWave::stateChanged);
}

bool LiveVoiceWave::reduceMotion() const
{
    // Without settings, motion counts as allowed.
    return m_prefs && m_prefs->reduceMotion();
}

bool LiveVoiceWave::running() const
{
    return !m_paused && !(m_mode == Mode::Thinking && reduceMotion());
}

// While paused, m_frame is left untouched and the last bars stay on screen.
void LiveVoiceWave::advance()
{
    // Before classBegin() there is no clock yet to draw for.
    if (m_paused || !m_clock)
        return;
    const double t = ReferenceDate::fromDateTime(m_clock->now()).seconds;
    const WaveMode mode = m_mode == Mode::Thinking ? WaveMode::thinking : WaveMode::listening;
    // Listening without a voice, or after it was destroyed and the QPointer cleared, aims for
    // silence just as thinking does.
    const double target = mode == WaveMode::thinking ? 0.0 : (m_voice ? m_voice->target() : 0.0);
    const double level = m_motion.level(target, t);
    m_frame = waveBars(mode, t, level, m_bars, m_barWidth, m_spacing, height(), reduceMotion());
    update();
}

void LiveVoiceWave::stateChanged()
{
    const bool nowRunning = running();
    // Signals only real flips: pausing a wave that already stands still under reduced motion emits
    // nothing.
    if (nowRunning != m_wasRunning) {
        m_wasRunning = nowRunning;
        emit runningChanged();
    }
    // A still picture (thinking under reduced motion) is drawn once.
    advance();
}

// The queued connection runs this on the item's thread, though the scene graph may emit
// frameSwapped from its render thread.
void LiveVoiceWave::onFrameSwapped()
{
    if (running() && isVisible())
        advance();
}

void LiveVoiceWave::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemSceneChange) {
        // Dropping the old connection first keeps a former window from driving the wave; without a
        // new window, no frames follow.
        disconnect(m_frameConnection);
        // One new frame after each one shown, for as long as the wave runs.
        if (data.window)
            m_frameConnection = connect(data.window, &QQuickWindow::frameSwapped, this,
                                        &LiveVoiceWave::onFrameSwapped, Qt::QueuedConnection);
        advance();
    }
    QQuickPaintedItem::itemChange(change, data);
}

void LiveVoiceWave::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    // Half the width rounds the ends fully: bars 3 wide get a radius of 1.5.
    const qreal radius = m_barWidth / 2;
    for (const QRectF& bar : m_frame)
        painter->drawRoundedRect(bar, radius, radius);
}

} // namespace olvarin::design
