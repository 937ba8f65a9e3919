#pragma once

#include "onboarding/practice/Practice.h"

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <set>

namespace olvarin {
class Dictation;
}

namespace olvarin::onboarding {

// A history entry as the practice step reads it.
struct PracticeTake {
    QString text;
    std::optional<QString> original;
};

// What the practice step needs from the application: the newest history
// entry and its text, the sharing service's practice prompt and whether
// this application is the active one.
class PracticeHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<QUuid> latestEntryID() const = 0;
    virtual std::optional<PracticeTake> entry(const QUuid& id) const = 0;
    virtual void setPracticePrompt(const std::optional<QString>& prompt) = 0;
    virtual bool applicationActive() const = 0;

signals:
    void latestEntryIDChanged();
    void applicationActiveChanged();
};

// The host over the session controller; the history lookup and the prompt
// go to the stores and the sharing service the application owns.
class SessionPracticeHost final : public PracticeHost {
    Q_OBJECT
public:
    SessionPracticeHost(Dictation& dictation, std::function<std::optional<PracticeTake>(const QUuid&)> lookup,
                        std::function<void(const std::optional<QString>&)> setPrompt,
                        std::function<bool()> applicationActive, QObject* parent = nullptr);

    std::optional<QUuid> latestEntryID() const override;
    std::optional<PracticeTake> entry(const QUuid& id) const override { return m_lookup(id); }
    void setPracticePrompt(const std::optional<QString>& prompt) override { m_setPrompt(prompt); }
    bool applicationActive() const override { return m_applicationActive(); }

private:
    Dictation& m_dictation;
    std::function<std::optional<PracticeTake>(const QUuid&)> m_lookup;
    std::function<void(const std::optional<QString>&)> m_setPrompt;
    std::function<bool()> m_applicationActive;
};

// The practice step's state: the chosen kind, the kinds tried in this visit
// and the result of the last practice dictation. Each visit starts afresh
// (appeared). While the step is shown and this application is active, the
// sharing service's practice prompt is the chosen kind's sentence, so a
// dictation made into another application is never taken for practice.
class PracticeStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the practice step's state.")
    // Raw value of the chosen Practice.
    Q_PROPERTY(QString chosen READ chosenText WRITE chooseText NOTIFY chosenChanged)
    // Raw values of the kinds offered for the interface language.
    Q_PROPERTY(QStringList kinds READ kindsText NOTIFY kindsChanged)
    Q_PROPERTY(QStringList tried READ triedText NOTIFY triedChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString result READ resultText NOTIFY resultChanged)
    // What the clean-up card compares with the result: the raw transcript,
    // or the result itself when the entry has none.
    Q_PROPERTY(QString original READ originalText NOTIFY resultChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY triedChanged)
public:
    PracticeStep(PracticeHost& host, Localization& localization, QObject* parent = nullptr);
    ~PracticeStep() override;

    Practice chosen() const { return m_chosen; }
    void choose(Practice practice);
    const std::set<Practice>& tried() const { return m_tried; }
    const std::optional<QString>& result() const { return m_result; }
    const std::optional<QString>& heard() const { return m_heard; }
    bool shown() const { return m_shown; }

    QString chosenText() const { return rawValue(m_chosen); }
    void chooseText(const QString& raw);
    QStringList kindsText() const;
    QStringList triedText() const;
    bool hasResult() const { return m_result.has_value(); }
    QString resultText() const { return m_result.value_or(QString()); }
    QString originalText() const { return m_heard.value_or(resultText()); }
    bool canContinue() const { return !m_tried.empty(); }

    // The step came on screen: a fresh visit.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The previous kind, or back out of the step from the first one.
    Q_INVOKABLE void retreat();
    // The first kind not yet tried, or on out of the step when all are.
    Q_INVOKABLE void advance();

signals:
    void chosenChanged();
    void kindsChanged();
    void triedChanged();
    void resultChanged();
    void back();
    void next();

private:
    void takeResult();
    void updatePrompt();
    void clearResult();

    PracticeHost& m_host;
    Localization& m_localization;
    Practice m_chosen;
    std::optional<QUuid> m_since;
    std::optional<QString> m_result;
    std::optional<QString> m_heard;
    std::set<Practice> m_tried;
    bool m_shown = false;
};

} // namespace olvarin::onboarding
