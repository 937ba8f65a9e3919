#pragma once

#include "VoiceLevel.h"
#include "WaveMath.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin {
class Clock;
class SystemPrefs;
} // namespace olvarin

namespace olvarin::design {

// The live bar meter: follows a VoiceLevel while listening and shows a
// travelling glow while thinking, redrawn on every frame. The item's height
// is the wave's height; its implicit width fits the bars.
class LiveVoiceWave : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VoiceLevel* voice READ voice WRITE setVoice NOTIFY voiceChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY geometryChanged)
    Q_PROPERTY(qreal barWidth READ barWidth WRITE setBarWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY geometryChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    enum class Mode { Listening, Thinking };
    Q_ENUM(Mode)

    explicit LiveVoiceWave(QQuickItem* parent = nullptr);

    VoiceLevel* voice() const { return m_voice; }
    void setVoice(VoiceLevel* voice);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int bars() const { return m_bars; }
    void setBars(int bars);
    qreal barWidth() const { return m_barWidth; }
    void setBarWidth(qreal width);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // Whether the wave redraws every frame: not when paused, nor while
    // thinking under reduced motion (that picture stands still).
    bool running() const;

    // Draws the frame for the clock's current time.
    void advance();
    const std::vector<QRectF>& lastFrame() const { return m_frame; }
    double shownLevel() const { return m_motion.shown(); }

    void paint(QPainter* painter) override;

signals:
    void voiceChanged();
    void modeChanged();
    void geometryChanged();
    void pausedChanged();
    void colorChanged();
    void runningChanged();

protected:
    // Takes the clock and desktop settings its engine was handed.
    void classBegin() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void stateChanged();
    void onFrameSwapped();
    bool reduceMotion() const;

    QPointer<VoiceLevel> m_voice;
    QPointer<SystemPrefs> m_prefs;
    Clock* m_clock = nullptr;
    Mode m_mode = Mode::Listening;
    int m_bars = 15;
    qreal m_barWidth = 3;
    qreal m_spacing = 3;
    bool m_paused = false;
    bool m_wasRunning = false;
    QColor m_color = Qt::black;
    WaveMotion m_motion;
    std::vector<QRectF> m_frame;
    QMetaObject::Connection m_frameConnection;
};

} // namespace olvarin::design
