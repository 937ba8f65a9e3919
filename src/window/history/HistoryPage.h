#pragma once

#include "HistoryFeed.h"

#include "core/Clock.h"
#include "platform/clipboard/Clipboard.h"
#include "session/Dictation.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace olvarin {

class Clipboard;
namespace pages {
class InterfaceFormats;
}

// Everything the History page remembers while it is mounted — the search,
// the expanded, compared and edited entry, the copy feedback, the arrival
// highlight — and the page's actions on the session and its stores. The
// view only draws this state and calls these operations. Ids reach QML as
// text without braces; an empty text is no entry. Main thread.
class HistoryPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::Dictation* model READ model WRITE setModel NOTIFY inputsChanged)
    Q_PROPERTY(olvarin::TranscriptHistory* history READ history WRITE setHistory NOTIFY inputsChanged)
    Q_PROPERTY(olvarin::WordDictionary* dictionary READ dictionary WRITE setDictionary NOTIFY inputsChanged)
    Q_PROPERTY(olvarin::HistoryFeed* feed READ feed NOTIFY feedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY queryChanged)
    Q_PROPERTY(QString expandedId READ expandedId NOTIFY expandedIdChanged)
    Q_PROPERTY(QString originalId READ originalId NOTIFY originalIdChanged)
    Q_PROPERTY(QString editingId READ editingId NOTIFY editingIdChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged)
    Q_PROPERTY(QString copiedId READ copiedId NOTIFY copiedIdChanged)
    Q_PROPERTY(QString copyError READ copyError NOTIFY copyErrorChanged)
    Q_PROPERTY(QString arrivedId READ arrivedId NOTIFY arrivedIdChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(EmptyState emptyState READ emptyState NOTIFY emptyStateChanged)
    Q_PROPERTY(bool hasLearned READ hasLearned NOTIFY learnedChanged)
    Q_PROPERTY(QString learnedId READ learnedId NOTIFY learnedChanged)
    Q_PROPERTY(QString learnedText READ learnedText NOTIFY learnedChanged)
    Q_PROPERTY(QString deletedId READ deletedId NOTIFY deletedChanged)
    // Moves at each local midnight: day names are read again.
    Q_PROPERTY(int dayStamp READ dayStamp NOTIFY dayStampChanged)
public:
    enum class EmptyState { none, noDictations, noMatches };
    Q_ENUM(EmptyState)

    // How long the copy button shows its check mark.
    static constexpr std::chrono::milliseconds copiedLength{2000};
    // How long the arrival highlight stays before it fades.
    static constexpr std::chrono::milliseconds arrivalHold{1400};

    // What the page works on. The QML element builds it from the session
    // controller; tests give fakes.
    struct Session {
        TranscriptHistory& history;
        WordDictionary* dictionary = nullptr;
        Clipboard& clipboard;
        Clock& clock;
        pages::InterfaceFormats* formats = nullptr;
        // The session's verbs on the history: the entry as the page holds it.
        std::function<void(const TranscriptEntry& entry, const QString& text, bool learn)> update;
        std::function<void(const TranscriptEntry& entry)> remove;
        std::function<void()> undoDelete;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit HistoryPage(QObject* parent = nullptr);
    ~HistoryPage() override;

    // Starts the page on a session (once).
    void attach(Session session);

    Dictation* model() const { return m_model; }
    void setModel(Dictation* model);
    TranscriptHistory* history() const { return m_historyInput; }
    void setHistory(TranscriptHistory* history);
    WordDictionary* dictionary() const { return m_dictionaryInput; }
    void setDictionary(WordDictionary* dictionary);
    HistoryFeed* feed() const { return m_feed.get(); }

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool searching() const;
    QString expandedId() const { return text(m_expandedID); }
    QString originalId() const { return text(m_originalID); }
    QString editingId() const { return text(m_editingID); }
    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool canSave() const;
    QString copiedId() const { return text(m_copiedID); }
    const QString& copyError() const { return m_copyError; }
    QString arrivedId() const { return text(m_arrivedID); }
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    EmptyState emptyState() const;
    bool hasLearned() const;
    QString learnedId() const;
    QString learnedText() const;
    QString deletedId() const;
    int dayStamp() const { return m_dayStamp; }

    const std::optional<QUuid>& expandedID() const { return m_expandedID; }
    const std::optional<QUuid>& originalID() const { return m_originalID; }
    const std::optional<QUuid>& editingID() const { return m_editingID; }
    const std::optional<QUuid>& copiedID() const { return m_copiedID; }
    const std::optional<QUuid>& arrivedID() const { return m_arrivedID; }

    // Reactions to the session controller.
    // The window changed page; shown tells whether History is now shown.
    void pageChanged(bool shown);
    // The Search History command: the field takes focus on the next turn.
    void searchRequested();
    // The latest dictation changed to this entry (or to none).
    void latestEntryChanged(const std::optional<QUuid>& id);

    // The row operations; id is an entry's id as QML holds it.
    Q_INVOKABLE void clearSearch() { setQuery(QString()); }
    Q_INVOKABLE void toggleExpanded(const QString& id);
    // Copy button: the check mark for 2 s, or the failure notice.
    Q_INVOKABLE void copy(const QString& id);
    // One of the menus' actions: "copyText" (context menu), "edit",
    // "toggleOriginal", "copyOriginal", "restoreOriginal", "remove".
    Q_INVOKABLE void perform(const QString& action, const QString& id);
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void save(const QString& id);
    Q_INVOKABLE void hideOriginal();
    // True once after "Edit": the editor then made takes the keyboard focus.
    // An editor made again later (scrolled back into view, rebuilt by the
    // list) leaves the focus where the user put it.
    Q_INVOKABLE bool takeEditorFocus();
    // The menu items above the separator and Delete, in order; each a map of
    // action, title (English) and enabled. withCopy adds the context menu's
    // "Copy" first.
    Q_INVOKABLE QVariantList menuItems(const QString& id, bool withCopy) const;

    // The notices.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void undoDelete();
    Q_INVOKABLE void dismissDeleted();
    Q_INVOKABLE void undoLearned();
    Q_INVOKABLE void dismissLearned();

    // Texts of a row, in the interface locale.
    // The time's tooltip: full date, medium time and the duration.
    Q_INVOKABLE QString detail(const QString& id) const;
    Q_INVOKABLE QString moreLabel(const QString& id) const;
    // "Today", "Yesterday" or the weekday's name of a day's first moment.
    Q_INVOKABLE QString dayTitle(const QDateTime& day) const;
    // The same and the date ("Mar 14, 2026") of a feed section ("yyyy-MM-dd").
    Q_INVOKABLE QString sectionTitle(const QString& isoDay) const;
    Q_INVOKABLE QString sectionDate(const QString& isoDay) const;

    // A duration as whole seconds for the tooltip: rounded half away from
    // zero, at least 1; none when absent, not finite or beyond a 64-bit count.
    static std::optional<qint64> wholeSeconds(std::optional<double> duration);

signals:
    // Before a row switches between its presentations (expanded or clamped,
    // compared, edited): the ids of the rows about to change, so each can
    // note the height it leaves from.
    void presentationChanging(const QStringList& ids);
    void inputsChanged();
    void feedChanged();
    void queryChanged();
    void expandedIdChanged();
    void originalIdChanged();
    void editingIdChanged();
    void draftChanged();
    void copiedIdChanged();
    void copyErrorChanged();
    void arrivedIdChanged();
    void searchFocusedChanged();
    void emptyStateChanged();
    void learnedChanged();
    void deletedChanged();
    void dayStampChanged();
    // The view gives the search field keyboard focus.
    void focusSearchField();
    // The window left the page: the search field lets the focus go for
    // good, so that coming back does not hand it back.
    void releaseSearchField();
    // The view scrolls the feed to its very top, animated.
    void scrollToTop();

private:
    static QString text(const std::optional<QUuid>& id);
    std::optional<QUuid> idFrom(const QString& id) const;
    const TranscriptEntry* shown(const QString& id) const;
    bool writeClipboard(const QString& text);
    void setCopyError(const QString& error);
    void setID(std::optional<QUuid>& field, const std::optional<QUuid>& value,
               void (HistoryPage::*changed)());
    void setEditing(const std::optional<QUuid>& id, const QString& draft);
    void connectSession();
    // Attaches to the session controller once all three inputs are set.
    void attachToModel();

    std::optional<Session> m_session;
    Dictation* m_model = nullptr;
    TranscriptHistory* m_historyInput = nullptr;
    WordDictionary* m_dictionaryInput = nullptr;
    std::unique_ptr<HistoryFeed> m_feed;

    QString m_query;
    std::optional<QUuid> m_expandedID;
    std::optional<QUuid> m_originalID;
    std::optional<QUuid> m_editingID;
    QString m_draft;
    bool m_editorFocusPending = false;
    std::optional<QUuid> m_copiedID;
    QString m_copyError;
    Clock::TimerId m_copyTask = 0;
    std::optional<QUuid> m_arrivedID;
    Clock::TimerId m_arrivalFade = 0;
    bool m_searchFocused = false;
    int m_dayStamp = 0;
};

} // namespace olvarin
