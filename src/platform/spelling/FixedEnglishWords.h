#pragma once

#include "EnglishWords.h"

#include <QSet>
#include <QStringList>

namespace olvarin {

// A fixed word list for tests: a text is known when every word in it is on
// the list, in any letter case.
class FixedEnglishWords final : public EnglishWords {
    Q_OBJECT
public:
    explicit FixedEnglishWords(const QStringList& words, QObject* parent = nullptr);

    bool isKnown(const QString& text) const override;

private:
    QSet<QString> m_words;
};

} // namespace olvarin
