/*
 * Turns shortcut presses and microphone levels into the states of the flow's key test. Between
 * appear() and disappear() the shortcut's callbacks lead to press(), which lights the key cap and
 * advances the test, while the meter's levels reach hear(), which decides when the user has
 * spoken. The test state itself lives in the flow; only the speech counts are kept here. Capturing
 * a new shortcut runs beside this and sets the test back to waiting when it succeeds.
 */
#include "KeyTestDriver.h"

#include "design/theme/DesignServices.h"

namespace olvarin::onboarding {

using KeyTest = OnboardingFlow::KeyTest;

KeyTestDriver::KeyTestDriver(QObject* parent) : QObject(parent) {}

KeyTestDriver::KeyTestDriver(Clock& clock, QObject* parent) : QObject(parent), m_clock(&clock) {}

void KeyTestDriver::classBegin()
{
    // QML calls this before it assigns the properties, so the clock is there before the step can
    // appear.
    m_clock = &requiredService(design::DesignServices::of(this).clock, "a clock");
}

KeyTestDriver::~KeyTestDriver()
{
    // The borrowed callbacks capture this object, so they must be handed back before it goes.
    disappear();
}

void KeyTestDriver::setFlow(OnboardingFlow* flow)
{
    if (flow == m_flow)
        return;
    m_flow = flow;
    emit flowChanged();
}

void KeyTestDriver::setMeter(MicrophoneMeter* meter)
{
    if (meter == m_meter)
        return;
    if (m_meter)
        disconnect(m_meter, nullptr, this, nullptr);
    m_meter = meter;
    if (m_meter)
        connect(m_meter, &MicrophoneMeter::levelChanged, this, [this] { hear(m_meter->level()); });
    emit meterChanged();
}

void KeyTestDriver::setShortcut(GlobalShortcut* shortcut)
{
    if (shortcut == m_shortcut)
        return;
    // Must come before the switch: the saved callbacks belong to the old shortcut service.
    giveBack();
    if (m_shortcut)
        disconnect(m_shortcut, nullptr, this, nullptr);
    m_shortcut = shortcut;
    if (m_shortcut)
        connect(m_shortcut, &GlobalShortcut::shortcutChanged, this, &KeyTestDriver::atDefaultChanged);
    emit shortcutChanged();
    emit atDefaultChanged();
}

bool KeyTestDriver::atDefault() const
{
    // Without a shortcut service there is nothing to reset, which counts as default.
    return !m_shortcut || m_shortcut->shortcut() == Shortcut::defaultShortcut();
}

void KeyTestDriver::appear()
{
    m_shown = true;
    setTest(KeyTest::waiting);
    borrow();
}

void KeyTestDriver::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_flash) {
        m_clock->cancel(*m_flash);
        m_flash.reset();
    }
    giveBack();
    // Also when not capturing: a missing hot key is registered again.
    endCapture();
}

void KeyTestDriver::borrow()
{
    // A second borrow would save this object's own callbacks as the originals, and giveBack()
    // could no longer restore the real ones.
    if (!m_shortcut || m_saved)
        return;
    m_saved = Saved{m_shortcut->onPress, m_shortcut->onFunctionKey};
    m_shortcut->onPress = [this] { press(false); };
    m_shortcut->onFunctionKey = [this](FunctionKeyPress::Event event) {
        if (event == FunctionKeyPress::Event::pressed) {
            press(true);
        } else {
            setDown(false);
        }
    };
}

void KeyTestDriver::giveBack()
{
    if (!m_saved || !m_shortcut)
        return;
    m_shortcut->onPress = std::move(m_saved->press);
    m_shortcut->onFunctionKey = std::move(m_saved->functionKey);
    m_saved.reset();
}

void KeyTestDriver::press(bool held)
{
    Clock& clock = requiredService(m_clock, "a clock");
    setDown(true);
    if (!held) {
        // A key combination reports no release: the key cap flashes.
        if (m_flash)
            clock.cancel(*m_flash);
        m_flash = clock.schedule(flash, [this] {
            m_flash.reset();
            setDown(false);
        });
    }
    advanceTest();
}

void KeyTestDriver::advanceTest()
{
    if (!m_flow)
        return;
    switch (m_flow->keyTest()) {
    case KeyTest::waiting:
        // Fresh counts, so that speech from an earlier round cannot pass this one.
        m_detector = SpeechDetector();
        setTest(KeyTest::listening);
        break;
    case KeyTest::spoke: {
        setTest(KeyTest::passed);
        // The condition holds only while the flow exists and the test is still passed; a new
        // shortcut or another appear() sets it to waiting and so makes the condition false.
        QPointer<OnboardingFlow> flow = m_flow;
        m_flow->advanceLater(OnboardingFlow::Step::key,
                             [flow] { return flow && flow->keyTest() == KeyTest::passed; });
        break;
    }
    // Further presses change nothing until speech was heard, or once the test has passed.
    case KeyTest::listening:
    case KeyTest::passed:
        break;
    }
}

void KeyTestDriver::hear(double level)
{
    if (!m_shown || !m_flow || m_flow->keyTest() != KeyTest::listening)
        return;
    // Voice restarts the quiet count but keeps the voiced total, so pauses are allowed: 7 voiced,
    // 10 quiet, 5 voiced and 15 quiet levels reach spoke. Quiet before the first voiced level is
    // not counted.
    if (m_detector.isVoice(level)) {
        ++m_detector.voiced;
        m_detector.quiet = 0;
    } else if (m_detector.voiced > 0) {
        ++m_detector.quiet;
    }
    if (m_detector.voiced >= voicedNeeded && m_detector.quiet >= quietNeeded)
        setTest(KeyTest::spoke);
}

void KeyTestDriver::changeKey()
{
    setCaptureError({});
    if (m_shortcut)
        m_shortcut->beginCapture();
}

void KeyTestDriver::cancelCapture()
{
    setCaptureError({});
    endCapture();
}

void KeyTestDriver::resetShortcut()
{
    setCaptureError({});
    if (m_shortcut)
        m_shortcut->registerShortcut(Shortcut::defaultShortcut());
    setTest(KeyTest::waiting);
}

void KeyTestDriver::endCapture()
{
    if (m_shortcut)
        m_shortcut->endCapture();
}

bool KeyTestDriver::captureKey(const platform::KeyEvent& event)
{
    if (!m_shortcut || !m_shortcut->capturing())
        return false;
    // Checked before the event is read as a shortcut, so Escape always leaves the capture.
    if (event.keyCode == platform::keyCodes::escape) {
        endCapture();
        setCaptureError({});
        return true;
    }
    const std::optional<Shortcut> shortcut = Shortcut::fromEvent(event);
    // The key is taken although it makes no shortcut, and capture goes on so that the user can try
    // another.
    if (!shortcut) {
        setCaptureError(QStringLiteral("Tap Fn alone, or include Super, Ctrl, or Alt with another key."));
        return true;
    }
    // Capture ends only if the registration succeeds; otherwise it stays open for the next key.
    if (m_shortcut->registerShortcut(*shortcut)) {
        endCapture();
        setCaptureError({});
        setTest(KeyTest::waiting);
    }
    return true;
}

void KeyTestDriver::setTest(KeyTest test)
{
    if (m_flow)
        m_flow->setKeyTest(test);
}

void KeyTestDriver::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    emit downChanged();
}

void KeyTestDriver::setCaptureError(const QString& error)
{
    if (error == m_captureError)
        return;
    m_captureError = error;
    emit captureErrorChanged();
}

} // namespace olvarin::onboarding
