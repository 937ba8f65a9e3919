#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace olvarin {

// Draws the four application icons the user can choose between: a tile of
// rounded-square shape carrying the feather, the Myanmar initial, the Latin
// initial, or a festival-of-lights lantern.
class ApplicationIconArt {
public:
    enum class Style { voiceFeather, burmese, english, tazaungdaing };

    // "voiceFeather", "burmese", "english", "tazaungdaing".
    static QStringList names();
    static std::optional<Style> styleFromName(const QString& name);
    // The image file's base name, e.g. "OlvarinVoiceFeather".
    static QString resourceName(Style style);
    // The pixel sizes shipped for each icon.
    static QList<int> sizes();

    static QImage render(Style style, int pixelSize);
};

} // namespace olvarin
