/*
 * Maps scenes and themes to text names and to each other through the integer values of the enums,
 * so the name tables, the enum order and the pairing of scenes with themes have to change
 * together. Only nextDitherTheme() touches stored state: it reads a counter from the settings and
 * writes back its successor.
 */
#include "DitherScene.h"

#include "core/Settings.h"

namespace olvarin {

namespace {

constexpr std::array<const char*, ditherSceneCount> sceneNames = {
    "obelisk", "downtown", "harp", "bridge", "net", "boats", "temple", "plain", "parasol", "parasols"};
constexpr std::array<const char*, ditherThemeCount> themeNames = {"yangon", "mandalay", "shan", "bagan",
                                                                  "pathein"};

// Compares exactly, case included, and takes the position of the match as the enum value; an
// unknown name gives nullopt.
template <typename Enum, size_t N>
std::optional<Enum> fromName(const std::array<const char*, N>& names, const QString& raw)
{
    for (size_t i = 0; i < N; ++i) {
        if (raw == QLatin1String(names[i]))
            return Enum(i);
    }
    return std::nullopt;
}

} // namespace

const std::array<DitherScene, ditherSceneCount>& allDitherScenes()
{
    static const auto all = [] {
        std::array<DitherScene, ditherSceneCount> scenes{};
        for (int i = 0; i < ditherSceneCount; ++i)
            scenes[size_t(i)] = DitherScene(i);
        return scenes;
    }();
    return all;
}

const std::array<DitherTheme, ditherThemeCount>& allDitherThemes()
{
    static const auto all = [] {
        std::array<DitherTheme, ditherThemeCount> themes{};
        for (int i = 0; i < ditherThemeCount; ++i)
            themes[size_t(i)] = DitherTheme(i);
        return themes;
    }();
    return all;
}

QString rawValue(DitherScene scene)
{
    return QString::fromLatin1(sceneNames[size_t(scene)]);
}

QString rawValue(DitherTheme theme)
{
    return QString::fromLatin1(themeNames[size_t(theme)]);
}

std::optional<DitherScene> ditherSceneFromRaw(const QString& raw)
{
    return fromName<DitherScene>(sceneNames, raw);
}

std::optional<DitherTheme> ditherThemeFromRaw(const QString& raw)
{
    return fromName<DitherTheme>(themeNames, raw);
}

DitherScene sidebarScene(DitherTheme theme)
{
    // Shan is 2, so its sidebar scene is 4, net, and its home scene is 5, boats.
    return DitherScene(2 * int(theme));
}

DitherScene homeScene(DitherTheme theme)
{
    return DitherScene(2 * int(theme) + 1);
}

DitherTheme nextDitherTheme(Settings& settings)
{
    const qint64 stored = settings.integer(QStringLiteral("artThemeIndex")).value_or(0);
    // The remainder keeps the sign of a negative number, hence the second step: a stored −1 gives
    // −1, then 4.
    const qint64 index = ((stored % ditherThemeCount) + ditherThemeCount) % ditherThemeCount;
    // May store 5, which the next call wraps to 0.
    settings.setValue(QStringLiteral("artThemeIndex"), index + 1);
    return DitherTheme(index);
}

} // namespace olvarin
