#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>

namespace olvarin::test {

// Drives Qt's animations by hand, so a test can play them to the end without
// waiting: step() moves animation time forward in 16 ms frames.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    void step(int milliseconds)
    {
        QCoreApplication::processEvents();
        for (int passed = 0; passed < milliseconds; passed += 16) {
            m_elapsed += 16;
            advance();
            QCoreApplication::processEvents();
        }
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// Plays the running animations that much animation time forward at once, as
// if that much time had passed (an entrance before a picture, say).
inline void playAnimations(int milliseconds)
{
    ManualAnimationDriver driver;
    driver.step(milliseconds);
}

} // namespace olvarin::test
