#pragma once

#include "stores/TranscriptEntry.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace olvarin::bench {

// The text of one dictation, drawn from the history's random numbers.
using TextMaker = std::function<QString(QRandomGenerator&)>;

// English words with about one Burmese word in five, as users of the
// application dictate them, until the text has at least characters.
QString mixedSentence(QRandomGenerator& random, qsizetype characters);
// mixedSentence() of 40 to 160 characters.
TextMaker mixedSentences();
// The same text for every entry.
TextMaker sameText(QString text);

// A history of many dictations a few minutes apart, newest first, the same
// for the same description.
struct LargeHistory {
    int entries = 100'000;
    QDateTime newest = QDateTime::currentDateTimeUtc();
    // Entries are apart by at least shortestGap and less than shortestGap + gapSpread.
    std::chrono::seconds shortestGap{60};
    std::chrono::seconds gapSpread{600};
    TextMaker text = mixedSentences();
    // Whether each entry keeps its raw transcript, as the session controller
    // stores it: its text in lower case (as if polished), or the text itself
    // (as without polishing or dictionary replacements).
    bool rawTranscripts = true;
    bool rawSameAsText = false;
    quint32 seed = 42;

    std::vector<TranscriptEntry> build() const;
    // Writes build() as a history file at path, making its folder; returns path.
    QString write(const QString& path) const;
};

// Writes entries as a history file at path, making its folder.
void writeHistoryFile(const QString& path, const std::vector<TranscriptEntry>& entries);

} // namespace olvarin::bench
