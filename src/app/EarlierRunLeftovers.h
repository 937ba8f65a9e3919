#pragma once

#include <QString>
#include <optional>

namespace olvarin {

// Removes what an earlier run that ended abruptly left behind: temporary
// files of writes it did not finish beside the stores and the settings, and
// recordings in the private temporary folder (when there is one). Only for
// the one running instance, before anything of this run writes.
void removeEarlierRunLeftovers(const std::optional<QString>& temporaryFolder);

} // namespace olvarin
