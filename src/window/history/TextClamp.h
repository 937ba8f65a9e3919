#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTextBlockFormat>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace olvarin {

// Clamps a selectable text (a TextEdit) to its first lines by line count:
// gives each line `spacing` points of room below it, counts the lines the
// text is laid out in at its width and tells the height that shows the first
// `lines` of them. The text itself stays whole, so a view clips it to that
// height. Measured again whenever the text's layout changes.
class TextClamp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(int lines READ lines WRITE setLines NOTIFY linesChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY measured)
    Q_PROPERTY(bool truncated READ truncated NOTIFY measured)
    Q_PROPERTY(qreal clampedHeight READ clampedHeight NOTIFY measured)
public:
    using QObject::QObject;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    int lines() const { return m_lines; }
    void setLines(int lines);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

    int lineCount() const { return m_lineCount; }
    bool truncated() const { return m_lineCount > m_lines; }
    qreal clampedHeight() const { return m_clampedHeight; }

signals:
    void targetChanged();
    void linesChanged();
    void spacingChanged();
    void measured();

private slots:
    void applySpacing();
    void measure();

private:
    void followContentSize();
    QTextDocument* document() const;
    QTextBlockFormat spacingFormat() const;
    bool spacingApplied(QTextDocument* doc) const;

    QPointer<QQuickItem> m_target;
    int m_lines = 5;
    qreal m_spacing = 0;
    int m_lineCount = 0;
    qreal m_clampedHeight = 0;
    bool m_applying = false;
};

} // namespace olvarin
