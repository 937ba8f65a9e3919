#include "TextClamp.h"

#include <QAbstractTextDocumentLayout>
#include <QMetaProperty>
#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace olvarin {

void TextClamp::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    if (m_target)
        m_target->disconnect(this);
    m_target = target;
    if (m_target) {
        followContentSize();
        connect(m_target, SIGNAL(textChanged()), this, SLOT(applySpacing()));
        connect(m_target, &QQuickItem::widthChanged, this, &TextClamp::measure);
    }
    emit targetChanged();
    applySpacing();
}

// The content size moves with every new layout: a new text, width or font.
// Text and TextEdit notify it under different signals, so the target's own
// notify signals are used.
void TextClamp::followContentSize()
{
    const QMetaObject* target = m_target->metaObject();
    const QMetaMethod measureSlot = metaObject()->method(metaObject()->indexOfSlot("measure()"));
    for (const char* name : {"contentHeight", "contentWidth"}) {
        const QMetaProperty property = target->property(target->indexOfProperty(name));
        if (property.hasNotifySignal())
            connect(m_target, property.notifySignal(), this, measureSlot, Qt::UniqueConnection);
    }
}

void TextClamp::setLines(int lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    emit linesChanged();
    measure();
}

void TextClamp::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    applySpacing();
}

QTextDocument* TextClamp::document() const
{
    auto* handle = m_target ? m_target->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    return handle ? handle->textDocument() : nullptr;
}

QTextBlockFormat TextClamp::spacingFormat() const
{
    QTextBlockFormat format;
    if (m_spacing > 0)
        format.setLineHeight(m_spacing, QTextBlockFormat::LineDistanceHeight);
    else
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    return format;
}

// Whether every paragraph already has the spacing: a new text arrives in
// paragraphs of the default format.
bool TextClamp::spacingApplied(QTextDocument* doc) const
{
    const QTextBlockFormat wanted = spacingFormat();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != wanted.lineHeightType() ||
            !qFuzzyCompare(format.lineHeight() + 1, wanted.lineHeight() + 1))
            return false;
    }
    return true;
}

void TextClamp::applySpacing()
{
    QTextDocument* doc = document();
    if (!doc || m_applying)
        return;
    if (!spacingApplied(doc)) {
        QScopedValueRollback guard(m_applying, true);
        // A cursor per paragraph: selecting the whole document would lay it
        // out once more just to place the cursor.
        const QTextBlockFormat format = spacingFormat();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            QTextCursor at(block);
            at.mergeBlockFormat(format);
        }
        cursor.endEditBlock();
    }
    measure();
}

void TextClamp::measure()
{
    QTextDocument* doc = document();
    if (!doc)
        return;
    // A new text is measured once it has its spacing, never in between:
    // a list would place its rows by the height without it.
    if (m_applying)
        return;
    if (!spacingApplied(doc)) {
        applySpacing();
        return;
    }
    int count = 0;
    qreal clamped = -1;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            if (count == m_lines && clamped < 0)
                clamped = top + lines->lineAt(i).y();
            ++count;
        }
    }
    const qreal padding = m_target->property("topPadding").toReal();
    const qreal whole = m_target->property("contentHeight").toReal();
    const qreal height = clamped < 0 ? whole : clamped - doc->documentMargin() + padding;
    if (count == m_lineCount && qFuzzyCompare(height + 1, m_clampedHeight + 1))
        return;
    m_lineCount = count;
    m_clampedHeight = height;
    emit measured();
}

} // namespace olvarin
