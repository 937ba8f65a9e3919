#pragma once

#include <QString>

namespace olvarin::directModel {

// The model the direct language-model mode requires, as the provider names it
// and as messages write it.
inline QString identifier()
{
    return QStringLiteral("qwen/qwen3.8-27b");
}
inline QString displayName()
{
    return QStringLiteral("Qwen3.8-27B");
}

} // namespace olvarin::directModel
