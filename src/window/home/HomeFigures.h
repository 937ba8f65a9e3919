#pragma once

#include "FigureTexts.h"

#include "stores/Insights.h"
#include "stores/TranscriptHistory.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window::home {

// The Home page's activity figures: the history's figures, refreshed when
// its entries change or a new day begins, and the texts of the figure cards
// and tallies at a count-up progress (0 to 1; 1 shows the full figures).
class HomeFigures : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(olvarin::TranscriptHistory* history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    // Per figure: icon, label, parts (list of value and unit), accessibleName.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY textsChanged)
    // Per tally: value, label, accessibleName.
    Q_PROPERTY(QVariantList tallies READ tallies NOTIFY textsChanged)
    // The heatmap's one spoken label, from the full figures.
    Q_PROPERTY(QString heatmapName READ heatmapName NOTIFY textsChanged)
public:
    // Made in QML: writes with the formats handed to the engine.
    explicit HomeFigures(QObject* parent = nullptr);
    HomeFigures(const pages::InterfaceFormats& formats, QObject* parent = nullptr);

    TranscriptHistory* history() const { return m_history; }
    void setHistory(TranscriptHistory* history);
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // The full figures.
    const Insights& insights() const { return m_insights; }
    // The figures the count-up shows now.
    const Insights& shown() const { return m_shown; }
    const std::vector<FigureText>& figureTexts() const { return m_figures; }
    const std::vector<TallyText>& tallyTexts() const { return m_tallies; }

    QVariantList figures() const;
    QVariantList tallies() const;
    QString heatmapName() const { return m_heatmapName; }

    void classBegin() override;
    void componentComplete() override {}

signals:
    void historyChanged();
    void progressChanged();
    void textsChanged();
    // The full figures changed.
    void insightsChanged();

private:
    void refreshInsights();
    void write();

    void writeWith(const pages::InterfaceFormats& formats);

    const pages::InterfaceFormats* m_formats = nullptr;
    QPointer<TranscriptHistory> m_history;
    double m_progress = 1;
    Insights m_insights;
    Insights m_shown;
    std::vector<FigureText> m_figures;
    std::vector<TallyText> m_tallies;
    QString m_heatmapName;
};

} // namespace olvarin::window::home
