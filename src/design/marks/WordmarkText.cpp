/*
 * Shows the cached wordmark outline as a Qt Quick item sized like a line of text. Changes of size
 * or script go through one geometry update that sets the implicit size and baseline and asks for a
 * repaint. When following the language, the item listens to the shared localization object and
 * sets its script through the ordinary setter.
 */
#include "WordmarkText.h"

#include "core/Localization.h"
#include "design/marks/Wordmark.h"

#include <QPainter>

namespace olvarin {

WordmarkText::WordmarkText(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Gives a usable size before any property is set: the defaults make it about 59 by 28.3.
    updateGeometry();
}

void WordmarkText::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    updateGeometry();
    emit sizeChanged();
}

void WordmarkText::setBurmese(bool burmese)
{
    if (burmese == m_burmese)
        return;
    m_burmese = burmese;
    updateGeometry();
    emit scriptChanged();
}

void WordmarkText::setFollowsLanguage(bool follows)
{
    if (follows == m_followsLanguage)
        return;
    m_followsLanguage = follows;
    // Dropping the old connection first prevents a second one when following is turned on again.
    // Turning it off keeps the script last shown.
    QObject::disconnect(m_languageConnection);
    if (follows)
        followLanguage();
    emit followsLanguageChanged();
}

void WordmarkText::followLanguage()
{
    m_localization = Localization::shared();
    if (m_localization) {
        m_languageConnection = connect(m_localization, &Localization::languageChanged, this,
                                       [this] { setBurmese(m_localization && m_localization->isBurmese()); });
    }
    // The signal reports later changes only, so the current language is applied here; without a
    // localization object the Latin outline is used.
    setBurmese(m_localization && m_localization->isBurmese());
}

QString WordmarkText::productName() const
{
    return m_burmese ? Wordmark::burmeseName() : Wordmark::latinName();
}

void WordmarkText::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void WordmarkText::updateGeometry()
{
    const qreal advance = m_burmese ? Wordmark::burmeseAdvance : Wordmark::latinAdvance;
    setImplicitSize(advance * m_size, Wordmark::lineHeight * m_size);
    setBaselineOffset(Wordmark::baseline * m_size);
    update();
}

void WordmarkText::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The outlines are in em, so scaling by the size gives points.
    painter->scale(m_size, m_size);
    painter->fillPath(m_burmese ? Wordmark::burmese() : Wordmark::latin(), m_color);
}

} // namespace olvarin
