#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace olvarin {

// Identifiers as the stored formats write them: 36 upper-case characters,
// no braces.
QString uuidText(const QUuid& id);

// Strict parse of the canonical 8-4-4-4-12 hexadecimal form (either case);
// braces, missing dashes or any other text give nullopt.
std::optional<QUuid> parseUuid(const QString& text);

QUuid newUuid();

} // namespace olvarin
