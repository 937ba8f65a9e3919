#pragma once

#include "core/Settings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// Where the guided recorder stands in each pack and which pack is chosen,
// kept in the user's settings across launches. Positions are stored as
// written; readers clamp them to their pack.
class GuidedPlaces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application keeps the guided places with the settings.")
    Q_PROPERTY(bool trainingPack READ trainingPack WRITE setTrainingPack NOTIFY changed)
    Q_PROPERTY(qint64 testIndex READ testIndex WRITE setTestIndex NOTIFY changed)
    Q_PROPERTY(qint64 trainingIndex READ trainingIndex WRITE setTrainingIndex NOTIFY changed)
public:
    static inline const QString trainingPackKey = QStringLiteral("guidedTrainingPack");
    static inline const QString testIndexKey = QStringLiteral("guidedBurmesePromptIndex");
    static inline const QString trainingIndexKey = QStringLiteral("trainingBurmesePromptIndex");

    explicit GuidedPlaces(Settings& settings, QObject* parent = nullptr);

    bool trainingPack() const { return m_settings.boolOr(trainingPackKey, true); }
    void setTrainingPack(bool training) { m_settings.setValue(trainingPackKey, training); }
    qint64 testIndex() const { return m_settings.integer(testIndexKey).value_or(0); }
    void setTestIndex(qint64 index) { m_settings.setValue(testIndexKey, index); }
    qint64 trainingIndex() const { return m_settings.integer(trainingIndexKey).value_or(0); }
    void setTrainingIndex(qint64 index) { m_settings.setValue(trainingIndexKey, index); }

signals:
    void changed();

private:
    Settings& m_settings;
};

} // namespace olvarin
