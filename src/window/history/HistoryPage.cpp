/*
 * Keeps what the history page shows apart from the entries themselves (search text, draft, and
 * which entry is expanded, edited, copied or newly arrived) and turns its actions into calls on
 * the stores. Nothing is attached until the model, the history and the dictionary have all been
 * set, in whatever order; then one session of stores, services and callbacks is built, with a feed
 * over its history. Actions name an entry by id and look it up in the feed, so an id that has no
 * row there does nothing. Edits, removals and their undo go through the session's callbacks to the
 * model, and store signals are passed on as the page's own.
 */
#include "HistoryPage.h"

#include "core/Localization.h"
#include "core/Text.h"
#include "design/theme/DesignServices.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/ViewServices.h"
#include "platform/clipboard/Clipboard.h"
#include "session/Dictation.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"

#include <cmath>
#include <utility>

namespace olvarin {

namespace {
const QString copyFailed = QStringLiteral("Couldn\u2019t copy. Select the text and press Ctrl+C.");
const QString copyOriginalFailed = QStringLiteral("Couldn\u2019t copy the original.");

// The values are given by position, so their order has to follow HistoryEntry's.
HistoryEntry toHistoryEntry(const TranscriptEntry& entry)
{
    return HistoryEntry{entry.id(),       entry.createdAt().toDateTime(), entry.text(),
                        entry.duration(), entry.originalText(),           entry.formattingNote()};
}
} // namespace

HistoryPage::HistoryPage(QObject* parent) : QObject(parent) {}

// Both scheduled callbacks capture this, and the clock is a service the page does not own: one
// left pending would run on a destroyed page. A task id of 0 means nothing is pending, so the
// callbacks reset it when they run.
HistoryPage::~HistoryPage()
{
    if (m_session) {
        if (m_copyTask)
            m_session->clock.cancel(m_copyTask);
        if (m_arrivalFade)
            m_session->clock.cancel(m_arrivalFade);
    }
}

// The input can be set once: null and any later value are ignored, because the session's callbacks
// and connections hold on to the first. The other two inputs follow the same rule.
void HistoryPage::setModel(Dictation* model)
{
    if (m_model || !model)
        return;
    m_model = model;
    emit inputsChanged();
    attachToModel();
}

void HistoryPage::setHistory(TranscriptHistory* history)
{
    if (m_historyInput || !history)
        return;
    m_historyInput = history;
    emit inputsChanged();
    attachToModel();
}

void HistoryPage::setDictionary(WordDictionary* dictionary)
{
    if (m_dictionaryInput || !dictionary)
        return;
    m_dictionaryInput = dictionary;
    emit inputsChanged();
    attachToModel();
}

// Each input's setter calls this, and only the call that finds all three present goes on. An
// existing session ends it at once, so the signals are never connected twice.
void HistoryPage::attachToModel()
{
    if (m_session || !m_model || !m_historyInput || !m_dictionaryInput)
        return;
    const ViewServices& services = ViewServices::of(this);
    Dictation* model = m_model;
    attach(Session{
        .history = *m_historyInput,
        .dictionary = m_dictionaryInput,
        .clipboard = requiredService(services.clipboard, "the clipboard"),
        .clock = requiredService(design::DesignServices::of(this).clock, "a clock"),
        .formats = &requiredService(services.formats, "the interface formats"),
        .update = [model](const TranscriptEntry& entry, const QString& text,
                          bool learn) { model->updateHistoryEntry(toHistoryEntry(entry), text, learn); },
        .remove = [model](const TranscriptEntry& entry) { model->deleteHistoryEntry(toHistoryEntry(entry)); },
        .undoDelete = [model] { model->undoDeleteHistoryEntry(); },
    });
    connect(model, &Dictation::pageChanged, this,
            [this, model] { pageChanged(model->page() == Dictation::Page::history); });
    connect(model, &Dictation::searchRequestChanged, this, &HistoryPage::searchRequested);
    // An id that the model says came from reading the history is no new arrival, so it neither
    // expands an entry nor scrolls the list.
    connect(model, &Dictation::latestEntryIdChanged, this, [this, model] {
        if (!model->latestFromRead())
            latestEntryChanged(model->latestEntryID());
    });
}

// The session has to be in place before the feed, which is built on the session's history and
// zone. A search text set before this point was only stored, so it is handed to the new feed here.
// The signals at the end make readers ask again for values that had defaults while there was no
// session.
void HistoryPage::attach(Session session)
{
    if (m_session)
        return;
    m_session.emplace(std::move(session));
    m_feed = std::make_unique<HistoryFeed>(m_session->history, m_session->zone);
    m_feed->setQuery(m_query);
    connectSession();
    emit feedChanged();
    emit emptyStateChanged();
    emit learnedChanged();
    emit deletedChanged();
}

// The empty state depends on the row count, the entries and both reading states, so each has its
// own connection. The count alone is not enough: when a first entry arrives that does not match
// the search, the count stays 0 while the state goes from noDictations to noMatches.
void HistoryPage::connectSession()
{
    connect(m_feed.get(), &HistoryFeed::countChanged, this, &HistoryPage::emptyStateChanged);
    connect(&m_session->history, &TranscriptHistory::entriesChanged, this, &HistoryPage::emptyStateChanged);
    connect(&m_session->history, &TranscriptHistory::loadingChanged, this, &HistoryPage::emptyStateChanged);
    connect(&m_session->history, &TranscriptHistory::restingChanged, this, &HistoryPage::emptyStateChanged);
    connect(&m_session->history, &TranscriptHistory::deletedEntryChanged, this, &HistoryPage::deletedChanged);
    if (m_session->dictionary)
        connect(m_session->dictionary, &WordDictionary::learnedChanged, this, &HistoryPage::learnedChanged);
    if (m_session->formats) {
        connect(m_session->formats, &pages::InterfaceFormats::dayChanged, this, [this] {
            // A counter, so that every change of day gives a new value and titles such as Today
            // can be worked out again.
            ++m_dayStamp;
            emit dayStampChanged();
        });
    }
}

QString HistoryPage::text(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

// The reverse of text(): an empty or malformed string parses to the null UUID, which becomes no
// id.
std::optional<QUuid> HistoryPage::idFrom(const QString& id) const
{
    const QUuid uuid(id);
    return uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
}

// The pointer leads into the feed's rows and holds only until they change, so callers that go on
// to change the feed copy the entry first. A result also proves that the session exists, since the
// feed is created after it; callers use m_session on that ground.
const TranscriptEntry* HistoryPage::shown(const QString& id) const
{
    const std::optional<QUuid> uuid = idFrom(id);
    return uuid && m_feed ? m_feed->entry(*uuid) : nullptr;
}

// Changes one of the page's ids and emits its signal, or does nothing when the value is the same.
// The field is passed by reference so that its address tells which one it is.
void HistoryPage::setID(std::optional<QUuid>& field, const std::optional<QUuid>& value,
                        void (HistoryPage::*changed)())
{
    if (field == value)
        return;
    if (&field == &m_expandedID || &field == &m_editingID || &field == &m_originalID) {
        QStringList ids;
        for (const std::optional<QUuid>& id : {field, value}) {
            if (id)
                ids << id->toString(QUuid::WithoutBraces);
        }
        // Sent while the field still has its old value, with the ids of both entries affected.
        // Expanding B while A is expanded sends A and B; collapsing A sends A alone.
        emit presentationChanging(ids);
    }
    field = value;
    emit(this->*changed)();
}

void HistoryPage::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    const bool wasSearching = searching();
    m_query = query;
    if (m_feed)
        m_feed->setQuery(query);
    emit queryChanged();
    // Only a switch between blank and not blank matters here: going from "a" to "ab", or from
    // nothing to two spaces, sends queryChanged alone.
    if (wasSearching != searching())
        emit emptyStateChanged();
}

bool HistoryPage::searching() const
{
    return !m_query.trimmed().isEmpty();
}

void HistoryPage::setDraft(const QString& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

bool HistoryPage::canSave() const
{
    return !text::isBlank(m_draft);
}

void HistoryPage::setSearchFocused(bool focused)
{
    if (focused == m_searchFocused)
        return;
    m_searchFocused = focused;
    emit searchFocusedChanged();
}

// The order of the tests matters: no rows means noMatches only once the history is known to have
// entries. The feed needs no check because attach creates it together with the session.
HistoryPage::EmptyState HistoryPage::emptyState() const
{
    if (!m_session)
        return EmptyState::noDictations;
    if (m_session->history.entries().empty())
        // Nothing is said about an empty history before its file is read.
        return m_session->history.loading() || m_session->history.resting() ? EmptyState::none
                                                                            : EmptyState::noDictations;
    return m_feed->count() == 0 ? EmptyState::noMatches : EmptyState::none;
}

// Covers a missing session, a missing dictionary and nothing learned, so learnedId and learnedText
// may dereference all three after it.
bool HistoryPage::hasLearned() const
{
    return m_session && m_session->dictionary && m_session->dictionary->learned();
}

QString HistoryPage::learnedId() const
{
    return hasLearned() ? text(m_session->dictionary->learned()->id) : QString();
}

QString HistoryPage::learnedText() const
{
    if (!hasLearned())
        return {};
    const WordDictionary::Learned& learned = *m_session->dictionary->learned();
    return olvarin::trLearned(learned.word, learned.heard);
}

QString HistoryPage::deletedId() const
{
    return m_session && m_session->history.deletedEntry() ? text(m_session->history.deletedEntry()->id())
                                                          : QString();
}

void HistoryPage::pageChanged(bool shown)
{
    if (shown)
        return;
    setSearchFocused(false);
    emit releaseSearchField();
}

void HistoryPage::searchRequested()
{
    // Runs when control is back in the event loop, so whatever the caller does right after raising
    // the request is done before the field is given focus. Having this as context drops the call
    // if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setSearchFocused(true);
            emit focusSearchField();
        },
        Qt::QueuedConnection);
}

// Expands and marks an entry that has just come in. It is ignored during an edit, which keeps the
// edited row undisturbed, and when the search leaves the entry out of the feed.
void HistoryPage::latestEntryChanged(const std::optional<QUuid>& id)
{
    if (!m_session || m_editingID || !id || !m_feed->entry(*id))
        return;
    setID(m_expandedID, id, &HistoryPage::expandedIdChanged);
    setID(m_arrivedID, id, &HistoryPage::arrivedIdChanged);
    // Without this, the timer of the previous arrival would clear the new mark too early.
    if (m_arrivalFade)
        m_session->clock.cancel(m_arrivalFade);
    m_arrivalFade = m_session->clock.schedule(arrivalHold, [this] {
        m_arrivalFade = 0;
        setID(m_arrivedID, std::nullopt, &HistoryPage::arrivedIdChanged);
    });
    if (!searching())
        emit scrollToTop();
}

// One entry at most is expanded, so expanding another collapses the first. An unusable id reads as
// none and collapses whatever is open.
void HistoryPage::toggleExpanded(const QString& id)
{
    const std::optional<QUuid> uuid = idFrom(id);
    setID(m_expandedID, m_expandedID == uuid ? std::nullopt : uuid, &HistoryPage::expandedIdChanged);
}

// Needs a session; callers have one because shown() gave them an entry. Only the result of setText
// decides whether the copy counts as failed.
bool HistoryPage::writeClipboard(const QString& text)
{
    m_session->clipboard.clear();
    return m_session->clipboard.setText(text);
}

void HistoryPage::setCopyError(const QString& error)
{
    if (error == m_copyError)
        return;
    m_copyError = error;
    emit copyErrorChanged();
}

void HistoryPage::copy(const QString& id)
{
    const TranscriptEntry* entry = shown(id);
    if (!entry)
        return;
    // Clearing first makes a repeated failure visible: the error goes from the message to empty
    // and back, with a signal each time, where setting the same message again would send none.
    setCopyError(QString());
    if (!writeClipboard(entry->text())) {
        setCopyError(copyFailed);
        return;
    }
    // A second copy starts the full time again; otherwise the first timer would take the mark away
    // early.
    if (m_copyTask)
        m_session->clock.cancel(m_copyTask);
    setID(m_copiedID, entry->id(), &HistoryPage::copiedIdChanged);
    m_copyTask = m_session->clock.schedule(copiedLength, [this] {
        m_copyTask = 0;
        setID(m_copiedID, std::nullopt, &HistoryPage::copiedIdChanged);
    });
}

// Opens the editor on an entry, or closes it when id is none. The draft and the pending focus are
// set before editingIdChanged goes out, so an editor created in answer to it finds both ready. The
// feed then keeps the edited entry whatever the search, or lets it go on closing, when its row may
// disappear.
void HistoryPage::setEditing(const std::optional<QUuid>& id, const QString& draft)
{
    m_editorFocusPending = id.has_value();
    setDraft(draft);
    setID(m_editingID, id, &HistoryPage::editingIdChanged);
    if (m_feed)
        m_feed->setKept(id);
}

// The action names are those menuItems hands out, plus "remove"; an unknown name does nothing. An
// id without a row is ignored.
void HistoryPage::perform(const QString& action, const QString& id)
{
    const TranscriptEntry* found = shown(id);
    if (!found)
        return;
    // The entry as the row holds it: the calls below may change the feed.
    const TranscriptEntry entry = *found;
    const bool hasRaw = entry.hasRawTranscript();
    if (action == QLatin1String("copyText")) {
        if (!writeClipboard(entry.text()))
            setCopyError(copyFailed);
        else
            setCopyError(QString());
    } else if (action == QLatin1String("edit")) {
        // An edit already open is left alone, since starting another would replace its draft.
        if (!m_editingID)
            setEditing(entry.id(), entry.text());
    } else if (action == QLatin1String("toggleOriginal")) {
        if (hasRaw && !m_editingID)
            setID(m_originalID, m_originalID == entry.id() ? std::nullopt : std::optional(entry.id()),
                  &HistoryPage::originalIdChanged);
    } else if (action == QLatin1String("copyOriginal")) {
        if (!hasRaw)
            return;
        if (!writeClipboard(*entry.originalText()))
            setCopyError(copyOriginalFailed);
        else
            setCopyError(QString());
    } else if (action == QLatin1String("restoreOriginal")) {
        if (!hasRaw || m_editingID)
            return;
        // The last argument is learn: putting the original back is not taken as a correction to
        // learn from, unlike the text saved from the editor.
        m_session->update(entry, *entry.originalText(), false);
        setID(m_originalID, std::nullopt, &HistoryPage::originalIdChanged);
    } else if (action == QLatin1String("remove")) {
        // Every id that points at the entry is cleared before the removal, so none is left naming
        // a row that is gone. Closing the editor also ends the feed's hold on the entry.
        if (m_editingID == entry.id())
            setEditing(std::nullopt, QString());
        if (m_originalID == entry.id())
            setID(m_originalID, std::nullopt, &HistoryPage::originalIdChanged);
        if (m_expandedID == entry.id())
            setID(m_expandedID, std::nullopt, &HistoryPage::expandedIdChanged);
        m_session->remove(entry);
    }
}

void HistoryPage::cancelEdit()
{
    setEditing(std::nullopt, QString());
}

// Saves only the entry that is open in the editor, and never a blank draft; in those cases the
// editor stays as it is. The entry and the draft are copied because the update can change the
// feed's rows and closing the editor empties m_draft.
void HistoryPage::save(const QString& id)
{
    const TranscriptEntry* found = shown(id);
    if (!found || m_editingID != found->id() || !canSave())
        return;
    const TranscriptEntry entry = *found;
    const QString draft = m_draft;
    // An unchanged text would go to sharing as a correction and to the
    // learner: only the editor closes.
    if (draft != entry.textView())
        m_session->update(entry, draft, true);
    setEditing(std::nullopt, QString());
}

// Answers true once for each edit begun: the first call takes the request, and later calls get
// false until setEditing opens an entry again.
bool HistoryPage::takeEditorFocus()
{
    return std::exchange(m_editorFocusPending, false);
}

void HistoryPage::hideOriginal()
{
    setID(m_originalID, std::nullopt, &HistoryPage::originalIdChanged);
}

// While an edit is open, the items that perform would refuse are disabled, and the two copy items
// stay enabled. The items about the original appear only when it differs from the text.
QVariantList HistoryPage::menuItems(const QString& id, bool withCopy) const
{
    const TranscriptEntry* entry = shown(id);
    if (!entry)
        return {};
    const auto item = [](const char* action, const char* title, bool enabled) {
        return QVariantMap{{QStringLiteral("action"), QString::fromLatin1(action)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("enabled"), enabled}};
    };
    const bool editing = m_editingID.has_value();
    QVariantList items;
    if (withCopy)
        items.append(item("copyText", "Copy", true));
    items.append(item("edit", "Edit", !editing));
    if (entry->hasRawTranscript()) {
        items.append(item("toggleOriginal", m_originalID == entry->id() ? "Hide original" : "View original",
                          !editing));
        items.append(item("copyOriginal", "Copy original", true));
        items.append(item("restoreOriginal", "Restore original", !editing));
    }
    return items;
}

void HistoryPage::retry()
{
    if (m_session)
        m_session->history.retry();
}

void HistoryPage::undoDelete()
{
    if (!m_session || !m_session->history.deletedEntry())
        return;
    // The id is read before the undo, after which the history may no longer hold a deleted entry
    // to ask.
    const QUuid restored = m_session->history.deletedEntry()->id();
    m_session->undoDelete();
    if (!m_editingID)
        setID(m_expandedID, restored, &HistoryPage::expandedIdChanged);
}

void HistoryPage::dismissDeleted()
{
    if (m_session)
        m_session->history.dismissDeletedEntry();
}

void HistoryPage::undoLearned()
{
    if (m_session && m_session->dictionary)
        m_session->dictionary->undoLearned();
}

void HistoryPage::dismissLearned()
{
    if (m_session && m_session->dictionary)
        m_session->dictionary->dismissLearned();
}

// Rounds a duration to whole seconds, with 1 as the least: 2.5 gives 3, 0.4 rounds to 0 and gives
// 1, and a negative value gives 1 too. A missing, infinite or NaN duration gives none.
std::optional<qint64> HistoryPage::wholeSeconds(std::optional<double> duration)
{
    if (!duration || !std::isfinite(*duration))
        return std::nullopt;
    const double rounded = std::round(*duration);
    // 2^63: the first value a 64-bit count cannot hold.
    constexpr double beyond = 9223372036854775808.0;
    // Converting a double outside the range of qint64 is undefined, so this comes before the cast.
    // The lower test is strict because -2^63 itself fits.
    if (rounded >= beyond || rounded < -beyond)
        return std::nullopt;
    return std::max<qint64>(1, qint64(rounded));
}

QString HistoryPage::detail(const QString& id) const
{
    const TranscriptEntry* entry = shown(id);
    if (!entry || !m_session->formats)
        return {};
    using Style = pages::InterfaceFormats::DateStyle;
    QString detail =
        m_session->formats->dateTime(entry->createdAt().toDateTime(), Style::Full, Style::Medium);
    // Without a usable duration the text ends after the date and time.
    if (const std::optional<qint64> seconds = wholeSeconds(entry->duration())) {
        detail += QStringLiteral(" \u00B7 ") + olvarin::digits(QString::number(*seconds)) + QLatin1Char(' ') +
                  olvarin::tr(QStringLiteral("sec"));
    }
    return detail;
}

// Falls back to the bare word when the entry has no row or there are no formats, so the label is
// never empty for want of a date.
QString HistoryPage::moreLabel(const QString& id) const
{
    const TranscriptEntry* entry = shown(id);
    if (!entry || !m_session->formats)
        return olvarin::tr(QStringLiteral("More"));
    using Style = pages::InterfaceFormats::DateStyle;
    return olvarin::tr(QStringLiteral("More")) + QStringLiteral(" \u00B7 ") +
           m_session->formats->dateTime(entry->createdAt().toDateTime(), Style::Medium, Style::Short);
}

// Today and Yesterday come first; any other day is named by its weekday, which is what the EEEE
// skeleton asks for.
QString HistoryPage::dayTitle(const QDateTime& day) const
{
    if (!m_session || !m_session->formats)
        return {};
    if (m_session->formats->isToday(day))
        return olvarin::tr(QStringLiteral("Today"));
    if (m_session->formats->isYesterday(day))
        return olvarin::tr(QStringLiteral("Yesterday"));
    return m_session->formats->skeleton(day, QStringLiteral("EEEE"));
}

} // namespace olvarin

namespace olvarin {

// isoDay has the form of the feed's DayRole. The day is opened in the session's zone, the one the
// feed groups by, so title and section mean the same day; startOfDay also copes with days whose
// midnight is skipped by a clock change.
QString HistoryPage::sectionTitle(const QString& isoDay) const
{
    if (!m_session)
        return {};
    return dayTitle(QDate::fromString(isoDay, Qt::ISODate).startOfDay(m_session->zone));
}

QString HistoryPage::sectionDate(const QString& isoDay) const
{
    if (!m_session || !m_session->formats)
        return {};
    // The skeleton names the parts wanted (year, short month, day) and leaves their order to the
    // formats.
    return m_session->formats->skeleton(QDate::fromString(isoDay, Qt::ISODate).startOfDay(m_session->zone),
                                        QStringLiteral("yMMMd"));
}

} // namespace olvarin
