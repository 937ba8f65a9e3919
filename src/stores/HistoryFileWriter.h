#pragma once

#include "TranscriptEntry.h"

#include <QByteArray>
#include <vector>

namespace olvarin {

// The bytes of "history.json" holding the entries, as
// encodeVersionedArchive() would write them, streamed: the JsonValue tree of
// a large history costs more than writing it. Gives the processor up every
// few entries to any thread waiting for it. Throws JsonFormatError.
QByteArray encodeHistoryFile(const std::vector<TranscriptEntry>& entries);

} // namespace olvarin
