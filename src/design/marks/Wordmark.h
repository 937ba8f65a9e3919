#pragma once

#include <QPainterPath>
#include <QString>

namespace olvarin {

// The product name as glyph outlines, so that it looks the same everywhere
// without its fonts. Outlines are in em (1 = the type size), origin at the
// top-left of the line box, y down; each path is built once per process.
class Wordmark {
public:
    static constexpr qreal baseline = 0.9277;  // first baseline below the line box's top
    static constexpr qreal lineHeight = 1.416; // height of the line box
    static constexpr qreal latinAdvance = 2.9507;
    static constexpr qreal burmeseAdvance = 2.6489;

    // "Olvarin" in Latin letters.
    static const QPainterPath& latin();
    // "ဩဗာရင်" in Myanmar script.
    static const QPainterPath& burmese();

    static QString latinName() { return QStringLiteral("Olvarin"); }
    static QString burmeseName() { return QStringLiteral("ဩဗာရင်"); }

    // Reads outline text: absolute M, L, Q and Z commands with their numbers.
    static QPainterPath parseOutline(const char* outline);

private:
    static const char* const latinOutline;
    static const char* const burmeseOutline;
};

} // namespace olvarin
