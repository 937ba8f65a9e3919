#pragma once

#include <QString>
#include <array>
#include <optional>

namespace olvarin {

class Settings;

// The ten dither pictures, in their fixed order: scene 2i is the sidebar
// picture of theme i, scene 2i + 1 its home-page picture.
enum class DitherScene { obelisk, downtown, harp, bridge, net, boats, temple, plain, parasol, parasols };
inline constexpr int ditherSceneCount = 10;

// Five art themes, each a pair of scenes.
enum class DitherTheme { yangon, mandalay, shan, bagan, pathein };
inline constexpr int ditherThemeCount = 5;

const std::array<DitherScene, ditherSceneCount>& allDitherScenes();
const std::array<DitherTheme, ditherThemeCount>& allDitherThemes();

QString rawValue(DitherScene scene);
QString rawValue(DitherTheme theme);
std::optional<DitherScene> ditherSceneFromRaw(const QString& raw);
std::optional<DitherTheme> ditherThemeFromRaw(const QString& raw);

DitherScene sidebarScene(DitherTheme theme);
DitherScene homeScene(DitherTheme theme);

// The theme of this window: the one after the theme shown last, read from
// and advanced in "artThemeIndex" so that successive launches take the five
// themes in turn.
DitherTheme nextDitherTheme(Settings& settings);

} // namespace olvarin
