#pragma once

#include <QObject>
#include <QString>

namespace olvarin {

// Tells common English words from misspellings and names: the word list the
// edit learner asks whether a misheard form is ordinary English.
class EnglishWords : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when no word of the text is misspelt in English (a text without
    // words has none). Main thread only.
    virtual bool isKnown(const QString& text) const = 0;
};

} // namespace olvarin
