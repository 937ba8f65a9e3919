#pragma once

#include "core/Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <utility>
#include <vector>

namespace olvarin {

// The stores' file layout: {"version": 1, "<listKey>": [items...]}.
constexpr int archiveVersion = 1;

// Takes the bytes so they are released as soon as they are parsed. Throws
// JsonFormatError when the file is not such an archive.
template <typename Item, typename FromJson>
std::vector<Item> decodeVersionedArchive(QByteArray bytes, const QString& listKey, FromJson fromJson)
{
    const QJsonObject archive = json::asObject(json::parse(std::exchange(bytes, {})));
    const double version = json::requireNumber(archive, QStringLiteral("version"));
    const QJsonArray list = json::requireArray(archive, listKey);
    if (version != archiveVersion)
        throw JsonFormatError("unsupported version");
    std::vector<Item> items;
    items.reserve(size_t(list.size()));
    for (const QJsonValue& value : list)
        items.push_back(fromJson(value));
    return items;
}

template <typename Item, typename ToJson>
QByteArray encodeVersionedArchive(const std::vector<Item>& items, const QString& listKey, ToJson toJson)
{
    JsonValue::Array list;
    list.reserve(items.size());
    for (const Item& item : items)
        list.push_back(toJson(item));
    return writeJson(JsonValue::Object{
        {QStringLiteral("version"), archiveVersion},
        {listKey, std::move(list)},
    });
}

} // namespace olvarin
