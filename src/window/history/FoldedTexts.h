#pragma once

#include "pages/shared/TextContainment.h"
#include "stores/TranscriptEntry.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <vector>

namespace olvarin {

// The search form (TextContainment::fold) of every entry's text, so that a
// keystroke only tests substrings. The forms of a whole history are made on
// a worker thread; until they arrive, and for any text changed since, a
// text is folded when it is tested and its form kept. Main thread.
class FoldedTexts : public QObject {
    Q_OBJECT
public:
    explicit FoldedTexts(QObject* parent = nullptr);
    ~FoldedTexts() override;

    // Folds the texts of these entries in the background.
    void build(const std::vector<TranscriptEntry>& entries);
    bool ready() const { return m_ready; }
    // Waits for the background work (tests and benchmarks).
    void waitForBuild();

    bool contains(const TranscriptEntry& entry, const pages::TextContainment& query) const;

    qsizetype size() const { return m_forms.size(); }
    // Memory held by the forms and the table, roughly: the folded characters,
    // the table's nodes and its buckets. The texts are shared with the store.
    qsizetype approximateBytes() const;

signals:
    void builtChanged();

private:
    struct Form {
        // The entry folded, sharing its text with the store.
        TranscriptEntry source;
        QString folded;
    };
    using Forms = QHash<QUuid, Form>;

    void adopt(Forms built);

    mutable Forms m_forms;
    QFutureWatcher<Forms> m_watcher;
    bool m_ready = false;
};

} // namespace olvarin
