/*
 * Turns icons into their names and names back into icons, both from one table indexed by the
 * enum's value. The list of icons and the lookup by name are each built on first use and kept.
 */
#include "Hugeicon.h"

#include <QHash>

namespace olvarin {

namespace {

// The order must match the enum's: the first name belongs to the icon with value 0, and a name out
// of place would label the wrong icon.
constexpr std::array<const char*, hugeiconCount> names = {
    "history",      "book",          "tests",     "settings",   "mic",
    "micOff",       "stop",          "close",     "copy",       "check",
    "checkCircle",  "search",        "more",      "edit",       "trash",
    "undo",         "eye",           "eyeOff",    "alert",      "alertCircle",
    "info",         "keyboard",      "command",   "folder",     "chevronRight",
    "chevronLeft",  "chevronDown",   "chevronUp", "arrowRight", "play",
    "pause",        "accessibility", "refresh",   "loading",    "quill",
    "shield",       "chip",          "drive",     "save",       "compare",
    "cloud",        "lock",          "language",  "timer",      "note",
    "speechToText", "voice",         "wave",      "record",     "external",
    "laptop",       "textFont",      "tap",       "plus",       "minus",
    "translate",    "text",          "wifiOff",   "textCheck",  "home",
    "fire",         "calendar",      "moon",      "sun",        "computerPhoneSync",
    "volume",       "volumeOff",
};

} // namespace

const std::array<Hugeicon, hugeiconCount>& allHugeicons()
{
    static const auto all = [] {
        std::array<Hugeicon, hugeiconCount> icons{};
        // Casting the index relies on the enum's values running from 0 without gaps.
        for (int i = 0; i < hugeiconCount; ++i)
            icons[size_t(i)] = Hugeicon(i);
        return icons;
    }();
    return all;
}

QString rawValue(Hugeicon icon)
{
    // The index is not checked, so the icon must be one of the enum's values.
    return QString::fromLatin1(names[size_t(icon)]);
}

std::optional<Hugeicon> hugeiconFromRaw(const QString& raw)
{
    static const auto byName = [] {
        QHash<QString, Hugeicon> map;
        for (Hugeicon icon : allHugeicons())
            map.insert(rawValue(icon), icon);
        return map;
    }();
    // The match is exact, capitals included: "micOff" is found, "micoff" gives nullopt.
    const auto found = byName.constFind(raw);
    if (found == byName.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace olvarin
