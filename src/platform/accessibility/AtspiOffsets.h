#pragma once

#include <QString>

namespace olvarin::atspi {

// The accessibility bus counts text offsets in characters (code points);
// QString counts UTF-16 units. Offsets past the end are clamped to it.
qint64 utf16Offset(const QString& text, qint64 characterOffset);

} // namespace olvarin::atspi
