#include "FoldedTexts.h"

#include <QtConcurrent/QtConcurrentRun>

namespace olvarin {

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
        forms.reserve(qsizetype(entries.size()));
        for (const TranscriptEntry& entry : entries)
            forms.insert(entry.id(), Form{entry, pages::TextContainment::fold(entry.text())});
        return forms;
    }));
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
    // Forms folded here meanwhile are at least as new as the built ones.
    for (auto it = m_forms.cbegin(); it != m_forms.cend(); ++it)
        built.insert(it.key(), it.value());
    m_forms = std::move(built);
    m_ready = true;
    emit builtChanged();
}

bool FoldedTexts::contains(const TranscriptEntry& entry, const pages::TextContainment& query) const
{
    if (query.emptyQuery())
        return true;
    auto found = m_forms.find(entry.id());
    if (found == m_forms.end())
        found = m_forms.insert(entry.id(), Form{entry, pages::TextContainment::fold(entry.text())});
    else if (!found->source.sharesFieldsWith(entry) && found->source.textView() != entry.textView())
        *found = Form{entry, pages::TextContainment::fold(entry.text())};
    return query.isInFolded(found->folded);
}

qsizetype FoldedTexts::approximateBytes() const
{
    qsizetype characters = 0;
    for (const Form& form : m_forms) {
        // A folded form equal to its text (already lower-case ASCII) may
        // still be its own copy; count every form.
        characters += form.folded.capacity();
    }
    const qsizetype node = qsizetype(sizeof(QUuid) + sizeof(Form));
    // Each allocated string also carries a header of about 16 bytes.
    return characters * qsizetype(sizeof(QChar)) + m_forms.size() * (node + 16) +
           m_forms.capacity() * qsizetype(sizeof(void*));
}

} // namespace olvarin
