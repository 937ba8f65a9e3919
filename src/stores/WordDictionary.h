#pragma once

#include "DictionaryReplacer.h"
#include "DictionaryWord.h"
#include "EditLearner.h"

#include "core/Clock.h"

#include <QObject>
#include <optional>
#include <vector>

namespace olvarin {

class EnglishWords;

// The personal dictionary, persisted in "dictionary.json". New words go to
// the front; entries are never sorted. A dictionary file that cannot be read
// is never overwritten: the store keeps working in memory and shows a
// message until a retry reads the file. Confined to the main thread.
class WordDictionary : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY wordsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasLearned READ hasLearned NOTIFY learnedChanged)
    Q_PROPERTY(bool unreadableFile READ unreadableFile NOTIFY unreadableFileChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)
public:
    // The last word or heard form learned from an edit, for its announcement
    // and its undo.
    struct Learned {
        // Fresh for every learning event.
        QUuid id;
        QString word;
        std::optional<QString> heard;
        // The entry this learning created; absent when only a heard form was added.
        std::optional<QUuid> createdID;
        QUuid entryID;
        bool operator==(const Learned&) const = default;
    };

    static const QString loadFailedMessage;
    static const QString saveFailedMessage;
    // Longest word or heard form, in characters, after cleaning.
    static constexpr qsizetype maximumLength = 60;

    // appPaths::applicationFolder() + "/dictionary.json".
    static QString defaultFilePath();

    // Loads the file at once. englishWords is the default English-word test
    // of learn().
    WordDictionary(QString filePath, Clock& clock, const EnglishWords& englishWords,
                   QObject* parent = nullptr);

    const std::vector<DictionaryWord>& words() const { return m_words; }
    int count() const { return int(m_words.size()); }
    const QString& error() const { return m_error; }
    const std::optional<Learned>& learned() const { return m_learned; }
    bool hasLearned() const { return m_learned.has_value(); }
    bool unreadableFile() const { return m_unreadableFile; }
    const QString& filePath() const { return m_filePath; }

    // The replacer for the current words, compiled once per change of them.
    const DictionaryReplacer& replacer() const;

    // True when the list changed; false when the input was refused (empty
    // word, either text longer than 60 characters) or nothing changed.
    Q_INVOKABLE bool add(const QString& word, const QString& heardAs = QString());
    void remove(const QUuid& id);
    void removeHeard(const QString& heard, const QUuid& id);
    // Learns from the user's edit of a recognised text; the result is also
    // published in learned().
    std::optional<Learned> learn(const QString& recognized, const QString& corrected);
    std::optional<Learned> learn(const QString& recognized, const QString& corrected,
                                 const EditLearner::EnglishTest& isKnownEnglish);
    Q_INVOKABLE void undoLearned();
    // Forgets the announcement; the word stays learned.
    Q_INVOKABLE void dismissLearned() { setLearned(std::nullopt); }
    // After a file error: reads the file again while it is unreadable,
    // otherwise writes again.
    Q_INVOKABLE void retry();

    // NFC, white space runs made one space, no outer white space.
    static QString clean(const QString& text);
    // Equal apart from white space and letter case.
    static bool same(const QString& a, const QString& b);

signals:
    void wordsChanged();
    void errorChanged();
    void learnedChanged();
    void unreadableFileChanged();

private:
    void load();
    void save();
    void setWords(std::vector<DictionaryWord> words);
    void setError(const QString& error);
    void setUnreadableFile(bool unreadable);
    void setLearned(std::optional<Learned> learned);
    std::vector<DictionaryWord>::iterator findWord(const QString& cleanedWord);

    QString m_filePath;
    Clock& m_clock;
    const EnglishWords& m_englishWords;
    std::vector<DictionaryWord> m_words;
    QString m_error;
    std::optional<Learned> m_learned;
    bool m_unreadableFile = false;
    mutable std::optional<DictionaryReplacer> m_replacer;
};

} // namespace olvarin
