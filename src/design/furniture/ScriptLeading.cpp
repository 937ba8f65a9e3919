#include "ScriptLeading.h"

#include "core/Localization.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace olvarin::design {

ScriptLeadingMetrics scriptLeading(double size, bool burmese)
{
    if (!burmese)
        return {0, 0};
    return {0.35 * size, 0.16 * size};
}

namespace {
// The tallest natural line of the text in its font, fallback fonts included
// (Myanmar glyphs come from a taller font than the Latin ones).
qreal naturalLineHeight(const QString& text, const QFont& font)
{
    qreal tallest = QFontMetricsF(font).height();
    if (text.isEmpty())
        return tallest;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        tallest = std::max(tallest, line.height());
    }
    layout.endLayout();
    return tallest;
}
} // namespace

ScriptLeading::ScriptLeading(QObject* parent) : QObject(parent), m_text(qobject_cast<QQuickItem*>(parent))
{
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &ScriptLeading::apply);
    if (m_text) {
        const QMetaObject* meta = m_text->metaObject();
        const QMetaMethod reapply = metaObject()->method(metaObject()->indexOfSlot("apply()"));
        for (const char* name : {"text", "font"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            if (property.hasNotifySignal())
                connect(m_text, property.notifySignal(), this, reapply);
        }
    }
}

ScriptLeading* ScriptLeading::qmlAttachedProperties(QObject* object)
{
    return new ScriptLeading(object);
}

void ScriptLeading::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    emit sizeChanged();
    apply();
}

void ScriptLeading::apply()
{
    if (m_applying)
        return;
    QScopedValueRollback guard(m_applying, true);
    const Localization* localization = Localization::shared();
    m_metrics = scriptLeading(m_size, localization && localization->isBurmese());
    if (auto* document = m_text ? m_text->property("textDocument").value<QQuickTextDocument*>() : nullptr) {
        applyToDocument(document->textDocument());
    } else if (m_text) {
        if (m_metrics.lineSpacing > 0) {
            // A Text puts a fixed line height's extra room below each line,
            // the last one included; the bottom padding gives that back so
            // the text ends `padding` below its last line.
            const qreal line = naturalLineHeight(m_text->property("text").toString(),
                                                 m_text->property("font").value<QFont>());
            m_text->setProperty("lineHeightMode", 1); // Text.FixedHeight
            m_text->setProperty("lineHeight", line + m_metrics.lineSpacing);
            m_text->setProperty("topPadding", m_metrics.padding);
            m_text->setProperty("bottomPadding", m_metrics.padding - m_metrics.lineSpacing);
        } else {
            m_text->setProperty("lineHeightMode", 0); // Text.ProportionalHeight
            m_text->setProperty("lineHeight", 1.0);
            m_text->setProperty("topPadding", 0.0);
            m_text->setProperty("bottomPadding", 0.0);
        }
    }
    emit applied();
}

void ScriptLeading::applyToDocument(QTextDocument* document)
{
    // An editable or selectable text: every line of the document gets the
    // extra distance below it, the last one too, so the bottom padding gives
    // that back as for a plain Text.
    QTextBlockFormat format;
    if (m_metrics.lineSpacing > 0)
        format.setLineHeight(m_metrics.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    else
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    m_text->setProperty("topPadding", m_metrics.padding);
    m_text->setProperty("bottomPadding", m_metrics.padding - m_metrics.lineSpacing);
}

} // namespace olvarin::design
