#pragma once

#include <QObject>

namespace olvarin {

// The desktop's appearance and accessibility settings the views follow: a dark
// or light colour scheme, reduced motion and increased contrast. The base
// class keeps the state; implementations feed it from the desktop (or, in
// tests, by hand).
class SystemPrefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY increaseContrastChanged)
public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool increaseContrast() const { return m_increaseContrast; }

signals:
    void darkChanged();
    void reduceMotionChanged();
    void increaseContrastChanged();

protected:
    void updateDark(bool dark);
    void updateReduceMotion(bool reduce);
    void updateIncreaseContrast(bool increase);

private:
    bool m_dark = false;
    bool m_reduceMotion = false;
    bool m_increaseContrast = false;
};

} // namespace olvarin
