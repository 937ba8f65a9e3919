#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace olvarin {

// The closed set of interface icons, in their fixed order.
enum class Hugeicon {
    history,
    book,
    tests,
    settings,
    mic,
    micOff,
    stop,
    close,
    copy,
    check,
    checkCircle,
    search,
    more,
    edit,
    trash,
    undo,
    eye,
    eyeOff,
    alert,
    alertCircle,
    info,
    keyboard,
    command,
    folder,
    chevronRight,
    chevronLeft,
    chevronDown,
    chevronUp,
    arrowRight,
    play,
    pause,
    accessibility,
    refresh,
    loading,
    quill,
    shield,
    chip,
    drive,
    save,
    compare,
    cloud,
    lock,
    language,
    timer,
    note,
    speechToText,
    voice,
    wave,
    record,
    external,
    laptop,
    textFont,
    tap,
    plus,
    minus,
    translate,
    text,
    wifiOff,
    textCheck,
    home,
    fire,
    calendar,
    moon,
    sun,
    computerPhoneSync,
    volume,
    volumeOff,
};

inline constexpr int hugeiconCount = int(Hugeicon::volumeOff) + 1;

// Every icon in declaration order.
const std::array<Hugeicon, hugeiconCount>& allHugeicons();

// The case name, e.g. "chevronRight".
QString rawValue(Hugeicon icon);
// The icon whose name equals the text exactly (case-sensitive).
std::optional<Hugeicon> hugeiconFromRaw(const QString& raw);

// The icon's drawing: one to eight strings of path data in the 24-unit box
// (see HugeiconShape for the format).
const QStringList& hugeiconData(Hugeicon icon);

} // namespace olvarin
