#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace olvarin {

class Settings;

enum class AppLanguage { english, burmese };

// "en" and "my"; any other text gives nullopt.
std::optional<AppLanguage> appLanguageFromRaw(const QString& raw);
QString rawValue(AppLanguage language);

// The process-wide interface language. The composition root creates one and
// installs it with setShared(); tr() and the phrase builders read the shared
// instance (English when none is installed). Confined to the main thread.
class Localization : public QObject {
    Q_OBJECT
    // "en" or "my".
    Q_PROPERTY(QString language READ languageCode WRITE setLanguageCode NOTIFY languageChanged)
    Q_PROPERTY(bool burmese READ isBurmese NOTIFY languageChanged)
public:
    // Reads "appLanguage"; when absent or invalid, Burmese if any preferred
    // language tag begins with "my". That default is not saved: only
    // setLanguage() writes the key.
    Localization(Settings& settings, const QStringList& preferredLanguages, QObject* parent = nullptr);
    ~Localization() override;

    // The user's preferred language tags: QLocale::uiLanguages() and LANGUAGE.
    static QStringList systemPreferredLanguages();

    static Localization* shared();
    static void setShared(Localization* localization);

    AppLanguage language() const { return m_language; }
    // Saves "appLanguage" every time; announces only a real change.
    void setLanguage(AppLanguage language);
    QString languageCode() const { return rawValue(m_language); }
    // Ignores any code other than "en" and "my".
    void setLanguageCode(const QString& code);
    bool isBurmese() const { return m_language == AppLanguage::burmese; }

    Q_INVOKABLE QString tr(const QString& text) const;
    Q_INVOKABLE QString digits(const QString& text) const;
    Q_INVOKABLE QString trAdded(const QString& word) const;
    // hasHeard false leaves out the misheard-form clause; an empty heard form
    // with hasHeard true keeps it.
    Q_INVOKABLE QString trLearned(const QString& word, const QString& heard, bool hasHeard) const;
    Q_INVOKABLE QString trDictations(qint64 count) const;
    Q_INVOKABLE QString clockTime(double seconds) const;

signals:
    void languageChanged();

private:
    Settings& m_settings;
    AppLanguage m_language = AppLanguage::english;
};

// Free helpers over the shared instance.
QString tr(const QString& text);
QString digits(const QString& text);
QString trAdded(const QString& word);
QString trLearned(const QString& word, const std::optional<QString>& heard);
QString trDictations(qint64 count);
// Whole minutes, a colon and two-digit seconds, through digits().
QString clockTime(double seconds);

} // namespace olvarin
