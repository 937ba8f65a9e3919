#pragma once

#include "session/Dictation.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace olvarin::onboarding {

// The practice views' texts and text rules, for QML. Kinds are raw values;
// the interface language is the shared one, so a binding that should follow
// it also reads Localization.language.
class PracticeTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Where the practice script card stands: at rest, listening (preparing or
    // listening) or working (transcribing or formatting).
    enum class Stage { Rest, Listening, Working };
    Q_ENUM(Stage)

    using QObject::QObject;

    Q_INVOKABLE static QString suggestion(const QString& kind);
    // English interface texts; the views pass them through tr.
    Q_INVOKABLE static QString title(const QString& kind);
    Q_INVOKABLE static QString promise(const QString& kind);
    Q_INVOKABLE static QString headline(const QString& kind);
    Q_INVOKABLE static QString icon(const QString& kind);
    Q_INVOKABLE static QString bulleted(const QString& text);
    // Now, for the note's date line.
    Q_INVOKABLE static QString noteDate();
    Q_INVOKABLE static olvarin::onboarding::PracticeTexts::Stage stage(olvarin::Dictation::Phase phase);
};

} // namespace olvarin::onboarding
