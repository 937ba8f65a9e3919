#pragma once

#include <QObject>

namespace olvarin {

// The desktop's appearance and accessibility settings the views follow: a dark
// or light colour scheme, reduced motion, increased contrast and whether
// scroll bars stay visible beside the content (legacy) or overlay it. The base
// class keeps the state; implementations feed it from the desktop (or, in
// tests, by hand).
class SystemPrefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY increaseContrastChanged)
    Q_PROPERTY(bool legacyScrollBars READ legacyScrollBars NOTIFY legacyScrollBarsChanged)
    // How much a page insets its trailing edge for a legacy scroll bar.
    Q_PROPERTY(double legacyScrollBarWidth READ legacyScrollBarWidth CONSTANT)
public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool increaseContrast() const { return m_increaseContrast; }
    bool legacyScrollBars() const { return m_legacyScrollBars; }
    static constexpr double legacyScrollBarWidth() { return 15; }

signals:
    void darkChanged();
    void reduceMotionChanged();
    void increaseContrastChanged();
    void legacyScrollBarsChanged();

protected:
    void updateDark(bool dark);
    void updateReduceMotion(bool reduce);
    void updateIncreaseContrast(bool increase);
    void updateLegacyScrollBars(bool legacy);

private:
    bool m_dark = false;
    bool m_reduceMotion = false;
    bool m_increaseContrast = false;
    bool m_legacyScrollBars = false;
};

} // namespace olvarin
