#pragma once

#include <QTranslator>

namespace olvarin {

class Localization;

// Answers Qt's translation look-ups (qsTr in QML, QCoreApplication::translate)
// from the interface-language table, whatever the context. Install it on the
// application and call QQmlEngine::retranslate() when the language changes.
class LocalizationTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit LocalizationTranslator(const Localization& localization, QObject* parent = nullptr);

    // An empty answer for a text the table leaves unchanged, so that Qt falls
    // back to the source text (or to another installed translator).
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    const Localization& m_localization;
};

} // namespace olvarin
