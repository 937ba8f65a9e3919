#pragma once

#include "EnglishWords.h"

#include <memory>

class Hunspell;

namespace olvarin {

// English words from a Hunspell dictionary (Debian's hunspell-en-us by
// default). The dictionary is read on the first question. Without it every
// text counts as known, so no ordinary word is ever taken for a misheard form.
class HunspellEnglishWords final : public EnglishWords {
    Q_OBJECT
public:
    explicit HunspellEnglishWords(QString affixPath = QStringLiteral("/usr/share/hunspell/en_US.aff"),
                                  QString dictionaryPath = QStringLiteral("/usr/share/hunspell/en_US.dic"),
                                  QObject* parent = nullptr);
    ~HunspellEnglishWords() override;

    bool isKnown(const QString& text) const override;
    // False when the dictionary files could not be read.
    bool isAvailable() const;

private:
    Hunspell* checker() const;

    QString m_affixPath;
    QString m_dictionaryPath;
    mutable std::unique_ptr<Hunspell> m_hunspell;
    mutable bool m_loaded = false;
};

} // namespace olvarin
