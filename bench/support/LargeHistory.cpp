/*
 * Builds repeatable transcript histories and writes them as history files. One seeded generator
 * drives the gaps, texts and durations in turn, so equal settings give equal entries apart from
 * their new ids. The text maker draws from that same generator, so a maker that draws more or less
 * also shifts the gaps and durations after it.
 */
#include "LargeHistory.h"

#include "core/AtomicFile.h"
#include "core/Uuid.h"
#include "stores/HistoryFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

namespace olvarin::bench {

QString mixedSentence(QRandomGenerator& random, qsizetype characters)
{
    static const QStringList english = {"please", "send",    "the",     "report", "to",       "Thiha",
                                        "before", "Friday",  "and",     "copy",   "Mya",      "on",
                                        "it",     "thanks",  "meeting", "moved",  "tomorrow", "at",
                                        "three",  "o'clock", "Café"};
    static const QStringList burmese = {
        QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B"),
        QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C"),
        QStringLiteral(u"\u1005\u102C\u1021\u102F\u1015\u103A"),
        QStringLiteral(u"\u1000\u1031\u102C\u1004\u103A\u1038\u1010\u101A\u103A")};
    QString text;
    // The last word is kept whole, so the text can run past the length asked for; a length of zero
    // gives an empty text.
    while (text.size() < characters) {
        if (!text.isEmpty())
            text += u' ';
        text += random.bounded(5) == 0 ? burmese[random.bounded(burmese.size())]
                                       : english[random.bounded(english.size())];
    }
    return text;
}

TextMaker mixedSentences()
{
    // Asks for 40 to 159 characters, as bounded(120) stops at 119.
    return [](QRandomGenerator& random) { return mixedSentence(random, 40 + random.bounded(120)); };
}

TextMaker sameText(QString text)
{
    return [text = std::move(text)](QRandomGenerator&) { return text; };
}

std::vector<TranscriptEntry> LargeHistory::build() const
{
    QRandomGenerator random(seed);
    std::vector<TranscriptEntry> built;
    built.reserve(size_t(entries));
    double at = ReferenceDate::fromDateTime(newest).seconds;
    for (int i = 0; i < entries; ++i) {
        // The first entry sits exactly at newest; each later one steps back by at least
        // shortestGap, which keeps the list newest first.
        if (i > 0)
            at -= double(shortestGap.count()) + random.bounded(double(gapSpread.count()));
        QString text = this->text(random);
        std::optional<QString> raw;
        // Taken before the text is moved into the entry below.
        if (rawTranscripts)
            raw = rawSameAsText ? text : text.toLower();
        built.push_back(TranscriptEntry{newUuid(), ReferenceDate{at}, std::move(text),
                                        2.5 + random.bounded(30.0), std::move(raw), std::nullopt});
    }
    return built;
}

QString LargeHistory::write(const QString& path) const
{
    writeHistoryFile(path, build());
    return path;
}

void writeHistoryFile(const QString& path, const std::vector<TranscriptEntry>& entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const Result<void> written = writeFileAtomically(path, encodeHistoryFile(entries)); !written)
        throw std::runtime_error("the history file could not be written: " + written.error().toStdString());
}

} // namespace olvarin::bench
