#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <optional>

namespace olvarin {

// A picture's coverage and its tints in the last two colours asked for, so
// that switching the appearance back and forth draws nothing again.
class TintedCoverage {
public:
    TintedCoverage() = default;
    // Only the coverage's alpha is kept, a byte per pixel.
    explicit TintedCoverage(const QImage& coverage)
        : m_coverage(coverage.convertToFormat(QImage::Format_Alpha8))
    {
    }

    const QImage& coverage() const { return m_coverage; }
    QImage tinted(const QColor& colour);

private:
    struct Tint {
        QColor colour;
        QImage image;
    };
    QImage m_coverage;
    std::array<std::optional<Tint>, 2> m_tints;
};

} // namespace olvarin
