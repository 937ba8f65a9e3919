#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class QQuickItem;
class QTextDocument;

namespace olvarin::design {

// The extra room Myanmar script needs: space between lines and above and
// below the text, for a font of `size` points. None in English.
struct ScriptLeadingMetrics {
    double lineSpacing;
    double padding;
};
ScriptLeadingMetrics scriptLeading(double size, bool burmese);

// `ScriptLeading.size: 13` on a Text or TextEdit gives it the Burmese leading while the
// interface language is Burmese and takes it away when it turns English.
// It owns the text's line height and its top and bottom padding.
class ScriptLeading : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ScriptLeading is an attached property")
    QML_ATTACHED(ScriptLeading)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing NOTIFY applied)
    Q_PROPERTY(qreal padding READ padding NOTIFY applied)
public:
    explicit ScriptLeading(QObject* parent);
    static ScriptLeading* qmlAttachedProperties(QObject* object);

    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal lineSpacing() const { return m_metrics.lineSpacing; }
    qreal padding() const { return m_metrics.padding; }

signals:
    void sizeChanged();
    void applied();

private slots:
    void apply();

private:
    void applyToDocument(QTextDocument* document);

    QPointer<QQuickItem> m_text;
    bool m_applying = false;
    qreal m_size = 0;
    ScriptLeadingMetrics m_metrics{0, 0};
};

} // namespace olvarin::design
