/*
 * Decides whether the interface is in English or Burmese and produces its texts, digits and a few
 * complete sentences in that language. The work is done by internal functions that take the
 * language as an argument. The methods of Localization pass their own language, while the free
 * functions pass that of the shared instance, or English when none is set. A change of language is
 * stored in the settings and then announced by a signal.
 */
#include "Localization.h"

#include "Settings.h"
#include "TranslationTable.h"

#include <QLocale>
#include <QLoggingCategory>
#include <atomic>
#include <cmath>
#include <cstdint>

Q_LOGGING_CATEGORY(lcLocalization, "olvarin.localization", QtWarningMsg)

namespace olvarin {

namespace {

// Read at start-up and written by setLanguage(); both must use the same key or the stored choice
// is lost.
const QString languageKey = QStringLiteral("appLanguage");
// The spaces belong to the separator, so a middle dot without them does not split a text.
const QString pieceSeparator = QStringLiteral(" \u00B7 ");

// Does not own the instance: whoever calls setShared() keeps it alive, and its destructor clears
// the pointer.
std::atomic<Localization*> sharedInstance{nullptr};

// A stored choice wins, but one that is not recognised falls through to the preferred languages.
// Their order does not count: with "en-US" before "my-MM" the result is still Burmese.
AppLanguage startUpLanguage(const Settings& settings, const QStringList& preferredLanguages)
{
    if (const std::optional<QString> stored = settings.string(languageKey))
        if (const std::optional<AppLanguage> language = appLanguageFromRaw(*stored))
            return *language;
    for (const QString& tag : preferredLanguages)
        if (tag.startsWith(QLatin1String("my")))
            return AppLanguage::burmese;
    return AppLanguage::english;
}

// The English text is itself the lookup key, and a text without an entry is returned unchanged.
QString translate(AppLanguage language, const QString& text)
{
    if (language != AppLanguage::burmese || text.isEmpty())
        return text;
    const TranslationTable& table = TranslationTable::burmese();
    // The whole text is tried before its pieces, so a joined text can have an entry of its own.
    if (std::optional<QString> whole = table.value(text))
        return *whole;
    if (!text.contains(pieceSeparator))
        return text;
    QStringList pieces = text.split(pieceSeparator);
    // Each piece falls back by itself: if only the first of two pieces has an entry, the result is
    // that translation, the separator and the second piece in English.
    for (QString& piece : pieces)
        piece = table.value(piece).value_or(piece);
    return pieces.join(pieceSeparator);
}

QString withDigits(AppLanguage language, const QString& text)
{
    if (language != AppLanguage::burmese)
        return text;
    QString result = text;
    // The Burmese digits follow one another from U+1040, so '7' becomes U+1047. Other characters
    // stay, and the length does not change.
    for (QChar& c : result)
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(0x1040 + (c.unicode() - u'0')));
    return result;
}

QString added(AppLanguage language, const QString& word)
{
    if (language == AppLanguage::burmese)
        return QStringLiteral("\u201C") + word + QStringLiteral("\u201D ကို အဘိဓာန်ထဲ ထည့်ပြီး");
    return QStringLiteral("Added \u201C") + word + QStringLiteral("\u201D");
}

// The words are inserted as given, neither translated nor given Burmese digits. The second part
// depends on whether heard is set, not on its content, so an empty string would still be quoted.
QString learned(AppLanguage language, const QString& word, const std::optional<QString>& heard)
{
    if (language == AppLanguage::burmese) {
        QString sentence = QStringLiteral("\u201C") + word + QStringLiteral("\u201D ကို အဘိဓာန်ထဲ ထည့်လိုက်ပါပြီ");
        if (heard)
            sentence +=
                QStringLiteral("\u104B \u201C") + *heard + QStringLiteral("\u201D ကို အလိုအလျောက် ပြင်ပေးပါမယ်");
        return sentence;
    }
    QString sentence = QStringLiteral("Added \u201C") + word + QStringLiteral("\u201D to your dictionary");
    if (heard)
        sentence += QStringLiteral(" \u00B7 Fixes \u201C") + *heard + QStringLiteral("\u201D automatically");
    return sentence;
}

QString dictations(AppLanguage language, qint64 count)
{
    const QString number = QString::number(count);
    if (language == AppLanguage::burmese)
        return withDigits(language, number) + QStringLiteral(" ကြိမ်");
    // Only a count of exactly 1 takes the singular; 0 gives "0 dictations".
    return number + (count == 1 ? QStringLiteral(" dictation") : QStringLiteral(" dictations"));
}

// Whole seconds of a recording time. Times never run backwards, so negative
// and undefined inputs show as zero; anything too large for the counter shows
// as the largest time it can hold.
std::int64_t wholeSeconds(double seconds)
{
    // INT64_MAX has no exact double and would round up to 2^63, so the bound is 2^63 itself and
    // the test below is "at least": each double under it can be cast.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // NaN needs its own test because it compares false with everything and would otherwise reach
    // the cast, which is undefined for it.
    if (std::isnan(seconds) || seconds <= 0)
        return 0;
    if (seconds >= limit)
        return INT64_MAX;
    return static_cast<std::int64_t>(seconds);
}

// Fractions are dropped and minutes are not carried into hours: 3725.9 seconds gives 62:05. Digits
// are converted last so that the padding zero is converted too.
QString minutesAndSeconds(AppLanguage language, double seconds)
{
    const std::int64_t whole = wholeSeconds(seconds);
    const QString text = QString::number(whole / 60) + QLatin1Char(':') +
                         QString::number(whole % 60).rightJustified(2, QLatin1Char('0'));
    return withDigits(language, text);
}

AppLanguage sharedLanguage()
{
    const Localization* localization = Localization::shared();
    return localization ? localization->language() : AppLanguage::english;
}

} // namespace

// Accepts exactly the codes rawValue() writes; a full tag such as "my-MM" is unknown here,
// although start-up accepts it among the preferred languages.
std::optional<AppLanguage> appLanguageFromRaw(const QString& raw)
{
    if (raw == QLatin1String("en"))
        return AppLanguage::english;
    if (raw == QLatin1String("my"))
        return AppLanguage::burmese;
    return std::nullopt;
}

QString rawValue(AppLanguage language)
{
    return language == AppLanguage::burmese ? QStringLiteral("my") : QStringLiteral("en");
}

// Only reads the settings: a language taken from the system's preferences is not stored until
// setLanguage() is called. The new instance does not become the shared one by itself.
Localization::Localization(Settings& settings, const QStringList& preferredLanguages, QObject* parent)
    : QObject(parent), m_settings(settings), m_language(startUpLanguage(settings, preferredLanguages))
{
}

Localization::~Localization()
{
    // Clears the shared pointer only if it still points here, so destroying another instance
    // leaves the shared one in place. The local copy is needed because a failed exchange writes
    // the value it found into its first argument.
    Localization* self = this;
    sharedInstance.compare_exchange_strong(self, nullptr);
}

// Adds the entries of the colon-separated LANGUAGE variable, such as "my:en", after the system's
// own, skipping tags already listed in the same spelling.
QStringList Localization::systemPreferredLanguages()
{
    QStringList tags = QLocale::system().uiLanguages();
    const QString fromEnvironment = qEnvironmentVariable("LANGUAGE");
    for (const QString& tag : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!tags.contains(tag))
            tags.append(tag);
    return tags;
}

Localization* Localization::shared()
{
    return sharedInstance.load();
}

void Localization::setShared(Localization* localization)
{
    sharedInstance.store(localization);
}

void Localization::setLanguage(AppLanguage language)
{
    // Stored before the comparison, so that choosing the language already in use still records it
    // as the user's choice.
    m_settings.setValue(languageKey, rawValue(language));
    if (language == m_language)
        return;
    // Updated before the signal, so that a slot asking for texts gets them in the new language.
    m_language = language;
    emit languageChanged();
}

// An unknown code leaves both the setting and the current language as they were.
void Localization::setLanguageCode(const QString& code)
{
    if (const std::optional<AppLanguage> language = appLanguageFromRaw(code))
        setLanguage(*language);
    else
        qCWarning(lcLocalization) << "ignored unknown interface language" << code;
}

QString Localization::tr(const QString& text) const
{
    return translate(m_language, text);
}

QString Localization::digits(const QString& text) const
{
    return withDigits(m_language, text);
}

QString Localization::trAdded(const QString& word) const
{
    return added(m_language, word);
}

// The flag stands for the optional that the free function takes; when it is false, heard is
// ignored.
QString Localization::trLearned(const QString& word, const QString& heard, bool hasHeard) const
{
    return learned(m_language, word, hasHeard ? std::optional(heard) : std::nullopt);
}

QString Localization::trDictations(qint64 count) const
{
    return dictations(m_language, count);
}

QString Localization::clockTime(double seconds) const
{
    return minutesAndSeconds(m_language, seconds);
}

// Here and in the functions below, the language is looked up on each call, so a text returned
// earlier does not follow a later change of language.
QString tr(const QString& text)
{
    return translate(sharedLanguage(), text);
}

QString digits(const QString& text)
{
    return withDigits(sharedLanguage(), text);
}

QString trAdded(const QString& word)
{
    return added(sharedLanguage(), word);
}

QString trLearned(const QString& word, const std::optional<QString>& heard)
{
    return learned(sharedLanguage(), word, heard);
}

QString trDictations(qint64 count)
{
    return dictations(sharedLanguage(), count);
}

QString clockTime(double seconds)
{
    return minutesAndSeconds(sharedLanguage(), seconds);
}

} // namespace olvarin
