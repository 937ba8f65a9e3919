/*
 * Gives QML static access to the practice texts by turning a raw kind into a Practice, adding the
 * shared interface language where needed, and calling the free functions of the same subject. It
 * also reduces the dictation phases to three stages.
 */
#include "PracticeTexts.h"

#include "onboarding/practice/Practice.h"
#include "onboarding/practice/SceneText.h"

#include <QLocale>

namespace olvarin::onboarding {

namespace {

AppLanguage language()
{
    Localization* shared = Localization::shared();
    // English stands in while no shared localization exists.
    return shared ? shared->language() : AppLanguage::english;
}

Practice kindOf(const QString& raw)
{
    // An unknown raw value falls back to the message kind, so the views get usable text instead of
    // an error.
    return practiceFromRaw(raw).value_or(Practice::message);
}

} // namespace

QString PracticeTexts::suggestion(const QString& kind)
{
    // The namespace is spelled out because the plain name would find this member function first.
    return onboarding::suggestion(kindOf(kind), language());
}
QString PracticeTexts::title(const QString& kind)
{
    return practiceTitle(kindOf(kind));
}
QString PracticeTexts::promise(const QString& kind)
{
    return practicePromise(kindOf(kind));
}
QString PracticeTexts::headline(const QString& kind)
{
    return practiceHeadline(kindOf(kind));
}
QString PracticeTexts::icon(const QString& kind)
{
    return practiceIcon(kindOf(kind));
}
QString PracticeTexts::bulleted(const QString& text)
{
    return onboarding::bulleted(text);
}

QString PracticeTexts::noteDate()
{
    // Only Burmese forces a locale; otherwise the date follows the system's regional format, which
    // need not be English.
    const QString locale =
        language() == AppLanguage::burmese ? QStringLiteral("my_MM") : QLocale::system().name();
    return onboarding::noteDate(QDateTime::currentDateTime(), locale, QTimeZone::systemTimeZone());
}

PracticeTexts::Stage PracticeTexts::stage(Dictation::Phase phase)
{
    switch (phase) {
    case Dictation::Phase::preparing:
    case Dictation::Phase::listening:
        return Stage::Listening;
    case Dictation::Phase::transcribing:
    case Dictation::Phase::formatting:
        return Stage::Working;
    // Phases not named above count as rest, including one added later.
    default:
        return Stage::Rest;
    }
}

} // namespace olvarin::onboarding
