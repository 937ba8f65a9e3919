#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace olvarin::test {

// What a person reads on a view: every visible text item (Text, TextEdit,
// TextInput) under a root item, with the box its glyphs' ink covers in scene
// coordinates and where each of its lines starts.
struct TextOnScreen {
    QQuickItem* item = nullptr;
    QString text;                    // the text as laid out
    QRectF painted;                  // the ink of its glyphs, scene coordinates
    std::vector<QRectF> lineBoxes;   // each line's ink, scene coordinates
    std::vector<QString> lines;      // each line's text
    std::vector<qsizetype> starts;   // each line's first offset into `text`
    std::vector<bool> startsAtBreak; // whether ICU allows a line to start there
    bool elided = false;             // cut with an ellipsis, or fewer lines than it has
    bool cutSideways = false;        // a single-line field whose text is wider than it
    QString describe() const;        // "“text…” (objectName)" for messages
};

// Visible texts under root: items hidden, fully transparent, or scrolled out
// of a Flickable's viewport are left out.
std::vector<TextOnScreen> textsOnScreen(QQuickItem* root);

struct LayoutRules {
    // Texts that may be cut with an ellipsis (a preview of user data).
    std::function<bool(const QQuickItem*)> mayElide = [](const QQuickItem*) { return false; };
    // Texts the check leaves out altogether (e.g. decoration under a
    // deliberate overlay).
    std::function<bool(const QQuickItem*)> ignore = [](const QQuickItem*) { return false; };
    // Scrolling areas that must show, while at rest, that they scroll when
    // their content is taller than they are (a scroll bar in view).
    std::function<bool(const QQuickItem*)> showsItScrolls = [](const QQuickItem*) { return false; };
    // Pictures no text may be drawn over (a dot picture behind a hero's
    // text): painted items whose visible pixels under a text's letters
    // count as an overlap.
    std::function<bool(const QQuickItem*)> isArtwork = [](const QQuickItem*) { return false; };
    // Texts drawn on a face of their own (a key cap): the face, not only the
    // letters, must stay clear of other texts. Answers the face, or null.
    std::function<const QQuickItem*(const QQuickItem*)> faceOf = [](const QQuickItem*) -> const QQuickItem* {
        return nullptr;
    };
    // How far two inks may run into each other before it counts, in points.
    qreal tolerance = 1.0;
    // The Burmese interface: a text that shows a Latin-script word outside
    // this set still shows the English interface. Words holding a digit
    // (model and file names, versions) are names, not words. Empty: the
    // check leaves words alone.
    QSet<QString> latinWordsKept;
    // The user's own texts (transcripts, dictionary words), shown as typed
    // in either language: their words never count.
    QStringList userTexts;
    // Texts that keep their words in either language by design (another
    // application's own interface drawn as an example, a sentence to read
    // aloud in English).
    std::function<bool(const QQuickItem*)> keepsItsWords = [](const QQuickItem*) { return false; };
};

// The Latin-script words of `text` outside `rules.latinWordsKept`, once each,
// with the user's texts left out.
QStringList untranslatedWords(const QString& text, const LayoutRules& rules);

// The faults a person would see, one message each: a text's ink
// overlapping another text's or an artwork's visible pixels, running out of its card (the nearest
// CardSurface or clipping ancestor) or out of the window, cut with an
// ellipsis, or a line that starts where ICU's line breaker allows no break
// (inside a word or a Burmese syllable), a scrolling area that hides that
// it scrolls, or English left in the Burmese interface (see LayoutRules). Empty when the view reads right.
QStringList layoutProblems(QQuickItem* root, const LayoutRules& rules = {});

// Waits until no visible text under root moves, changes or fades for a few
// frames (arrivals, retranslation and swaps have finished), at most
// `timeoutMs` (stretched in a slower build). False when the texts were still
// moving then.
bool waitUntilTextsStill(QQuickItem* root, int timeoutMs = 5000);

} // namespace olvarin::test
