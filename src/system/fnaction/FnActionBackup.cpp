/*
 * Turns the lease's journal into JSON and back; an absent preference is left out of the object
 * rather than written as a value, so that reading yields an absent one again.
 */
#include "FnActionBackup.h"

#include "core/Json.h"

#include <cmath>

namespace olvarin {

namespace {

// The range check keeps the cast within int: 2.0 gives 2, while 2.5, 3e9 and NaN (unequal even to
// itself) throw.
int wholeNumber(double number)
{
    if (number != std::trunc(number) || std::abs(number) > 1e9)
        throw JsonFormatError("the Fn journal holds a value that is not a whole number");
    return int(number);
}

} // namespace

QByteArray FnActionBackup::toJson() const
{
    JsonValue::Object object;
    if (preference)
        object.emplace_back(QStringLiteral("preference"), *preference);
    object.emplace_back(QStringLiteral("effective"), effective);
    return writeJson(JsonValue(std::move(object)));
}

FnActionBackup FnActionBackup::fromJson(const QByteArray& bytes)
{
    const QJsonObject object = json::asObject(json::parse(bytes));
    FnActionBackup backup;
    if (const auto preference = json::optionalNumber(object, QStringLiteral("preference")))
        backup.preference = wholeNumber(*preference);
    backup.effective = wholeNumber(json::requireNumber(object, QStringLiteral("effective")));
    return backup;
}

} // namespace olvarin
