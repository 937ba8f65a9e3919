#include "HistoryFileWriter.h"

#include "StoreFile.h"
#include "VersionedArchive.h"

namespace olvarin {

QByteArray encodeHistoryFile(const std::vector<TranscriptEntry>& entries)
{
    // An original, mostly the text with a few words changed, is taken to be as long as the text.
    qsizetype expected = 32;
    for (const TranscriptEntry& entry : entries)
        expected += 128 + 2 * entry.textView().size() * (entry.hasOriginalText() ? 2 : 1);
    QByteArray out = storeFileBuffer(expected);
    out += "{\"version\":" + QByteArray::number(archiveVersion) + ",\"entries\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJson(out, entries[i]);
    }
    out += "]}";
    return out;
}

} // namespace olvarin
