/*
 * Checks the words of a text one by one against a Hunspell dictionary and stops at the first
 * misspelling. Both public questions go through checker(), so they share one load attempt and its
 * result.
 */
#include "HunspellEnglishWords.h"

#include "core/Text.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <hunspell/hunspell.hxx>

namespace olvarin {

// With the threshold at critical, the missing-dictionary warning shows only when logging rules
// enable it.
Q_LOGGING_CATEGORY(lcSpelling, "olvarin.platform.spelling", QtCriticalMsg)

HunspellEnglishWords::HunspellEnglishWords(QString affixPath, QString dictionaryPath, QObject* parent)
    : EnglishWords(parent), m_affixPath(std::move(affixPath)), m_dictionaryPath(std::move(dictionaryPath))
{
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only forward-declares it.
HunspellEnglishWords::~HunspellEnglishWords() = default;

Hunspell* HunspellEnglishWords::checker() const
{
    if (!m_loaded) {
        // Set before the files are looked for, so a failed attempt is not repeated and files
        // installed later go unnoticed by this object.
        m_loaded = true;
        if (QFileInfo(m_affixPath).isFile() && QFileInfo(m_dictionaryPath).isFile()) {
            m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(m_affixPath).constData(),
                                                    QFile::encodeName(m_dictionaryPath).constData());
        } else {
            qCWarning(lcSpelling) << "English dictionary not found:" << m_dictionaryPath;
        }
    }
    return m_hunspell.get();
}

bool HunspellEnglishWords::isAvailable() const
{
    return checker() != nullptr;
}

bool HunspellEnglishWords::isKnown(const QString& text) const
{
    Hunspell* hunspell = checker();
    if (!hunspell)
        return true;
    for (const text::Range& word : text::words(text)) {
        if (!hunspell->spell(text.mid(word.start, word.length).toStdString()))
            return false;
    }
    return true;
}

} // namespace olvarin
