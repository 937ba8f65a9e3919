#pragma once

#include "pageshared/TextContainment.h"
#include "stores/TranscriptEntry.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <memory>
#include <vector>

namespace olvarin {

// The search forms (TextContainment::fold) of the texts a keystroke cannot
// fold by table (TextContainment::foldByTable), so that it only tests
// substrings; most texts, Latin and Myanmar, are folded again at each
// search instead of being kept a second time. The forms of a whole history
// are made on a worker thread; until they arrive, and for any text changed
// since, a text is folded when it is tested and its form kept. Main thread;
// a Snapshot answers on any thread.
class FoldedTexts : public QObject {
    Q_OBJECT
public:
    struct Form {
        // The entry folded, sharing its text with the store.
        TranscriptEntry source;
        QString folded;
    };
    using Forms = QHash<QUuid, Form>;

    // The forms as they are when it is taken, for a search on a worker
    // thread. A text without a current form is folded there and its form
    // added to made, for keep().
    class Snapshot {
    public:
        bool contains(const TranscriptEntry& entry, const pages::TextContainment& query, Forms& made) const;

    private:
        friend class FoldedTexts;
        std::shared_ptr<const Forms> m_built;
        Forms m_recent;
    };

    explicit FoldedTexts(QObject* parent = nullptr);
    ~FoldedTexts() override;

    // Folds the texts of these entries in the background.
    void build(const std::vector<TranscriptEntry>& entries);
    // Lets go of every form, and of the texts they share with the store.
    void clear();
    bool ready() const { return m_ready; }
    // Waits for the background work (tests and benchmarks).
    void waitForBuild();

    bool contains(const TranscriptEntry& entry, const pages::TextContainment& query) const;
    Snapshot snapshot() const;
    // Keeps the forms a snapshot's search made, unless so many that the
    // background build is still to come with them.
    void keep(const Forms& made);

    qsizetype size() const;
    // Memory held by the forms and the table, roughly: the folded characters,
    // the table's nodes and its buckets. The texts are shared with the store.
    qsizetype approximateBytes() const;

signals:
    void builtChanged();

private:
    void adopt(Forms built);

    // The background build's forms, never changed once made, and the forms
    // folded here since (or before it arrived), which take precedence.
    std::shared_ptr<const Forms> m_built = std::make_shared<const Forms>();
    mutable Forms m_recent;
    QFutureWatcher<Forms> m_watcher;
    bool m_ready = false;
};

} // namespace olvarin
