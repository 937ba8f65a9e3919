/*
 * Keeps the word list in memory and mirrors it to a JSON file. Editing methods copy m_words,
 * change the copy and hand it to setWords(), which drops the compiled replacer and signals, and
 * then call save(). learn() turns an edit of recognised text into an add() and records in
 * m_learned what undoLearned() has to take back. load() and save() share m_unreadableFile: while
 * it is set save() writes nothing, and retry() reads the file before anything is written.
 */
#include "WordDictionary.h"
#include "stores/VersionedArchive.h"

#include "StoreFile.h"
#include "StoresLog.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Text.h"
#include "core/Uuid.h"
#include "platform/spelling/EnglishWords.h"

#include <QSet>
#include <algorithm>

namespace olvarin {

const QString WordDictionary::loadFailedMessage =
    QStringLiteral("Your dictionary couldn\u2019t be opened. New words will work in this session. Retry to "
                   "load and save them.");
const QString WordDictionary::saveFailedMessage = QStringLiteral(
    "Dictionary changes couldn\u2019t be saved. They still work in this session. Retry before quitting.");

namespace {

std::vector<DictionaryWord> decodeArchive(QByteArray bytes)
{
    return decodeVersionedArchive<DictionaryWord>(
        std::move(bytes), QStringLiteral("words"),
        [](const QJsonValue& value) { return dictionaryWordFromJson(value); });
}

QByteArray encodeArchive(const std::vector<DictionaryWord>& words)
{
    return encodeVersionedArchive(words, QStringLiteral("words"),
                                  [](const DictionaryWord& item) { return toJson(item); });
}

// Forty emoji of two code units each are 80 units but 40 characters, so they pass on the second
// test.
bool withinLengthLimit(const QString& text)
{
    // A text of at most that many code units cannot hold more characters.
    return text.size() <= WordDictionary::maximumLength ||
           text::graphemeCount(text) <= WordDictionary::maximumLength;
}

// Leaves out every word and heard form that adding could never have stored;
// how many were left out. A form of thousands of characters would make
// every replacement crawl.
qsizetype keepWithinLengthLimit(std::vector<DictionaryWord>& words)
{
    qsizetype skipped = 0;
    std::erase_if(words, [&](DictionaryWord& entry) {
        // An overlong word takes its heard forms with it and counts once, whatever their number.
        if (!withinLengthLimit(entry.word)) {
            ++skipped;
            return true;
        }
        skipped += entry.heardAs.removeIf([](const QString& form) { return !withinLengthLimit(form); });
        return false;
    });
    return skipped;
}

// Drops each grapheme that begins with white space, along with any marks attached to it, so that
// same() can ignore spacing.
QString withoutWhiteSpace(const QString& text)
{
    QString kept;
    for (const QString& character : text::graphemes(text)) {
        if (!text::isWhiteSpace(text::firstCodePoint(character)))
            kept += character;
    }
    return kept;
}

} // namespace

QString WordDictionary::defaultFilePath()
{
    return appPaths::applicationFolder() + QStringLiteral("/dictionary.json");
}

WordDictionary::WordDictionary(QString filePath, Clock& clock, const EnglishWords& englishWords,
                               QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_clock(clock), m_englishWords(englishWords)
{
    load();
}

const DictionaryReplacer& WordDictionary::replacer() const
{
    // Built on first use after a change. setWords() destroys it, so the returned reference must
    // not be kept across a change of the words.
    if (!m_replacer)
        m_replacer.emplace(m_words);
    return *m_replacer;
}

QString WordDictionary::clean(const QString& text)
{
    QStringList pieces;
    QString current;
    // Normalised first, then read as whole code points so that surrogate pairs are not split. A
    // piece ends at each space or line break and empty pieces are not kept: " New  York " gives
    // "New York", and text of spaces alone gives an empty string.
    for (const char32_t c : text::nfc(text).toUcs4()) {
        if (text::isSpaceOrLineBreak(c)) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current += QString::fromUcs4(&c, 1);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces.join(u' ');
}

bool WordDictionary::same(const QString& a, const QString& b)
{
    // Normalised last, because folding can leave sequences that are no longer in NFC. "New York"
    // and "newyork" compare equal.
    return text::nfc(text::foldCase(withoutWhiteSpace(a))) == text::nfc(text::foldCase(withoutWhiteSpace(b)));
}

std::vector<DictionaryWord>::iterator WordDictionary::findWord(const QString& cleanedWord)
{
    // Letter case and inner spacing count here, unlike in same(), so "Qt" and "QT" can be separate
    // entries. The iterator points into m_words and is invalid once setWords() replaces the list.
    return std::find_if(m_words.begin(), m_words.end(), [&](const DictionaryWord& entry) {
        return text::canonicallyEqual(entry.word, cleanedWord);
    });
}

bool WordDictionary::add(const QString& word, const QString& heardAs)
{
    const QString w = clean(word);
    const QString h = clean(heardAs);
    if (w.isEmpty() || text::graphemeCount(w) > maximumLength || text::graphemeCount(h) > maximumLength)
        return false;
    QStringList heard;
    // A form that differs from the word only in case or spacing is dropped: "qt" heard for "Qt"
    // adds no form.
    if (!h.isEmpty() && !same(h, w))
        heard.append(h);

    std::vector<DictionaryWord> words = m_words;
    const auto existing = findWord(w);
    if (existing != m_words.end()) {
        DictionaryWord& entry = words[size_t(existing - m_words.begin())];
        for (const QString& form : heard) {
            const bool known = std::any_of(entry.heardAs.begin(), entry.heardAs.end(),
                                           [&](const QString& present) { return same(present, form); });
            if (!known)
                entry.heardAs.append(form);
        }
        // Adding a known word with no new form changes nothing, so nothing is written.
        if (words == m_words)
            return false;
    } else {
        words.insert(words.begin(),
                     DictionaryWord{newUuid(), w, heard, ReferenceDate::fromDateTime(m_clock.now()), false});
    }
    setWords(std::move(words));
    save();
    return true;
}

void WordDictionary::remove(const QUuid& id)
{
    std::vector<DictionaryWord> words = m_words;
    std::erase_if(words, [&](const DictionaryWord& entry) { return entry.id == id; });
    setWords(std::move(words));
    save();
}

void WordDictionary::removeHeard(const QString& heard, const QUuid& id)
{
    const auto it =
        std::find_if(m_words.begin(), m_words.end(), [&](const auto& entry) { return entry.id == id; });
    if (it == m_words.end())
        return;
    std::vector<DictionaryWord> words = m_words;
    // Canonical equality, not same(): a form that differs in case stays.
    words[size_t(it - m_words.begin())].heardAs.removeIf(
        [&](const QString& form) { return text::canonicallyEqual(form, heard); });
    setWords(std::move(words));
    save();
}

std::optional<WordDictionary::Learned> WordDictionary::learn(const QString& recognized,
                                                             const QString& corrected)
{
    return learn(recognized, corrected, [this](const QString& text) { return m_englishWords.isKnown(text); });
}

std::optional<WordDictionary::Learned> WordDictionary::learn(const QString& recognized,
                                                             const QString& corrected,
                                                             const EditLearner::EnglishTest& isKnownEnglish)
{
    const auto correction = EditLearner::correction(recognized, corrected, isKnownEnglish);
    if (!correction)
        return std::nullopt;
    const QString w = clean(correction->word);
    const auto existing = findWord(w);
    // Taken before add(), which inserts the word and invalidates the iterator.
    const bool isNew = existing == m_words.end();
    if (!isNew) {
        if (!correction->heard)
            return std::nullopt;
        const bool known = std::any_of(existing->heardAs.begin(), existing->heardAs.end(),
                                       [&](const QString& form) { return same(form, *correction->heard); });
        if (known)
            return std::nullopt;
    }
    if (!add(correction->word, correction->heard.value_or(QString())))
        return std::nullopt;

    // add() replaced m_words, so the entry is looked up again.
    const auto entry = findWord(w);
    std::optional<QUuid> createdID;
    if (isNew) {
        std::vector<DictionaryWord> words = m_words;
        words[size_t(entry - m_words.begin())].autoAdded = true;
        // Read before setWords() below invalidates the iterator.
        createdID = entry->id;
        setWords(std::move(words));
        save();
    }
    const QUuid entryID = findWord(w)->id;
    Learned learned{newUuid(), correction->word, correction->heard, createdID, entryID};
    setLearned(learned);
    return learned;
}

void WordDictionary::undoLearned()
{
    if (!m_learned)
        return;
    // Removing a created entry also removes the forms it has gained since. Otherwise only the
    // learned form goes and the entry stays.
    if (m_learned->createdID)
        remove(*m_learned->createdID);
    else if (m_learned->heard)
        // add() stored the form cleaned, so that is the form to take back.
        removeHeard(clean(*m_learned->heard), m_learned->entryID);
    setLearned(std::nullopt);
}

void WordDictionary::retry()
{
    if (m_unreadableFile)
        load();
    else
        save();
}

void WordDictionary::load()
{
    bool fileExists = false;
    std::vector<DictionaryWord> stored;
    try {
        std::optional<QByteArray> bytes = readStoreFile(m_filePath, fileLimits::dictionary);
        // A missing file gives no bytes and is not an error: the words in memory stay and the
        // store becomes writable.
        fileExists = bytes.has_value();
        if (bytes)
            stored = decodeArchive(std::move(*bytes));
        if (const qsizetype skipped = keepWithinLengthLimit(stored))
            qCWarning(lcStores) << "dictionary file: left out" << skipped
                                << "words and heard forms longer than" << maximumLength << "characters";
    } catch (const std::exception& failure) {
        qCWarning(lcStores) << "dictionary file unreadable:" << m_filePath << failure.what();
        // m_words is left as it was, and the flag keeps save() from replacing the file.
        setUnreadableFile(true);
        setError(loadFailedMessage);
        return;
    }

    if (fileExists) {
        // Words added while the file could not be read come first; the file
        // wins for an entry that is in both.
        QSet<QUuid> storedIds;
        for (const DictionaryWord& entry : stored)
            storedIds.insert(entry.id);
        std::vector<DictionaryWord> merged;
        for (const DictionaryWord& entry : m_words) {
            // With C and A in memory and A and B in the file, the result is C, A, B, with A as the
            // file has it.
            if (!storedIds.contains(entry.id))
                merged.push_back(entry);
        }
        merged.insert(merged.end(), stored.begin(), stored.end());
        setWords(std::move(merged));
    }

    const bool wasUnreadable = m_unreadableFile;
    setUnreadableFile(false);
    setError(QString());
    // Writes out the words added in the meantime. The flag must already be cleared, or save()
    // would return at once; a failed write sets the error again.
    if (wasUnreadable)
        save();
}

void WordDictionary::save()
{
    if (m_unreadableFile)
        return;
    Result<void> saved;
    try {
        saved = writeFileAtomically(m_filePath, encodeArchive(m_words));
    } catch (const JsonFormatError& encoding) {
        // An encoding failure takes the same path as a failed write, so callers get no exception
        // from it.
        saved = Failure{QString::fromUtf8(encoding.what())};
    }
    if (!saved) {
        qCWarning(lcStores) << "dictionary not saved:" << saved.error();
        setError(saveFailedMessage);
        return;
    }
    setError(QString());
}

void WordDictionary::setWords(std::vector<DictionaryWord> words)
{
    if (words == m_words)
        return;
    m_words = std::move(words);
    // Reset before the signal, so a slot that calls replacer() gets one built from the new words.
    m_replacer.reset();
    emit wordsChanged();
}

void WordDictionary::setError(const QString& error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void WordDictionary::setUnreadableFile(bool unreadable)
{
    if (unreadable == m_unreadableFile)
        return;
    m_unreadableFile = unreadable;
    emit unreadableFileChanged();
}

void WordDictionary::setLearned(std::optional<Learned> learned)
{
    // Compared before the move. Each learning has a fresh id, so learning the same thing twice
    // still signals.
    const bool changed = learned != m_learned;
    m_learned = std::move(learned);
    if (changed)
        emit learnedChanged();
}

} // namespace olvarin
