/*
 * Passes each source text to Localization::tr() while Burmese is active, and gives Qt a null
 * string when there is nothing to substitute.
 */
#include "LocalizationTranslator.h"

#include "Localization.h"

namespace olvarin {

LocalizationTranslator::LocalizationTranslator(const Localization& localization, QObject* parent)
    : QTranslator(parent), m_localization(localization)
{
}

QString LocalizationTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (!sourceText || !m_localization.isBurmese())
        return {};
    const QString source = QString::fromUtf8(sourceText);
    const QString translated = m_localization.tr(source);
    // tr() signals a missing entry by returning its input, hence the comparison.
    return translated == source ? QString() : translated;
}

} // namespace olvarin
