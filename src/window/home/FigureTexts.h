#pragma once

#include "HomeMeasures.h"

#include "pageshared/InterfaceFormats.h"
#include "stores/Insights.h"

#include <QString>
#include <vector>

namespace olvarin::window::home {

// One figure card as shown: its icon, translated caption, numbers with their
// translated units, and the one label assistive tools read for the card.
struct FigureText {
    QString icon;
    QString label;
    std::vector<FigurePart> parts;
    QString accessibleName;
};

// One tally of the activity card ("12 active").
struct TallyText {
    QString value;
    QString label;
    QString accessibleName;
};

// The texts of the Home figures, the activity tallies and the heatmap's
// spoken summary for some figures (the count-up passes scaled ones), in the
// interface language. Every number is written in the interface locale, so
// the Burmese interface uses Myanmar digits throughout.
class FigureTexts {
public:
    explicit FigureTexts(const pages::InterfaceFormats& formats) : m_formats(formats) {}

    // Words, Dictations, Speaking, Pace.
    std::vector<FigureText> figures(const Insights& shown) const;
    // Active days, current streak, longest streak.
    std::vector<TallyText> tallies(const Insights& shown) const;
    QString heatmapName(qint64 activeDays) const;

private:
    FigureText figure(const QString& icon, const QString& label, std::vector<FigurePart> parts) const;
    TallyText tally(qint64 value, const QString& label) const;

    const pages::InterfaceFormats& m_formats;
};

} // namespace olvarin::window::home
