#pragma once

#include "core/Localization.h"
#include "core/Settings.h"
#include "pageshared/InterfaceFormats.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "window/history/HistoryPage.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace olvarin::test {

// A History page on a real history and dictionary in a fresh folder, a fake
// clipboard (unless given a real one) and clock, and the session's verbs
// done as the controller does them (the latest entry follows deletions and
// undo).
class HistoryRig {
public:
    explicit HistoryRig(QTimeZone zone = QTimeZone::utc(), Clipboard* systemClipboard = nullptr)
        : folder(processRoot() + QStringLiteral("/history-rig")),
          settings(folder + QStringLiteral("/settings.json")),
          localization(settings, {QStringLiteral("en-US")}),
          formats(localization, clock, QStringLiteral("en_US"), zone)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        localization.setLanguage(AppLanguage::english);
        Localization::setShared(&localization);
        history = std::make_unique<TranscriptHistory>(folder + QStringLiteral("/history.json"), clock, zone);
        dictionary =
            std::make_unique<WordDictionary>(folder + QStringLiteral("/dictionary.json"), clock, english);
        page.attach(HistoryPage::Session{
            .history = *history,
            .dictionary = dictionary.get(),
            .clipboard = systemClipboard ? *systemClipboard : clipboard,
            .clock = clock,
            .formats = &formats,
            .update =
                [this](const TranscriptEntry& entry, const QString& text, bool learn) {
                    updates.push_back({entry.id(), text, learn});
                    history->update(entry.id(), text);
                    if (learn)
                        dictionary->learn(entry.text(), text);
                },
            .remove =
                [this](const TranscriptEntry& entry) {
                    removedWhileEditing.push_back(page.editingID().has_value());
                    removedWithDraft.push_back(page.draft());
                    history->deleteEntry(entry.id());
                    if (latest == entry.id())
                        restoreLatest();
                },
            .undoDelete =
                [this] {
                    history->undoDelete();
                    restoreLatest();
                },
            .zone = zone,
        });
    }
    ~HistoryRig() { Localization::setShared(nullptr); }

    struct Update {
        QUuid id;
        QString text;
        bool learn;
    };

    // Adds an entry the way a finished dictation does: into the store, then
    // the latest entry moves to it.
    TranscriptEntry dictate(const QString& text, const QDateTime& at, std::optional<QString> original = {})
    {
        TranscriptEntry entry{QUuid::createUuid(), ReferenceDate::fromDateTime(at), text, 3.0, original, {}};
        history->add(entry);
        setLatest(entry.id());
        return entry;
    }
    // Adds an entry that is not the latest dictation (loaded earlier).
    TranscriptEntry stored(const QString& text, const QDateTime& at, std::optional<QString> original = {},
                           std::optional<double> duration = {})
    {
        TranscriptEntry entry{
            QUuid::createUuid(), ReferenceDate::fromDateTime(at), text, duration, original, {}};
        history->add(entry);
        return entry;
    }
    void setLatest(std::optional<QUuid> id)
    {
        if (id == latest)
            return;
        latest = id;
        page.latestEntryChanged(latest);
    }
    void restoreLatest()
    {
        setLatest(history->entries().empty() ? std::nullopt : std::optional(history->entries().front().id()));
    }

    // Types a search and waits for its rows.
    void search(const QString& query)
    {
        page.setQuery(query);
        settle();
    }
    // Waits until the feed shows the rows of the search and the edited entry
    // asked for last.
    bool settle()
    {
        return QTest::qWaitFor([&] { return !page.feed()->updating(); }, 10000);
    }

    static QString key(const TranscriptEntry& entry) { return entry.id().toString(QUuid::WithoutBraces); }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (int row = 0; row < page.feed()->count(); ++row)
            texts << page.feed()->entryAt(row).text();
        return texts;
    }

    QString folder;
    FakeClock clock;
    Settings settings;
    Localization localization;
    pages::InterfaceFormats formats;
    FixedEnglishWords english{{QStringLiteral("brain"), QStringLiteral("please"), QStringLiteral("call")}};
    FakeClipboard clipboard;
    std::unique_ptr<TranscriptHistory> history;
    std::unique_ptr<WordDictionary> dictionary;
    std::optional<QUuid> latest;
    std::vector<Update> updates;
    std::vector<bool> removedWhileEditing;
    QStringList removedWithDraft;
    HistoryPage page;
};

} // namespace olvarin::test
