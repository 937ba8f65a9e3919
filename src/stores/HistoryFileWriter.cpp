#include "HistoryFileWriter.h"

#include "StoreFile.h"
#include "VersionedArchive.h"

#include <QThread>

namespace olvarin {

namespace {
// About 0.15 ms of encoding: a yield costs a system call, well under 1% of it.
constexpr size_t entriesBetweenYields = 64;
} // namespace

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
        // The encoding runs on the writer's thread for a few hundred ms with
        // a long history, and a scheduler may wake the main thread on the
        // processor the writer holds rather than on an idle one: without a
        // yield the main thread waits out the writer's time slice, several
        // ms.
        if (i % entriesBetweenYields == entriesBetweenYields - 1)
            QThread::yieldCurrentThread();
        appendJson(out, entries[i]);
    }
    out += "]}";
    return out;
}

} // namespace olvarin
