#pragma once

#include "WordGrid.h"

#include "pageshared/TextContainment.h"
#include "stores/DictionaryWord.h"

#include "stores/WordDictionary.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace olvarin::pages {

// What the Dictionary page shows and does: the search and origin filter
// over the store's words, and the add bar. The page's fields live here; the
// view draws them and moves the keyboard focus where this says.
class DictionaryPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        olvarin::WordDictionary* dictionary READ dictionary WRITE setDictionary NOTIFY dictionaryChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString word READ word WRITE setWord NOTIFY wordChanged)
    Q_PROPERTY(QString heard READ heard WRITE setHeard NOTIFY heardChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY wordChanged)
    // The store holds at least one word.
    Q_PROPERTY(bool hasWords READ hasWords NOTIFY shownChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownChanged)
    // The shown words in rows of `grid.columns` cards.
    Q_PROPERTY(olvarin::pages::WordGrid* grid READ grid CONSTANT)
public:
    enum class Filter { all, autoAdded, manual };
    Q_ENUM(Filter)
    enum class Field { none, search, word, heard };
    Q_ENUM(Field)

    explicit DictionaryPage(QObject* parent = nullptr);

    WordDictionary* dictionary() const { return m_dictionary; }
    void setDictionary(WordDictionary* dictionary);
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    QString word() const { return m_word; }
    void setWord(const QString& word);
    QString heard() const { return m_heard; }
    void setHeard(const QString& heard);

    bool canAdd() const;
    bool hasWords() const;
    const std::vector<DictionaryWord>& shown() const { return m_shown; }
    int shownCount() const { return int(m_shown.size()); }
    WordGrid* grid() { return &m_grid; }

    // Adds the add bar's word with its heard form; true when the word is now
    // in the dictionary (added, or already there), and the fields are then
    // cleared. A refusal keeps everything as it was.
    Q_INVOKABLE bool add();
    // Return in a field of the add bar; gives the field that should take the
    // keyboard focus, none to leave it.
    Q_INVOKABLE olvarin::pages::DictionaryPage::Field submit(olvarin::pages::DictionaryPage::Field field);
    // Whether the word is shown now, and whether it came into view with the
    // last change of the shown words (the words shown when the page first
    // read its store do not count as arrivals), so its card enters with a
    // transition rather than just being there.
    Q_INVOKABLE bool isShown(const QString& id) const;
    Q_INVOKABLE bool arrived(const QString& id) const;
    // The remove actions of the cards.
    Q_INVOKABLE void removeWord(const QString& id);
    Q_INVOKABLE void removeHeard(const QString& heard, const QString& id);

signals:
    void dictionaryChanged();
    void queryChanged();
    void filterChanged();
    void wordChanged();
    void heardChanged();
    // Just before the shown words change, while every card still stands
    // where it stood.
    void shownChanging();
    void shownChanged();

private:
    bool passesFilter(const DictionaryWord& entry) const;
    bool matches(size_t index, const TextContainment& search);
    bool alreadyThere() const;
    void storeChanged();
    void refresh();

    QPointer<WordDictionary> m_dictionary;
    QString m_query;
    Filter m_filter = Filter::all;
    QString m_word;
    QString m_heard;
    std::vector<DictionaryWord> m_shown;
    QSet<QUuid> m_arrived;
    bool m_listed = false;
    // The store's words and heard forms folded for the search, made at the
    // first search after each change of the words, so that a keystroke
    // folds only the query.
    struct Folded {
        QString word;
        QStringList heardAs;
    };
    std::vector<Folded> m_folded;
    WordGrid m_grid;
};

} // namespace olvarin::pages
