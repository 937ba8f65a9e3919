#include "FoldedTexts.h"

#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <optional>

namespace olvarin {

namespace {
// The current form of the entry's text in recent or built, or null.
const FoldedTexts::Form* currentForm(const TranscriptEntry& entry, const FoldedTexts::Forms& recent,
                                     const FoldedTexts::Forms& built)
{
    for (const FoldedTexts::Forms* forms : {&recent, &built}) {
        const auto found = forms->constFind(entry.id());
        if (found != forms->cend() &&
            (found->source.sharesFieldsWith(entry) || found->source.textView() == entry.textView()))
            return &*found;
    }
    return nullptr;
}

// Tests the entry's text straight from its bytes, or folded by table, without
// keeping its form: most texts are tested so in about the time a table
// look-up of a kept form takes.
std::optional<bool> containsByTable(const TranscriptEntry& entry, const pages::TextContainment& query)
{
    const CompactTextView text = entry.textView();
    if (const std::optional<bool> found = query.isInByteText(text))
        return found;
    thread_local QString folded;
    if (!pages::TextContainment::foldByTable(text, folded))
        return std::nullopt;
    const bool found = query.isInFolded(folded);
    // A long text's buffer is not kept for the rest of the thread's life.
    if (folded.capacity() > 4096)
        folded = QString();
    return found;
}

// Whether the query is in the entry's text: folded by table, or by its kept
// form, or by one folded now and kept in made.
bool containsIn(const TranscriptEntry& entry, const pages::TextContainment& query,
                const FoldedTexts::Forms& recent, const FoldedTexts::Forms& built, FoldedTexts::Forms& made)
{
    if (query.emptyQuery())
        return true;
    if (const std::optional<bool> found = containsByTable(entry, query))
        return *found;
    if (const FoldedTexts::Form* form = currentForm(entry, recent, built))
        return query.isInFolded(form->folded);
    const auto form =
        made.insert(entry.id(), FoldedTexts::Form{entry, pages::TextContainment::foldByIcu(entry.text())});
    return query.isInFolded(form->folded);
}

// More forms than a person's edits and dictations of a session: a search
// that ran before the background build arrived.
constexpr qsizetype keptFormsAtMost = 4096;
} // namespace

FoldedTexts::FoldedTexts(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Forms>::finished, this, [this] { adopt(m_watcher.result()); });
}

FoldedTexts::~FoldedTexts()
{
    // The work holds its own references to the entries; nothing here waits for it.
    m_watcher.disconnect();
}

void FoldedTexts::build(const std::vector<TranscriptEntry>& entries)
{
    m_ready = false;
    m_watcher.setFuture(QtConcurrent::run([entries] {
        Forms forms;
        QString folded;
        for (const TranscriptEntry& entry : entries) {
            // Texts the table folds are folded again at each search instead.
            if (!pages::TextContainment::foldByTable(entry.textView(), folded))
                forms.insert(entry.id(), Form{entry, pages::TextContainment::foldByIcu(entry.text())});
        }
        forms.squeeze();
        return forms;
    }));
}

void FoldedTexts::clear()
{
    m_recent.clear();
    // Also outdates a build still under way.
    build({});
}

void FoldedTexts::waitForBuild()
{
    m_watcher.waitForFinished();
    if (!m_ready && m_watcher.isFinished() && m_watcher.future().resultCount() > 0)
        adopt(m_watcher.result());
}

void FoldedTexts::adopt(Forms built)
{
    if (m_ready)
        return;
    m_built = std::make_shared<const Forms>(std::move(built));
    m_ready = true;
    emit builtChanged();
}

bool FoldedTexts::contains(const TranscriptEntry& entry, const pages::TextContainment& query) const
{
    return containsIn(entry, query, m_recent, *m_built, m_recent);
}

FoldedTexts::Snapshot FoldedTexts::snapshot() const
{
    Snapshot snapshot;
    snapshot.m_built = m_built;
    snapshot.m_recent = m_recent;
    return snapshot;
}

bool FoldedTexts::Snapshot::contains(const TranscriptEntry& entry, const pages::TextContainment& query,
                                     Forms& made) const
{
    return containsIn(entry, query, m_recent, *m_built, made);
}

void FoldedTexts::keep(const Forms& made)
{
    if (made.size() > keptFormsAtMost)
        return;
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        m_recent.insert(it.key(), it.value());
}

qsizetype FoldedTexts::size() const
{
    qsizetype count = m_built->size();
    for (auto it = m_recent.cbegin(); it != m_recent.cend(); ++it)
        count += m_built->contains(it.key()) ? 0 : 1;
    return count;
}

qsizetype FoldedTexts::approximateBytes() const
{
    const qsizetype node = qsizetype(sizeof(QUuid) + sizeof(Form));
    qsizetype bytes = 0;
    for (const Forms* forms : std::array<const Forms*, 2>{m_built.get(), &m_recent}) {
        qsizetype characters = 0;
        // A folded form equal to its text (already lower-case ASCII) may
        // still be its own copy; count every form.
        for (const Form& form : *forms)
            characters += form.folded.capacity();
        // Each allocated string also carries a header of about 16 bytes.
        bytes += characters * qsizetype(sizeof(QChar)) + forms->size() * (node + 16) +
                 forms->capacity() * qsizetype(sizeof(void*));
    }
    return bytes;
}

} // namespace olvarin
