#pragma once

#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/meter/MicrophoneMeter.h"
#include "onboarding/meter/SpeechDetector.h"
#include "pages/shortcut/ShortcutCapture.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin::onboarding {

// The key step's test: while the step is on screen it borrows the shortcut
// service's press and Fn callbacks (no dictation starts), moves the flow's
// key test from waiting to listening on a press, to spoke once twelve voiced
// levels are followed by fifteen quiet ones, and to passed on the next press,
// after which the flow moves on 1.2 s later. It also takes a new shortcut
// from the shortcut recorder's keys, and resets to the default shortcut.
class KeyTestDriver : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(olvarin::onboarding::OnboardingFlow* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(olvarin::onboarding::MicrophoneMeter* meter READ meter WRITE setMeter NOTIFY meterChanged)
    Q_PROPERTY(olvarin::GlobalShortcut* shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)
    Q_PROPERTY(bool down READ down NOTIFY downChanged)
    Q_PROPERTY(QString captureError READ captureError NOTIFY captureErrorChanged)
    // The shortcut is the default one, so there is nothing to reset to.
    Q_PROPERTY(bool atDefault READ atDefault NOTIFY atDefaultChanged)
public:
    static constexpr std::chrono::milliseconds flash{160};
    static constexpr int voicedNeeded = 12;
    static constexpr int quietNeeded = 15;

    // Made in QML: flashes on the clock handed to the engine.
    explicit KeyTestDriver(QObject* parent = nullptr);
    explicit KeyTestDriver(Clock& clock, QObject* parent = nullptr);
    ~KeyTestDriver() override;

    OnboardingFlow* flow() const { return m_flow; }
    void setFlow(OnboardingFlow* flow);
    MicrophoneMeter* meter() const { return m_meter; }
    void setMeter(MicrophoneMeter* meter);
    GlobalShortcut* shortcut() const { return m_shortcut; }
    void setShortcut(GlobalShortcut* shortcut);
    bool down() const { return m_down; }
    QString captureError() const { return m_captureError; }
    bool atDefault() const;

    // The step came on screen: the test starts over and the callbacks are borrowed.
    Q_INVOKABLE void appear();
    // The step went away: the callbacks go back and capture ends.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void changeKey();
    Q_INVOKABLE void cancelCapture();
    Q_INVOKABLE void resetShortcut();

    // One press of the shortcut; held when its release will be reported (Fn).
    void press(bool held);
    void hear(double level);
    // One key event while capturing; true when it was taken.
    bool captureKey(const platform::KeyEvent& event);
    // The shortcut recorder's key and cancel (its window stopped being active).
    Q_INVOKABLE void takeCapturedKey(const olvarin::pages::CapturedKey& key) { captureKey(key.event); }
    Q_INVOKABLE void captureInterrupted() { endCapture(); }

    void classBegin() override;
    void componentComplete() override {}

signals:
    void flowChanged();
    void meterChanged();
    void shortcutChanged();
    void downChanged();
    void captureErrorChanged();
    void atDefaultChanged();

private:
    struct Saved {
        std::function<void()> press;
        std::function<void(FunctionKeyPress::Event)> functionKey;
    };
    void borrow();
    void giveBack();
    void advanceTest();
    void setTest(OnboardingFlow::KeyTest test);
    void setDown(bool down);
    void setCaptureError(const QString& error);
    void endCapture();

    Clock* m_clock = nullptr;
    QPointer<OnboardingFlow> m_flow;
    QPointer<MicrophoneMeter> m_meter;
    QPointer<GlobalShortcut> m_shortcut;
    SpeechDetector m_detector;
    std::optional<Saved> m_saved;
    std::optional<Clock::TimerId> m_flash;
    bool m_shown = false;
    bool m_down = false;
    QString m_captureError;
};

} // namespace olvarin::onboarding
