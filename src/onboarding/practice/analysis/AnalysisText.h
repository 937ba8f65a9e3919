/*
 * Declares a QML item that keeps three kinds of state: the inputs set from QML, the styled runs
 * derived from them, and the text layout built from the runs. The setters compare and store a
 * value, then refresh the derived state, so the getters and paint() only read. Text size reaches
 * QML as the item's implicit size, while the item's width decides the wrapping.
 */
#pragma once

#include "onboarding/practice/analysis/CleanupAnalysis.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

namespace olvarin::onboarding {

// The clean-up analysis of a practice dictation as a wrapped paragraph.
// Rich text would strike removed words in their own colour, so the runs are
// laid out here and the strikes drawn in the strike colour.
class AnalysisText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString practice READ practice WRITE setPractice NOTIFY inputChanged)
    Q_PROPERTY(QString original READ original WRITE setOriginal NOTIFY inputChanged)
    Q_PROPERTY(QString delivered READ final WRITE setFinal NOTIFY inputChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY inputChanged)
    // Added between lines, and above the first and below the last line.
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY inputChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY inputChanged)
    Q_PROPERTY(QColor plainColor READ plainColor WRITE setPlainColor NOTIFY inputChanged)
    Q_PROPERTY(QColor removedColor READ removedColor WRITE setRemovedColor NOTIFY inputChanged)
    Q_PROPERTY(QColor emphasisColor READ emphasisColor WRITE setEmphasisColor NOTIFY inputChanged)
    Q_PROPERTY(QColor strikeColor READ strikeColor WRITE setStrikeColor NOTIFY inputChanged)
    // The text shown, without styles.
    Q_PROPERTY(QString text READ text NOTIFY inputChanged)
public:
    explicit AnalysisText(QQuickItem* parent = nullptr);

    QString practice() const { return m_practice; }
    void setPractice(const QString& practice);
    QString original() const { return m_original; }
    void setOriginal(const QString& original);
    // final is special to C++ only in certain positions, so it is a valid name here; QML sees the
    // property as delivered.
    QString final() const { return m_final; }
    void setFinal(const QString& final);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    QColor plainColor() const { return m_plain; }
    void setPlainColor(const QColor& color);
    QColor removedColor() const { return m_removed; }
    void setRemovedColor(const QColor& color);
    QColor emphasisColor() const { return m_emphasis; }
    void setEmphasisColor(const QColor& color);
    QColor strikeColor() const { return m_strike; }
    void setStrikeColor(const QColor& color);
    QString text() const;
    // The reference stays valid as long as the item, but its contents are replaced on each input
    // change.
    const StyledText& runs() const { return m_runs; }

    // Draws from m_layout and m_runs as relayout() left them and computes no line breaks of its
    // own.
    void paint(QPainter* painter) override;

signals:
    // Shared by all the properties, so changing one input makes QML read the bindings on the
    // others again too.
    void inputChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // To be called after an input member is stored; it works from the members, not from arguments.
    void changed();
    // Needs m_runs to be current, since it takes both the text and the format ranges from there.
    void relayout();

    // Kept as the raw string, so the getter returns what was set even when it names no kind.
    QString m_practice;
    QString m_original;
    QString m_final;
    QFont m_font;
    qreal m_lineSpacing = 0;
    qreal m_padding = 0;
    QColor m_plain = Qt::black;
    QColor m_removed = Qt::gray;
    QColor m_emphasis = Qt::blue;
    QColor m_strike = Qt::red;
    // Derived from the kind and the two texts, and empty until a first input change.
    StyledText m_runs;
    // Holds the text as last laid out, with line positions that already include the top padding,
    // which is why it is drawn at the origin.
    QTextLayout m_layout;
};

} // namespace olvarin::onboarding
