/*
 * Turns the practice kind, the original and the final text into styled runs, lays them out as one
 * wrapped paragraph and paints it with strikes over the removed words. An input change goes
 * through changed(), which rebuilds the runs and the layout before it notifies; a width change
 * only lays out again. Painting reuses the stored layout. Formats, lines and strikes all address
 * characters by their offset in the joined run texts, so runs and layout must change together.
 */
#include "AnalysisText.h"

#include <QPainter>
#include <QTextLine>

namespace olvarin::onboarding {

AnalysisText::AnalysisText(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// Setting an equal value does nothing, which spares a new analysis and layout when a binding
// delivers the same value again. Any other value, even a colour, takes the full path through
// changed().
#define OLVARIN_SETTER(name, member, type)                                                                   \
    void AnalysisText::name(type value)                                                                      \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        changed();                                                                                           \
    }

OLVARIN_SETTER(setPractice, m_practice, const QString&)
OLVARIN_SETTER(setOriginal, m_original, const QString&)
OLVARIN_SETTER(setFinal, m_final, const QString&)
OLVARIN_SETTER(setFont, m_font, const QFont&)
OLVARIN_SETTER(setLineSpacing, m_lineSpacing, qreal)
OLVARIN_SETTER(setPadding, m_padding, qreal)
OLVARIN_SETTER(setPlainColor, m_plain, const QColor&)
OLVARIN_SETTER(setRemovedColor, m_removed, const QColor&)
OLVARIN_SETTER(setEmphasisColor, m_emphasis, const QColor&)
OLVARIN_SETTER(setStrikeColor, m_strike, const QColor&)

#undef OLVARIN_SETTER

QString AnalysisText::text() const
{
    QString joined;
    for (const StyledRun& run : m_runs)
        joined += run.text;
    return joined;
}

void AnalysisText::changed()
{
    const std::optional<Practice> practice = practiceFromRaw(m_practice);
    // A kind that cannot be parsed leaves no runs, so the item shows no text.
    m_runs = practice ? Cleanup::analysis(*practice, m_original, m_final) : StyledText{};
    relayout();
    // Sent last, so a listener reading text or the implicit size gets the new state.
    emit inputChanged();
}

void AnalysisText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Line breaks depend on the width alone. Height changes, which relayout() can cause itself
    // through the implicit height, need no new layout.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void AnalysisText::relayout()
{
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const StyledRun& run : m_runs) {
        QTextLayout::FormatRange range;
        // Offsets run on across the runs: lengths 4 and 3 give the ranges 0 to 4 and 4 to 7.
        // text() joins the runs in the same order, which keeps the formats on their words.
        range.start = start;
        range.length = int(run.text.size());
        switch (run.style) {
        case RunStyle::plain:
            range.format.setForeground(m_plain);
            break;
        case RunStyle::removed:
            range.format.setForeground(m_removed);
            break;
        case RunStyle::emphasised:
            range.format.setForeground(m_emphasis);
            range.format.setFontWeight(QFont::Bold);
            break;
        }
        formats.append(range);
        start += range.length;
    }
    m_layout.clearLayout();
    m_layout.setText(text());
    m_layout.setFont(m_font);
    m_layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    // Before the item has a width, a very large one keeps the paragraph from wrapping, so the
    // widest line can serve as the implicit width.
    const qreal available = width() > 0 ? width() : 1e6;
    qreal y = m_padding;
    qreal widest = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        // The width comes first because it decides how much text the line takes, and with it the
        // line's height.
        line.setLineWidth(available);
        line.setPosition(QPointF(0, y));
        y += line.height() + m_lineSpacing;
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout.endLayout();
    // Takes back the spacing added after the last line. With padding 8, spacing 4 and two lines of
    // height 20, y goes from 8 to 56, then back to 52, and the implicit height is 60.
    if (m_layout.lineCount() > 0)
        y -= m_lineSpacing;
    setImplicitWidth(std::ceil(widest));
    setImplicitHeight(std::ceil(y + m_padding));
    update();
}

void AnalysisText::paint(QPainter* painter)
{
    m_layout.draw(painter, QPointF(0, 0));
    QColor strike = m_strike;
    strike.setAlphaF(strike.alphaF() * 0.7f);
    // A 28-point font gives a thickness of 2, a 10-point font the minimum of 1. A font sized in
    // pixels reports no positive point size and also gets 1.
    const qreal thickness = std::max<qreal>(1, m_font.pointSizeF() > 0 ? m_font.pointSizeF() / 14 : 1);
    int start = 0;
    for (const StyledRun& run : m_runs) {
        const int end = start + int(run.text.size());
        if (run.style == RunStyle::removed) {
            for (int i = 0; i < m_layout.lineCount(); ++i) {
                const QTextLine line = m_layout.lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(from);
                const qreal x2 = line.cursorToX(to);
                // The baseline less half the x-height puts the strike through the middle of the
                // lowercase letters.
                const qreal middle = line.y() + line.ascent() - QFontMetricsF(m_font).xHeight() / 2;
                painter->fillRect(
                    QRectF(std::min(x1, x2), middle - thickness / 2, std::abs(x2 - x1), thickness), strike);
            }
        }
        start = end;
    }
}

} // namespace olvarin::onboarding
