/*
 * Converts the list of shared links to and from JSON, and keeps it bounded in memory. read() turns
 * every failure it catches into an empty list, so a damaged file never stops the caller, while
 * write() hands its failure back. remember() changes only the vector; the caller must pass it to
 * write() for the change to last.
 */
#include "SharingLedger.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Json.h"
#include "core/Uuid.h"

#include <QLoggingCategory>

namespace olvarin {

namespace {
// The threshold is critical, so the warnings in read() appear only when logging rules enable them.
Q_LOGGING_CATEGORY(lcLedger, "olvarin.sharing", QtCriticalMsg)
} // namespace

namespace sharingLedger {

QByteArray encode(const std::vector<SharedLink>& links)
{
    JsonValue::Array array;
    array.reserve(links.size());
    for (const SharedLink& link : links) {
        array.emplace_back(JsonValue::Object{
            {QStringLiteral("entry"), JsonValue::uuid(link.entry)},
            {QStringLiteral("recording"), link.recording},
        });
    }
    return writeJson(JsonValue(std::move(array)), {.pretty = false, .escapeSlashes = false});
}

std::optional<std::vector<SharedLink>> decode(const QByteArray& bytes)
{
    try {
        const QJsonArray array = json::asArray(json::parse(bytes));
        std::vector<SharedLink> links;
        links.reserve(size_t(array.size()));
        for (const QJsonValue& element : array) {
            const QJsonObject object = json::asObject(element);
            SharedLink link{json::requireUuid(object, QStringLiteral("entry")),
                            json::requireString(object, QStringLiteral("recording"))};
            // An invalid id costs only its own link, whereas a JsonFormatError from one element
            // discards the whole list.
            if (isRecordingId(link.recording))
                links.push_back(std::move(link));
        }
        return links;
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

std::vector<SharedLink> read(const QString& path)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = readBoundedFile(path, fileLimits::ledger);
    } catch (const FileReadError& failure) {
        qCWarning(lcLedger) << "ledger unreadable, read as empty:" << failure.what();
        return {};
    }
    if (!bytes)
        return {};
    std::optional<std::vector<SharedLink>> links = decode(*bytes);
    if (!links)
        qCWarning(lcLedger) << "ledger is no list of links, read as empty:" << path;
    return std::move(links).value_or(std::vector<SharedLink>{});
}

Result<void> write(const QString& path, const std::vector<SharedLink>& links)
{
    return writeFileAtomically(path, encode(links));
}

void remember(std::vector<SharedLink>& links, SharedLink link)
{
    // Removing the old link first moves a repeated entry to the newest end and keeps one link per
    // entry.
    std::erase_if(links, [&](const SharedLink& old) { return old.entry == link.entry; });
    links.push_back(std::move(link));
    // With 2001 links the range covers just the first, which is the oldest.
    if (links.size() > capacity)
        links.erase(links.begin(), links.end() - capacity);
}

} // namespace sharingLedger
} // namespace olvarin
