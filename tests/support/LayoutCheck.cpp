/*
 * Walks a Qt Quick item tree and turns what is drawn there into readable problem messages.
 * textsOnScreen gathers the texts that show, with their line boxes in scene coordinates;
 * layoutProblems filters that list, swaps in face boxes and then checks single texts, artwork and
 * pairs of texts. Lines come from Qt's private layout data as it stands at the moment of the call,
 * so a view that is still moving should first go through waitUntilTextsStill.
 */
#include "LayoutCheck.h"

#include "TestEnvironment.h"
#include "core/LineBreaks.h"

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickTextDocument>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktext_p.h>
#include <QtQuick/private/qquicktext_p_p.h>
#include <QtQuick/private/qquicktextdocument_p.h>

namespace olvarin::test {

namespace {

// One laid-out line before it is mapped to the scene. `start` counts from the paragraph in
// addLines, and addDocumentLines then shifts it to count from the whole text.
struct Line {
    QString text;
    qsizetype start;
    bool startsAtBreak;
    QRectF box; // the ink of its glyphs, item coordinates
};

// The box the glyphs of a line actually cover: a line box includes the
// font's ascent, descent and leading, which for Myanmar fonts is far taller
// than the ink.
QRectF inkOf(const QTextLine& line)
{
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            // A glyph's rectangle is relative to its own origin on the baseline, so its position
            // in the layout has to move it into place.
            const QRectF glyph = font.boundingRect(glyphs[g]).translated(positions[g]);
            // A space has no ink and adds nothing. A line of spaces alone therefore returns a null
            // box, which collect leaves out of the painted area.
            if (!glyph.isEmpty())
                ink = ink.isNull() ? glyph : ink.united(glyph);
        }
    }
    return ink;
}

// The lines of one laid-out paragraph, its boxes moved by `origin`.
void addLines(const QTextLayout& layout, const QString& text, QPointF origin, int maxLines,
              std::vector<Line>& lines)
{
    const std::vector<qsizetype> breaks = text::lineBreaks(text);
    for (int i = 0; i < layout.lineCount() && i < maxLines; ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype start = line.textStart();
        // A line starts well at offset 0, at an offset in the break list, or at the end of the
        // text, as an empty last line does. With a break at 5 only, a line starting at 5 passes
        // and one starting at 7 does not. The binary search needs the list in ascending order.
        const bool atBreak =
            start == 0 || std::binary_search(breaks.begin(), breaks.end(), start) || start >= text.size();
        // In a document, layout.position() is what puts a paragraph below those before it.
        lines.push_back({text.mid(start, line.textLength()), start, atBreak,
                         inkOf(line).translated(layout.position() + origin)});
    }
}

void addDocumentLines(QTextDocument* document, QPointF origin, std::vector<Line>& lines, QString& text)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += QLatin1Char('\n');
        // Offsets run over the joined text, newlines included: after a first block "ab" the second
        // begins at 3, so its line at offset 4 gets start 7.
        const qsizetype blockStart = text.size();
        text += block.text();
        std::vector<Line> blockLines;
        if (block.layout())
            addLines(*block.layout(), block.text(), origin, INT_MAX, blockLines);
        for (Line& line : blockLines) {
            line.start += blockStart;
            lines.push_back(line);
        }
    }
}

bool isFlickable(const QQuickItem* item)
{
    // Asked by class name, which also matches derived types such as ListView.
    return item->inherits("QQuickFlickable");
}

bool isCard(const QQuickItem* item)
{
    // The QML engine adds a generated suffix to the class name of a type written in QML, so only
    // the beginning can be compared.
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("CardSurface"));
}

QString shortened(const QString& text)
{
    QString one = text.simplified();
    return one.size() > 40 ? one.left(40) + QStringLiteral("…") : one;
}

// Reads text and lines in the way each item type stores them, with boxes in item coordinates. The
// document path appends to `text`, so the caller must pass it empty. `elided` is set only for a
// QQuickText and `cutSideways` only for a QQuickTextInput, whose single box is its whole bounding
// rectangle instead of its ink.
std::vector<Line> linesOf(QQuickItem* item, QString& text, bool& elided, bool& cutSideways)
{
    std::vector<Line> lines;
    const QPointF origin = item->boundingRect().topLeft();
    if (auto* plain = qobject_cast<QQuickText*>(item)) {
        QQuickTextPrivate* d = QQuickTextPrivate::get(plain);
        elided = plain->truncated();
        if (d->richText && d->extra.isAllocated() && d->extra->doc) {
            addDocumentLines(d->extra->doc, origin, lines, text);
        } else {
            text = d->layout.text();
            // The bounding rectangle's corner is where the aligned text begins on the item. With
            // that corner at x 10 and the laid-out rectangle's at 2, the origin is 8, and a glyph
            // at 2 in the layout lands at 10.
            const QPointF layoutOrigin = origin - d->layedOutTextRect.topLeft();
            addLines(d->layout, text, layoutOrigin, plain->lineCount(), lines);
            // An elided single line is drawn from a layout of its own: its
            // box stands for it.
            if (lines.empty() && elided)
                lines.push_back({text, 0, true, item->boundingRect()});
        }
    } else if (item->inherits("QQuickTextEdit")) {
        auto* document = item->property("textDocument").value<QQuickTextDocument*>();
        if (document && document->textDocument())
            addDocumentLines(document->textDocument(), origin, lines, text);
    } else if (item->inherits("QQuickTextInput")) {
        text = item->property("displayText").toString();
        const qreal available =
            item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        // Half a unit is allowed for rounding: a field 120 wide with paddings of 10 has 100
        // available, so 100.5 still fits and 101 is cut.
        cutSideways = item->property("contentWidth").toReal() > available + 0.5;
        lines.push_back({text, 0, true, item->boundingRect()});
    }
    return lines;
}

// Whether any of a line's ink shows through the clips above it.
bool showsThrough(const QRectF& line, const QRectF& clip)
{
    const QRectF shown = line.intersected(clip);
    // A sliver of half a unit or less in either direction counts as clipped away.
    return shown.width() > 0.5 && shown.height() > 0.5;
}

// `viewport` is what the clipping ancestors and scrolling areas above item
// let through, in scene coordinates. Lines wholly clipped away (the hidden
// rest of a clamped text) are not on screen and are left out.
// Hidden, transparent, or culled: a list keeps the rows it pools for reuse
// visible but culled, where they are never drawn.
bool notDrawn(QQuickItem* item)
{
    return !item->isVisible() || item->opacity() <= 0.001 || QQuickItemPrivate::get(item)->culled;
}

void collect(QQuickItem* item, const QRectF& viewport, std::vector<TextOnScreen>& found)
{
    // Returning here drops the whole subtree, so the children of an item that is not drawn are not
    // visited.
    if (notDrawn(item))
        return;
    QRectF inner = viewport;
    // Clips add up on the way down: children get only what every clip above them lets through. A
    // Flickable cuts here even with its clip property off.
    if (isFlickable(item) || item->clip())
        inner = viewport.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));

    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
        item->inherits("QQuickTextInput")) {
        TextOnScreen shown;
        shown.item = item;
        const std::vector<Line> lines = linesOf(item, shown.text, shown.elided, shown.cutSideways);
        for (const Line& line : lines) {
            // These three lists get an entry for a clipped line too, so one index fits all of them
            // and a line can be compared with the one before it. `lineBoxes` holds only lines with
            // visible ink and must not be read with the same index.
            shown.lines.push_back(line.text);
            shown.starts.push_back(line.start);
            shown.startsAtBreak.push_back(line.startsAtBreak);
            if (line.box.isEmpty())
                continue;
            const QRectF box = item->mapRectToScene(line.box);
            if (!showsThrough(box, inner))
                continue;
            // The box goes in whole, not cut to the viewport, so the overflow checks can measure
            // how far a partly shown line sticks out.
            shown.painted = shown.painted.isNull() ? box : shown.painted.united(box);
            shown.lineBoxes.push_back(box);
        }
        if (!shown.text.trimmed().isEmpty() && !shown.lineBoxes.empty() && shown.painted.intersects(inner))
            found.push_back(shown);
    }
    for (QQuickItem* child : item->childItems())
        collect(child, inner, found);
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// The box a text must stay inside: its card or clipping ancestor, and
// whether a scrolling area lies between (which may move it into view).
struct Container {
    const QQuickItem* item = nullptr;
    QRectF rect;
    bool scrolls = false;
};

// Walks from the text's parent up to and including root, and the nearest match wins. A card inside
// a scrolling area is met first and still bounds its text; a text directly in the scrolling area
// gets no container item.
Container containerOf(const QQuickItem* text, const QQuickItem* root)
{
    Container container;
    for (const QQuickItem* at = text->parentItem(); at && at != root->parentItem(); at = at->parentItem()) {
        // Tested before the clip, so a Flickable that clips counts as a scrolling area and not as
        // a box its content must fit.
        if (isFlickable(at)) {
            container.scrolls = true;
            return container;
        }
        if (isCard(at) || at->clip()) {
            container.item = at;
            container.rect = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            return container;
        }
    }
    return container;
}

// Unlike containerOf, this looks past cards and clips, so a text on a card in a list is still
// known to scroll.
bool insideScrollingArea(const QQuickItem* text, const QQuickItem* root)
{
    for (const QQuickItem* at = text->parentItem(); at && at != root->parentItem(); at = at->parentItem()) {
        if (isFlickable(at))
            return true;
    }
    return false;
}

// Names the sides that stick out by more than the tolerance, with the full distance. At tolerance
// 1, a right edge at 103.5 against 100 gives "right by 3.5", while 100.8 gives nothing. An empty
// string means it fits.
QString overflow(const QRectF& inner, const QRectF& outer, qreal tolerance)
{
    QStringList sides;
    if (inner.left() < outer.left() - tolerance)
        sides << QStringLiteral("left by %1").arg(outer.left() - inner.left(), 0, 'f', 1);
    if (inner.right() > outer.right() + tolerance)
        sides << QStringLiteral("right by %1").arg(inner.right() - outer.right(), 0, 'f', 1);
    if (inner.top() < outer.top() - tolerance)
        sides << QStringLiteral("top by %1").arg(outer.top() - inner.top(), 0, 'f', 1);
    if (inner.bottom() > outer.bottom() + tolerance)
        sides << QStringLiteral("bottom by %1").arg(inner.bottom() - outer.bottom(), 0, 'f', 1);
    return sides.join(QStringLiteral(", "));
}

} // namespace

QString TextOnScreen::describe() const
{
    QString name = item ? item->objectName() : QString();
    return QStringLiteral("“%1”%2").arg(shortened(text),
                                        name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
}

std::vector<TextOnScreen> textsOnScreen(QQuickItem* root)
{
    std::vector<TextOnScreen> found;
    QRectF viewport = root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
    // The scene's origin is the window's top left corner, so the window is a rectangle from (0,
    // 0). Parts of root beyond it count as not shown.
    if (root->window())
        viewport = viewport.intersected(QRectF(QPointF(0, 0), root->window()->size()));
    collect(root, viewport, found);
    return found;
}

namespace {

bool showsAScrollBar(const QQuickItem* flickable)
{
    // Only direct children count, and a bar at opacity 0.1 or less is taken as faded out.
    for (const QQuickItem* child : flickable->childItems()) {
        if ((child->inherits("QQuickScrollBar") || child->inherits("QQuickScrollIndicator")) &&
            child->isVisible() && child->opacity() > 0.1 && child->height() > 0)
            return true;
    }
    return false;
}

void addHiddenScrolling(QQuickItem* item, const LayoutRules& rules, QStringList& problems)
{
    if (notDrawn(item))
        return;
    // Looks at vertical scrolling alone. Content 900 high in an area 600 high is reported as "600
    // of 900 in view"; up to one unit more than the height is let pass.
    if (isFlickable(item) && rules.showsItScrolls(item) &&
        item->property("contentHeight").toReal() > item->height() + 1 && !showsAScrollBar(item)) {
        problems << QStringLiteral("%1 scrolls (%2 of %3 in view) without showing it")
                        .arg(item->objectName())
                        .arg(item->height(), 0, 'f', 0)
                        .arg(item->property("contentHeight").toReal(), 0, 'f', 0);
    }
    for (QQuickItem* child : item->childItems())
        addHiddenScrolling(child, rules, problems);
}

} // namespace

// Whether line `i` is a piece of one word wider than the whole line, which
// can only be cut where it no longer fits.
bool oneWordTooWide(const TextOnScreen& t, size_t i)
{
    const qsizetype from = t.starts[i];
    const qsizetype to = i + 1 < t.starts.size() ? t.starts[i + 1] : t.text.size();
    // Looks for an allowed break strictly inside the line. With the line running from 0 to 6, a
    // break at 4 means it could have ended there, so the cut was avoidable; with breaks only at 6
    // or later there was no other choice.
    for (const qsizetype at : text::lineBreaks(t.text)) {
        if (at > from && at < to)
            return false;
    }
    return true;
}

namespace {

bool isAsciiLetter(QChar c)
{
    // QChar::isLetter would accept Burmese letters as well, and these must not count as Latin
    // words.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Letters, digits and the marks that join a name ("Ctrl+Alt+Space",
// "design-team", "q5_0").
bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'_';
}

QString withoutUserTexts(QString text, const LayoutRules& rules)
{
    // With the user texts "design" and "design team", replacing the shorter first would leave
    // "team" behind as a stray word.
    QStringList longestFirst = rules.userTexts;
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& user : longestFirst) {
        // A space goes in, not nothing, so the words on either side do not join into a new one.
        if (!user.trimmed().isEmpty())
            text.replace(user, QStringLiteral(" "));
    }
    return text;
}

} // namespace

// Cuts the text into runs of name characters, drops each run that holds a digit, and splits the
// others into words of letters alone. "Ctrl+Shift" gives "Ctrl" and "Shift", while "q5_0" gives
// nothing. The comparison with the kept words is case-sensitive.
QStringList untranslatedWords(const QString& text, const LayoutRules& rules)
{
    QStringList found;
    if (rules.latinWordsKept.isEmpty())
        return found;
    const QString shown = text.simplified();
    // A preview or a part of a user's text.
    for (const QString& user : rules.userTexts) {
        // Both sides are simplified, so different line breaks or doubled spaces do not hide a
        // match.
        if (user.simplified().contains(shown))
            return found;
    }
    const QString rest = withoutUserTexts(text, rules);
    for (qsizetype at = 0; at < rest.size();) {
        if (!isNameCharacter(rest[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        bool digit = false;
        while (end < rest.size() && isNameCharacter(rest[end])) {
            digit = digit || rest[end].isDigit();
            ++end;
        }
        if (!digit) {
            for (qsizetype w = at; w < end;) {
                if (!isAsciiLetter(rest[w])) {
                    ++w;
                    continue;
                }
                qsizetype wordEnd = w;
                while (wordEnd < end && isAsciiLetter(rest[wordEnd]))
                    ++wordEnd;
                const QString word = rest.mid(w, wordEnd - w);
                if (!rules.latinWordsKept.contains(word) && !found.contains(word))
                    found << word;
                w = wordEnd;
            }
        }
        at = end;
    }
    return found;
}

namespace {

void collectArtwork(QQuickItem* item, const LayoutRules& rules, std::vector<QQuickPaintedItem*>& found)
{
    if (notDrawn(item))
        return;
    if (auto* painted = qobject_cast<QQuickPaintedItem*>(item); painted && rules.isArtwork(item))
        found.push_back(painted);
    for (QQuickItem* child : item->childItems())
        collectArtwork(child, rules, found);
}

// How many of the artwork's pixels a person sees (a quarter opaque or more)
// under the text's letters.
int artworkPixelsUnder(const TextOnScreen& text, const QQuickPaintedItem& art, const QImage& picture)
{
    int seen = 0;
    for (const QRectF& line : text.lineBoxes) {
        // Item units match the picture's pixels one to one. The box is rounded outwards and then
        // cut to the picture, which keeps the loops inside the image; a box that misses it becomes
        // empty, and they do not run.
        const QRect under =
            art.mapRectFromScene(line).toAlignedRect().intersected(QRect(QPoint(0, 0), picture.size()));
        for (int y = under.top(); y <= under.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            // The item's own opacity scales the alpha: at opacity 0.5 a pixel needs an alpha of
            // 128 to reach 64.
            for (int x = under.left(); x <= under.right(); ++x)
                seen += qAlpha(row[x]) * art.opacity() >= 64 ? 1 : 0;
        }
    }
    return seen;
}

void addTextOverArtwork(QQuickItem* root, const std::vector<TextOnScreen>& texts, const LayoutRules& rules,
                        QStringList& problems)
{
    std::vector<QQuickPaintedItem*> artwork;
    collectArtwork(root, rules, artwork);
    for (QQuickPaintedItem* art : artwork) {
        // The item paints again into an image of its own, so only its own pixels are counted and
        // nothing drawn above or below it. An item without area gives a null image and is skipped.
        QImage picture(art->size().toSize(), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            continue;
        picture.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&picture);
            art->paint(&painter);
        }
        for (const TextOnScreen& text : texts) {
            // A few stray pixels at a letter's edge are not noticed.
            if (const int seen = artworkPixelsUnder(text, *art, picture); seen > 12) {
                problems << text.describe() + QStringLiteral(" is drawn over the picture %1 (%2 pixels)")
                                                  .arg(art->objectName())
                                                  .arg(seen);
            }
        }
    }
}

} // namespace

QStringList layoutProblems(QQuickItem* root, const LayoutRules& rules)
{
    QStringList problems;
    addHiddenScrolling(root, rules, problems);
    std::vector<TextOnScreen> texts = textsOnScreen(root);
    // Ignored texts leave before any check on texts, so they also cannot be the other half of an
    // overlap.
    std::erase_if(texts, [&](const TextOnScreen& t) { return rules.ignore(t.item); });
    for (TextOnScreen& t : texts) {
        if (const QQuickItem* face = rules.faceOf(t.item)) {
            // From here the face stands for the letters in the card, window, artwork and overlap
            // checks. The ellipsis and wrapping checks still use the text's own lines.
            t.painted = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
            t.lineBoxes = {t.painted};
        }
    }
    QRectF window = root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
    if (root->window())
        window = window.intersected(QRectF(QPointF(0, 0), root->window()->size()));

    for (const TextOnScreen& t : texts) {
        if (t.elided && !rules.mayElide(t.item))
            problems << t.describe() + QStringLiteral(" is cut short with an ellipsis");
        if (t.cutSideways)
            problems << t.describe() + QStringLiteral(" is wider than its field");
        if (const QStringList english = untranslatedWords(t.text, rules);
            !english.isEmpty() && !rules.keepsItsWords(t.item)) {
            problems << t.describe() +
                            QStringLiteral(" shows English: %1").arg(english.join(QStringLiteral(", ")));
        }
        // Starts at 1 because each line is judged with the one before it: a start inside a word is
        // excused when that earlier line holds no allowed break.
        for (size_t i = 1; i < t.lines.size(); ++i) {
            if (!t.startsAtBreak[i] && !oneWordTooWide(t, i - 1)) {
                problems << t.describe() +
                                QStringLiteral(" wraps inside a word: “%1” | “%2”")
                                    .arg(shortened(t.lines[i - 1]).right(12), shortened(t.lines[i]).left(12));
            }
        }
        const Container container = containerOf(t.item, root);
        if (container.item) {
            const QString sides = overflow(t.painted, container.rect, rules.tolerance);
            if (!sides.isEmpty()) {
                problems << t.describe() + QStringLiteral(" runs out of its %1 (%2)")
                                               .arg(isCard(container.item) ? QStringLiteral("card")
                                                                           : QStringLiteral("clip"),
                                                    sides);
            }
        }
        QRectF outer = window;
        if (insideScrollingArea(t.item, root)) {
            // Scrolling can bring the text into view from above or below, so only its left and
            // right sides are held against the window.
            outer.setTop(-1e9);
            outer.setBottom(1e9);
        }
        const QString sides = overflow(t.painted, outer, rules.tolerance);
        if (!sides.isEmpty())
            problems << t.describe() + QStringLiteral(" runs out of the window (%1)").arg(sides);
    }

    addTextOverArtwork(root, texts, rules, problems);
    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = a + 1; b < texts.size(); ++b) {
            // A text item nested in another is expected to share its area, so such a pair is not
            // an overlap.
            if (isAncestor(texts[a].item, texts[b].item) || isAncestor(texts[b].item, texts[a].item))
                continue;
            // A quick test on the joined boxes; the line boxes decide, because the joined box also
            // covers gaps without ink, such as the space after a short last line.
            if (!texts[a].painted.intersects(texts[b].painted))
                continue;
            QRectF worst;
            for (const QRectF& one : texts[a].lineBoxes) {
                for (const QRectF& other : texts[b].lineBoxes) {
                    const QRectF both = one.intersected(other);
                    // Both directions must exceed the tolerance: at 1.0 an overlap of 30×0.8
                    // passes and one of 30×2 counts. Only the largest is kept, so a pair gives one
                    // message at most.
                    if (both.width() > rules.tolerance && both.height() > rules.tolerance &&
                        both.width() * both.height() > worst.width() * worst.height())
                        worst = both;
                }
            }
            if (!worst.isEmpty()) {
                problems << texts[a].describe() + QStringLiteral(" overlaps ") + texts[b].describe() +
                                QStringLiteral(" (%1×%2)")
                                    .arg(worst.width(), 0, 'f', 1)
                                    .arg(worst.height(), 0, 'f', 1);
            }
        }
    }
    return problems;
}

namespace {

// Where every visible text stands, what it says and how opaque it is.
void addStill(QQuickItem* item, qreal opacity, QList<qreal>& numbers, QString& texts)
{
    if (notDrawn(item))
        return;
    // Multiplied on the way down, so a fade on a parent changes the numbers of the texts below it:
    // 0.5 inside 0.5 is recorded as 0.25.
    opacity *= item->opacity();
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
        item->inherits("QQuickTextInput")) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        numbers << box.x() << box.y() << box.width() << box.height() << opacity;
        texts += item->property("text").toString();
    }
    for (QQuickItem* child : item->childItems())
        addStill(child, opacity, numbers, texts);
}

} // namespace

bool waitUntilTextsStill(QQuickItem* root, int timeoutMs)
{
    const qint64 limit = stretched(std::chrono::milliseconds(timeoutMs)).count();
    QElapsedTimer clock;
    clock.start();
    QList<qreal> lastNumbers;
    QString lastTexts;
    int stillFor = 0;
    while (clock.elapsed() < limit) {
        // Asks for a polish so the window has a frame to handle during the wait, even when nothing
        // else requested one.
        if (root->window())
            root->window()->contentItem()->polish();
        // Samples 30 ms apart: that the texts do not change shows only over time.
        QTest::qWait(30);
        QList<qreal> numbers;
        QString texts;
        addStill(root, 1, numbers, texts);
        // Four equal comparisons in a row, at least 120 ms together, end the wait, and any change
        // starts the count again. A root without visible texts gives empty samples, which match
        // from the first.
        if (numbers == lastNumbers && texts == lastTexts) {
            if (++stillFor == 4)
                return true;
        } else {
            stillFor = 0;
        }
        lastNumbers = std::move(numbers);
        lastTexts = std::move(texts);
    }
    return false;
}

} // namespace olvarin::test
