#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

class Localization;

// The wordmark outline on a text baseline: `size` points per em, a frame of
// its advance width by 1.416 em, and its baselineOffset on the first
// baseline, so that anchoring on baselines lines it up with ordinary text.
// With followsLanguage it shows the script of the interface language.
class WordmarkText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // True for the Myanmar outline, false for the Latin one.
    Q_PROPERTY(bool burmese READ isBurmese WRITE setBurmese NOTIFY scriptChanged)
    // When set, `burmese` follows the shared interface language.
    Q_PROPERTY(
        bool followsLanguage READ followsLanguage WRITE setFollowsLanguage NOTIFY followsLanguageChanged)
    // The product name in the shown script, for the accessible label.
    Q_PROPERTY(QString productName READ productName NOTIFY scriptChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit WordmarkText(QQuickItem* parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool isBurmese() const { return m_burmese; }
    void setBurmese(bool burmese);
    bool followsLanguage() const { return m_followsLanguage; }
    void setFollowsLanguage(bool follows);
    QString productName() const;
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void sizeChanged();
    void scriptChanged();
    void followsLanguageChanged();
    void colorChanged();

private:
    void updateGeometry();
    void followLanguage();

    qreal m_size = 20;
    bool m_burmese = false;
    bool m_followsLanguage = false;
    QColor m_color = Qt::black;
    QPointer<Localization> m_localization;
    QMetaObject::Connection m_languageConnection;
};

} // namespace olvarin
