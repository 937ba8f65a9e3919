/*
 * Compares the raw words of a dictation with the delivered text and turns the outcome into styled
 * runs for display. analysis() picks the view by practice: a word diff, an emphasis of pieces
 * holding ASCII letters, or the raw words with marks for line breaks. The diff and the break marks
 * both match words by RawSpeech::key, so case and punctuation do not count. Each view builds its
 * result through append(), and nothing is stored between calls.
 */
#include "CleanupAnalysis.h"

#include "core/Text.h"

#include <QHash>
#include <unicode/uchar.h>

namespace olvarin::onboarding {

namespace {

// Skipping empty pieces and extending a last run of the same style keeps the StyledText rule: "a"
// and " b", both plain, become the single run "a b".
void append(StyledText& text, const QString& piece, RunStyle style)
{
    if (piece.isEmpty())
        return;
    if (!text.empty() && text.back().style == style)
        text.back().text += piece;
    else
        text.push_back({piece, style});
}

// Empty keys are kept in place, so an index into the result is also an index into the words.
std::vector<QString> keysOf(const QStringList& words)
{
    std::vector<QString> keys;
    keys.reserve(size_t(words.size()));
    for (const QString& word : words)
        keys.push_back(RawSpeech::key(word));
    return keys;
}

bool hasAsciiLetter(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

// Spaces and tabs: white space that does not break a line.
QString trimmedWithinLine(const QString& line)
{
    const auto inLine = [](QChar c) {
        return text::isWhiteSpace(c.unicode()) && !text::isLineBreak(c.unicode());
    };
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && inLine(line[begin]))
        ++begin;
    while (end > begin && inLine(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

} // namespace

namespace RawSpeech {

QString key(const QString& word)
{
    QString kept;
    // Works on whole code points, so a character outside the basic plane is classified once and
    // not as two surrogates. Keeping marks preserves combining vowel signs; "don't" becomes
    // "dont".
    for (const char32_t c : word.toUcs4()) {
        if ((U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0)
            kept += QString::fromUcs4(&c, 1);
    }
    return text::lowerCase(kept);
}

std::vector<DiffEntry> diff(const QString& original, const QString& final)
{
    const QStringList a = text::wordsBetweenWhiteSpace(original);
    const QStringList b = text::wordsBetweenWhiteSpace(final);
    // Keys become small numbers, 0 for the empty key, which matches nothing.
    QHash<QString, int> numbers;
    const auto numbered = [&numbers](const QStringList& words) {
        std::vector<int> result;
        result.reserve(size_t(words.size()));
        for (const QString& k : keysOf(words)) {
            if (k.isEmpty()) {
                result.push_back(0);
                continue;
            }
            // New keys are numbered from 1, as the size is read before the insertion. Both texts
            // share the one hash, so equal numbers mean equal keys across them.
            auto it = numbers.constFind(k);
            if (it == numbers.constEnd())
                it = numbers.insert(k, int(numbers.size()) + 1);
            result.push_back(*it);
        }
        return result;
    };
    const std::vector<int> ka = numbered(a);
    const std::vector<int> kb = numbered(b);
    const size_t n = ka.size();
    const size_t m = kb.size();
    const size_t columns = m + 1;
    // at(i, j) is the length of the longest common sequence of the raw words from i on and the
    // final words from j on. The extra row and column stay 0 for an exhausted text. Time and
    // memory grow with n times m.
    std::vector<int> table((n + 1) * columns, 0);
    const auto at = [&](size_t i, size_t j) -> int& { return table[i * columns + j]; };
    const auto matches = [&](size_t i, size_t j) { return ka[i] != 0 && ka[i] == kb[j]; };
    // Runs backwards because a cell needs the cells below it and to its right.
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;)
            at(i, j) = matches(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    std::vector<DiffEntry> entries;
    entries.reserve(n);
    size_t i = 0;
    size_t j = 0;
    // Raw "the the cat" against "the cat": the first "the" matches; the second meets "cat" with
    // at(2, 1) = 1 against at(1, 2) = 0 and is removed; then "cat" matches.
    while (i < n) {
        if (j < m && matches(i, j)) {
            entries.push_back({a[qsizetype(i)], true});
            ++i;
            ++j;
        } else if (j < m && at(i + 1, j) < at(i, j + 1)) {
            // Passing over this final word lets strictly more words match, so it is skipped
            // without an entry. A tie goes to the branch below, which uses up the raw word
            // instead.
            ++j;
        } else {
            entries.push_back({a[qsizetype(i)], ka[i] == 0});
            ++i;
        }
    }
    return entries;
}

StyledText marked(const QString& original, const QString& final)
{
    StyledText text;
    bool first = true;
    for (const DiffEntry& entry : diff(original, final)) {
        append(text, first ? entry.text : u' ' + entry.text,
               entry.kept ? RunStyle::plain : RunStyle::removed);
        first = false;
    }
    return text;
}

} // namespace RawSpeech

namespace Cleanup {

StyledText languages(const QString& final)
{
    StyledText text;
    // split() keeps empty pieces, so doubled or leading spaces come out unchanged. Only U+0020
    // separates: a line break stays inside its piece.
    const QStringList pieces = final.split(u' ');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            append(text, QStringLiteral(" "), RunStyle::plain);
        append(text, pieces[i], hasAsciiLetter(pieces[i]) ? RunStyle::emphasised : RunStyle::plain);
    }
    return text;
}

// Finds each line's first word among the raw words and marks that place. Raw "dear Anna thanks"
// with final "Dear Anna,", then "Thanks" on a new line, gives "dear Anna ⏎ thanks".
StyledText breaks(const QString& original, const QString& final, bool bullets)
{
    const QStringList words = text::wordsBetweenWhiteSpace(original);
    const std::vector<QString> keys = keysOf(words);
    // Index of a raw word to whether its return mark is followed by a bullet.
    QHash<qsizetype, bool> marks;
    // The first raw word still free to match. It only moves forward, so marks follow the order of
    // the lines.
    qsizetype cursor = 0;
    qsizetype position = 0;
    for (const QString& untrimmed : final.split(u'\n')) {
        const QString line = trimmedWithinLine(untrimmed);
        if (line.isEmpty())
            continue;
        // Trailing white space is already trimmed, so a lone "-" is no item; its key is empty and
        // it gets no mark.
        const bool item = line.startsWith(QStringLiteral("- "));
        const QStringList rest = text::wordsBetweenWhiteSpace(item ? line.mid(2) : line);
        const QString wanted = rest.isEmpty() ? QString() : RawSpeech::key(rest.front());
        if (!wanted.isEmpty()) {
            for (qsizetype p = cursor; p < qsizetype(keys.size()); ++p) {
                if (keys[size_t(p)] != wanted)
                    continue;
                // The first line that is not blank gets no mark, not even a bullet, but it still
                // claims its word so that later lines search after it.
                if (position > 0)
                    marks.insert(p, item && bullets);
                cursor = p + 1;
                break;
            }
        }
        // Counts lines whose first word was not found too; such a line leaves the cursor where it
        // was.
        ++position;
    }
    StyledText text;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            append(text, QStringLiteral(" "), RunStyle::plain);
        const auto mark = marks.constFind(i);
        if (mark != marks.constEnd()) {
            append(text, QStringLiteral(u"⏎ "), RunStyle::emphasised);
            if (*mark)
                append(text, QStringLiteral(u"• "), RunStyle::emphasised);
        }
        append(text, words[i], RunStyle::plain);
    }
    return text;
}

StyledText analysis(Practice practice, const QString& original, const QString& final)
{
    switch (practice) {
    case Practice::message:
        return RawSpeech::marked(original, final);
    case Practice::work:
        return languages(final);
    case Practice::email:
        return breaks(original, final, false);
    case Practice::list:
        return breaks(original, final, true);
    }
    return {};
}

} // namespace Cleanup

} // namespace olvarin::onboarding
