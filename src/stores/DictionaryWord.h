#pragma once

#include "core/Json.h"
#include "core/ReferenceDate.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace olvarin {

// One entry of the personal dictionary: the correct word and the forms the
// speech engine was heard to produce for it.
struct DictionaryWord {
    QUuid id;
    QString word;
    QStringList heardAs;
    ReferenceDate addedAt;
    // Learned from an edit rather than added by hand.
    bool autoAdded = false;

    // All five fields equal; texts compare as canonically equivalent.
    friend bool operator==(const DictionaryWord& a, const DictionaryWord& b);
};

// The word object of "dictionary.json", members in the stored order.
JsonValue toJson(const DictionaryWord& word);
// Throws JsonFormatError for a missing required member, a wrong type or a
// bad id. An absent or null "autoAdded" reads as false.
DictionaryWord dictionaryWordFromJson(const QJsonValue& value);

} // namespace olvarin
