/*
 * Turns a history's insights into the texts for figures and tallies. A change in the history
 * passes through refreshInsights, which stores the new insights and calls write; a change of
 * progress, locale or language reaches write directly. All texts are rebuilt together and
 * announced by one textsChanged. The formats must arrive through writeWith, from the constructor
 * or classBegin, before anything calls write, which dereferences them unchecked.
 */
#include "HomeFigures.h"

#include "core/Localization.h"
#include "pageshared/ViewServices.h"

namespace olvarin::window::home {

HomeFigures::HomeFigures(QObject* parent) : QObject(parent) {}

HomeFigures::HomeFigures(const pages::InterfaceFormats& formats, QObject* parent) : QObject(parent)
{
    writeWith(formats);
}

void HomeFigures::classBegin()
{
    writeWith(requiredService(ViewServices::of(this).formats, "the interface formats"));
}

void HomeFigures::writeWith(const pages::InterfaceFormats& formats)
{
    // Only the address is kept, so the formats must outlive their use here.
    m_formats = &formats;
    connect(&formats, &pages::InterfaceFormats::localeChanged, this, &HomeFigures::write);
    if (Localization* localization = Localization::shared())
        connect(localization, &Localization::languageChanged, this, &HomeFigures::write);
    write();
}

void HomeFigures::setHistory(TranscriptHistory* history)
{
    if (history == m_history)
        return;
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (m_history)
        connect(m_history, &TranscriptHistory::insightsChanged, this, &HomeFigures::refreshInsights);
    emit historyChanged();
    refreshInsights();
}

void HomeFigures::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    write();
}

void HomeFigures::refreshInsights()
{
    // A null history gives default insights, so taking the history away also resets the texts.
    Insights insights = m_history ? m_history->insights() : Insights{};
    if (insights == m_insights)
        return;
    m_insights = std::move(insights);
    // Listeners to this signal already read the new insights, but still the old texts and shown
    // figures, until write runs.
    emit insightsChanged();
    write();
}

void HomeFigures::write()
{
    const FigureTexts texts(*m_formats);
    // Scaling starts from the full insights each time, so successive progress steps do not
    // compound.
    m_shown = m_insights.scaled(m_progress);
    m_figures = texts.figures(m_shown);
    m_tallies = texts.tallies(m_shown);
    m_heatmapName = texts.heatmapName(m_insights.activeDays);
    emit textsChanged();
}

QVariantList HomeFigures::figures() const
{
    QVariantList list;
    for (const FigureText& figure : m_figures) {
        QVariantList parts;
        for (const FigurePart& part : figure.parts)
            parts.append(
                QVariantMap{{QStringLiteral("value"), part.value}, {QStringLiteral("unit"), part.unit}});
        list.append(QVariantMap{{QStringLiteral("icon"), figure.icon},
                                {QStringLiteral("label"), figure.label},
                                {QStringLiteral("parts"), parts},
                                {QStringLiteral("accessibleName"), figure.accessibleName}});
    }
    return list;
}

QVariantList HomeFigures::tallies() const
{
    QVariantList list;
    for (const TallyText& tally : m_tallies) {
        list.append(QVariantMap{{QStringLiteral("value"), tally.value},
                                {QStringLiteral("label"), tally.label},
                                {QStringLiteral("accessibleName"), tally.accessibleName}});
    }
    return list;
}

} // namespace olvarin::window::home
