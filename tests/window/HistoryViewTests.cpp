/*
 * Tests how the History page looks, moves and takes input, on real QML items in an offscreen
 * window. ClampedTranscript loads a single transcript item, while the fixtures based on
 * WindowFixture run the whole application and reach its items by object name. Entries go into the
 * application's history, the page's verbs or sent mouse and key events act on them, and geometry,
 * opacity, focus or pixels are read back. The window draws when it is grabbed, so a helper has to
 * draw a frame and let events run before new layout can be read. Tests assert that the window
 * started before they touch the fixture's pointers, which are null otherwise.
 */
#include "WindowFixture.h"
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"
#include "support/RenderFolder.h"

#include "core/AtomicFile.h"
#include "design/theme/DesignServices.h"
#include "design/theme/SoftShadow.h"
#include "stores/HistoryFileWriter.h"
#include "support/FakeClock.h"
#include "window/history/HistoryPage.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

// The transcript's clamp, measured on the laid-out text.
class ClampedTranscript : public DesignFixture {
protected:
    // Gives a FeedTranscript of the given width inside a 600 by 400 scene, or null if it did not
    // load, which callers must check.
    QQuickItem* load(const QString& text, qreal width)
    {
        QQuickItem* item = loadDesign(
            "import Olvarin.Window\nFeedTranscript { width: " + QByteArray::number(width) + " }", {600, 400});
        // Set as a property and not written into the QML source, where newlines and quotes would
        // need escaping.
        if (item)
            item->setProperty("text", text);
        return item;
    }
    bool linkShown(QQuickItem* item) { return child(item, "showMoreLink")->isVisible(); }
    // The clip's height is what a person sees, and the text's implicit height is what it needs.
    // They are equal exactly when nothing is cut off.
    qreal shownHeight(QQuickItem* item) { return child(item, "transcriptClip")->height(); }
    qreal fullHeight(QQuickItem* item) { return child(item, "transcriptText")->implicitHeight(); }
};

// Five lines fit and six do not, whatever the script. A clamped text shows less than its full
// height, and once expanded it shows all of it but keeps the link, now as the way back.
TEST_F(ClampedTranscript, OffersTheLinkOnlyPastFiveLines)
{
    struct Case {
        const char* name;
        QString text;
        bool link;
    };
    const std::vector<Case> cases = {
        {"empty", QString(), false},
        {"five lines", QStringLiteral("one\ntwo\nthree\nfour\nfive"), false},
        {"six lines", QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"), true},
        {"six Burmese lines", QStringLiteral("မင်္ဂလာ\nပါ\nခင်ဗျာ\nနေ\nကောင်း\nလား"), true},
    };
    for (const Case& c : cases) {
        QQuickItem* item = load(c.text, 400);
        ASSERT_TRUE(item);
        EXPECT_EQ(linkShown(item), c.link) << c.name;
        if (c.link) {
            EXPECT_LT(shownHeight(item), fullHeight(item)) << c.name << ": collapsed shows five lines";
            item->setProperty("expanded", true);
            EXPECT_EQ(shownHeight(item), fullHeight(item)) << c.name;
            EXPECT_TRUE(linkShown(item)) << c.name << ": Show less stays";
            EXPECT_EQ(child(item, "showMoreTitle")->property("text").toString(), QStringLiteral("Show less"));
        } else {
            EXPECT_EQ(shownHeight(item), fullHeight(item)) << c.name;
        }
    }
}

TEST_F(ClampedTranscript, TheLinkTakesSpaceReturnAndEnter)
{
    QQuickItem* item = load(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"), 400);
    ASSERT_TRUE(item);
    // The string form of the signal is needed because toggle() is declared in QML and has no C++
    // member to point at.
    QSignalSpy toggles(item, SIGNAL(toggle()));
    child(item, "showMoreLink")->forceActiveFocus(Qt::TabFocusReason);
    // Each key must fire the link once, so three presses give three signals; a key that was
    // ignored or fired twice would change the count.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&harness->window(), key);
    EXPECT_EQ(toggles.size(), 3);
}

// A row is placed by its height the moment it gets its text. A height
// without the line spacing, corrected a moment later, kept the feed
// handing a pooled row back and forth between two places without end.
TEST_F(ClampedTranscript, ANewTextGoesStraightToItsSpacedHeight)
{
    // Starts with a text already past five lines, so the changes below go from one clamped text to
    // another and not from an unclamped one.
    QQuickItem* item = load(QStringLiteral("zero\none\ntwo\nthree\nfour\nfive\nsix"), 400);
    ASSERT_TRUE(item);
    QQuickItem* clip = child(item, "transcriptClip");
    // Records every height the clip passes through, not just the last: a wrong height that is
    // corrected at once would be invisible to a test that looks only at the end.
    std::vector<qreal> heights;
    QObject::connect(clip, &QQuickItem::heightChanged, clip, [&] { heights.push_back(clip->height()); });
    const QString texts[] = {
        QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven"),
        QStringLiteral("မနက်ဖြန်\nညနေ ၅ နာရီ\nနောက်ပိုင်း\nရုံးမှာ\nအစည်းအဝေး\nရှိပါတယ်၊\nအားလုံး"),
        QStringLiteral("Please bring\nthe quarterly report\nand the slides\nfor the\nMandalay\noffice"),
    };
    for (const QString& text : texts) {
        // Drops the heights of the text before, which may rightly differ from those of this one.
        heights.clear();
        item->setProperty("text", text);
        // A late correction of the height would come by the next frame.
        ASSERT_TRUE(drawNextFrame(harness->window()));
        ASSERT_TRUE(linkShown(item)) << text.toStdString();
        // Each recorded height has to be the final one already. If the new text needs the same
        // height as the old, nothing was recorded and there is nothing to compare.
        for (const qreal height : heights)
            EXPECT_EQ(height, shownHeight(item)) << text.toStdString() << ": on its way to its height";
    }
}

// The same four lines need no link at 560 wide, wrap past five lines at 120 and fit again at 560,
// so the clamp must be worked out anew in both directions.
TEST_F(ClampedTranscript, FollowsTheWidth)
{
    const QString fourLines =
        QStringLiteral("a sentence that wraps when narrow\nanother sentence of some length\n"
                       "a third one here\nand the fourth");
    QQuickItem* item = load(fourLines, 560);
    ASSERT_TRUE(item);
    EXPECT_FALSE(linkShown(item));
    item->setWidth(120);
    // Waited for and not read at once, since the text may be laid out again only after the width
    // has changed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkShown(item); }, 1000)) << "narrowed to more than five lines";
    item->setWidth(560);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !linkShown(item); }, 1000));
}

// Like the width test, but the lines grow past five because 40 pixel type wraps them at an
// unchanged width. The font is set straight on the inner text item.
TEST_F(ClampedTranscript, FollowsTheFont)
{
    const QString fourLines =
        QStringLiteral("a sentence that wraps when the type is large\nanother sentence of some length\n"
                       "a third one here\nand the fourth");
    QQuickItem* item = load(fourLines, 560);
    ASSERT_TRUE(item);
    EXPECT_FALSE(linkShown(item));
    QQuickItem* text = child(item, "transcriptText");
    QFont font = text->property("font").value<QFont>();
    font.setPixelSize(40);
    text->setProperty("font", font);
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkShown(item); }, 1000))
        << "larger type wraps past five lines";
}

// The fixture for the History page in the application's own window. It holds the page's view,
// store and logic object, and offers helpers to fill the history, act as a person would and find
// the rows of the feed.
class HistoryView : public WindowFixture {
protected:
    HistoryView()
    {
        // Without a window there is nothing to find. The pointers then stay null, and the tests
        // stop at their first assertion.
        if (!started)
            return;
        findPage();
        model().setPage(Page::history);
    }

    // Called again whenever the window is replaced, because view and page belong to the window's
    // items and old pointers would dangle. If the view is missing, history and page are left as
    // they were.
    void findPage()
    {
        view = find("historyView");
        if (view) {
            history = view->property("history").value<TranscriptHistory*>();
            page = view->findChild<HistoryPage*>();
        }
    }

    // Returns the entry so that the test can build its key; the store has been given the same id.
    TranscriptEntry add(const QString& text, const QDateTime& at, std::optional<QString> original = {},
                        std::optional<QString> note = {})
    {
        TranscriptEntry entry{
            QUuid::createUuid(), ReferenceDate::fromDateTime(at), text, 4.2, original, note};
        history->add(entry);
        return entry;
    }
    static QString key(const TranscriptEntry& entry) { return entry.id().toString(QUuid::WithoutBraces); }

    // Four entries whose places in the history the tests rely on: 0 is short, 1 has an original
    // and a note, 2 runs to seven lines and so can be expanded, and 3 has an original and is the
    // one that gets deleted.
    void fill()
    {
        const QDateTime now = QDateTime::currentDateTime();
        add(QStringLiteral("Meet Thiha at the station at six, and bring the tickets."), now.addSecs(-120));
        add(QStringLiteral("မနက်ဖြန် ရုံးကို ကိုးနာရီ ရောက်မယ်။"), now.addSecs(-600),
            QStringLiteral("မနက်ဖြန် ရုံး ကို ကိုး နာရီ ရောက် မယ်"),
            QStringLiteral("Polish was unavailable, so the dictionary-corrected transcript was used."));
        add(QStringLiteral(
                "Line one of a long note\nline two\nline three\nline four\nline five\nline six\nline seven"),
            now.addDays(-1));
        add(QStringLiteral("The café on Strand Road opens at eight."), now.addDays(-3),
            QStringLiteral("the cafe on strand road opens at eight"));
    }

    // A history of count dictations over about a month, newest first, in
    // English and Burmese; only a few mention a café or hold a "q".
    void fillFeed(int count)
    {
        const QStringList sentences = {
            QStringLiteral("Send Thiha the slides before the meeting tomorrow."),
            QStringLiteral("မနက်ဖြန် ရုံးကို ကိုးနာရီ ရောက်မယ်။"),
            QStringLiteral("Remind me to call the bank about the new card."),
            QStringLiteral("The bus from Hledan was late again this morning."),
            QStringLiteral("ဒီနေ့ ညနေ မိုးရွာနိုင်တယ်။"),
            QStringLiteral("Add rice, eggs and chilli to the shopping list."),
            QStringLiteral("Thanks for the notes, I will read them tonight."),
            QStringLiteral("Book a table for six at the Shan noodle shop."),
            QStringLiteral("စာအုပ်ကို ပြန်ပို့ဖို့ မမေ့နဲ့။"),
            QStringLiteral("The report needs one more chart on page three."),
        };
        const QDateTime newest = QDateTime::currentDateTime().addSecs(-60);
        // Adds the oldest first, as dictations would come in, so that entry 0 ends up the newest.
        for (int i = count - 1; i >= 0; --i) {
            QString text = sentences[i % sentences.size()] + QStringLiteral(" (") + QString::number(i) +
                           QLatin1Char(')');
            // With 300 entries this hits 7, 107 and 207, the three rows that a search for "cafe"
            // must leave.
            if (i % 100 == 7)
                text = QStringLiteral("Meet at the Café on Strand Road at eight (") + QString::number(i) +
                       QLatin1Char(')');
            // With 300 entries this hits 11 and 161, the only texts that hold a "q"; the plain
            // sentences have none.
            if (i % 150 == 11)
                text = QStringLiteral("The quarterly figures are due on Friday (") + QString::number(i) +
                       QLatin1Char(')');
            // Two hours apart, so 300 entries reach back 598 hours, nearly 25 days, and give the
            // feed many day headings.
            add(text, newest.addSecs(-qint64(i) * 2 * 3600));
        }
    }

    // Waits for the feed's rows to show and plays their arrival.
    void showFeed()
    {
        // Each try draws a frame first, since rows are laid out only when the window is drawn. The
        // assertion returns from this helper alone, so a test goes on after a failure here.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return !page->feed()->updating() && !rowsInView().empty();
            },
            10000));
        playAnimations(300);
        settle();
    }

    // Sets the search and waits for its rows.
    void search(const QString& query)
    {
        // The wait is needed because the feed takes its new rows later than the query. Reading the
        // feed straight away could still show the rows of the search before.
        page->setQuery(query);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->feed()->updating(); }, 10000));
    }

    // Plays that much animation time, then lays the window out and draws it,
    // as the next frame would.
    void settle(int milliseconds = 0)
    {
        QQuickWindow& window = *application.mainWindow();
        // Animations move first and the grab comes after, so the frame shows where they have got
        // to. The events at the end let the work that the layout put off be done before the caller
        // looks.
        if (milliseconds > 0)
            playAnimations(milliseconds);
        window.grabWindow();
        QCoreApplication::processEvents();
    }

    // Clicks the middle of an item, as a person's pointer does.
    void click(QQuickItem* item)
    {
        // Sent to the window at a scene position and not to the item itself, so an item that is
        // covered, moved or out of view does not get the click.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(application.mainWindow(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Types text key by key at a person's pace: each key's rows arrive and
    // play that much of their animations, the window drawing between.
    void type(const QString& text, int pause = 120)
    {
        for (const QChar c : text) {
            // Goes through toLatin1(), so the text must stay within Latin-1; Burmese cannot be
            // typed this way.
            QTest::keyClick(application.mainWindow(), c.toLatin1());
            EXPECT_TRUE(feedArrives()) << "after " << c.toLatin1();
            settle(pause);
        }
    }
    // Waits for the feed to show what the search asks for.
    bool feedArrives()
    {
        return QTest::qWaitFor([&] { return !page->feed()->updating(); }, 10000);
    }

    // The delegates of the feed that lie in its viewport.
    std::vector<QQuickItem*> rowsInView()
    {
        // Goes through the children of the list's content item, which also include day headings
        // and rows kept for reuse. The result is in the order of the item tree, not from top to
        // bottom, so callers that need an order must sort it.
        QQuickItem* feed = find("feed");
        std::vector<QQuickItem*> rows;
        auto* content = feed ? feed->property("contentItem").value<QQuickItem*>() : nullptr;
        if (!content)
            return rows;
        // Rows are placed in content coordinates, so the viewport reaches from contentY to
        // contentY plus the feed's height. With contentY 500 and height 600, a row ending at
        // exactly 500 is out and one ending at 501 is in.
        const qreal top = feed->property("contentY").toReal();
        const qreal bottom = top + feed->height();
        for (QQuickItem* item : content->childItems()) {
            if (!item->isVisible() || !item->property("model").isValid() || item->height() <= 0)
                continue;
            if (item->y() + item->height() > top && item->y() < bottom)
                rows.push_back(item);
        }
        return rows;
    }

    // The feed's delegate that holds an item, if the item is in the feed.
    QQuickItem* rowHolding(QQuickItem* item)
    {
        // Climbs from the item to the ancestor that sits directly in the list's content. Something
        // outside the feed runs out of parents, and a day heading has no model; both give null.
        QQuickItem* feed = find("feed");
        auto* content = feed ? feed->property("contentItem").value<QQuickItem*>() : nullptr;
        for (; item && content; item = item->parentItem()) {
            if (item->parentItem() == content)
                return item->property("model").isValid() ? item : nullptr;
        }
        return nullptr;
    }

    QString render(const QString& name)
    {
        // Asks for a new layout, lets the running animations end and then grabs twice, keeping the
        // second picture.
        QQuickWindow& window = *application.mainWindow();
        window.contentItem()->polish();
        // The picture shows the page at rest.
        playAnimations(700);
        // The offscreen window draws no frames of its own: a grab settles
        // the rows' new heights, the second shows them.
        window.grabWindow();
        QCoreApplication::processEvents();
        const QImage image = window.grabWindow();
        return saveRender(image, QStringLiteral("history-") + name);
    }

    // Saves four pictures for a state, light and dark in English and Burmese, with the look and
    // language in the name. The language goes back to English for the checks that follow, while
    // the appearance stays dark, the last one set.
    void renderAllWays(const QString& name)
    {
        for (const char* appearance : {"light", "dark"}) {
            application.settings().setValue(QStringLiteral("appearance"), QString::fromLatin1(appearance));
            for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
                application.localization().setLanguage(language);
                render(name + QLatin1Char('-') + QString::fromLatin1(appearance) + QLatin1Char('-') +
                       rawValue(language));
            }
        }
        application.localization().setLanguage(AppLanguage::english);
    }

    // None of the three is owned here. They are null until findPage() has found the view.
    QQuickItem* view = nullptr;
    TranscriptHistory* history = nullptr;
    HistoryPage* page = nullptr;
};

// Three states share the same area: no dictations, no matches, and the feed. With an empty history
// the first one wins even when a search is set.
TEST_F(HistoryView, EmptyStatesFollowTheHistoryAndTheSearch)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(view && history && page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("noDictations")->isVisible(); }, 2000));
    // The query stays set while the history is filled. The first entry mentions tickets, so the
    // feed has a match to show.
    page->setQuery(QStringLiteral("tickets"));
    EXPECT_TRUE(find("noDictations")->isVisible()) << "an empty history is never a failed search";
    fill();
    EXPECT_FALSE(find("noDictations")->isVisible());
    EXPECT_TRUE(find("feed")->isVisible());
    search(QStringLiteral("zebra"));
    EXPECT_TRUE(find("noMatches")->isVisible());
    EXPECT_TRUE(find("clearSearchButton")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("clearSearchButton")->opacity() == 1; }, 2000))
        << "it fades in";
    page->clearSearch();
    // The button stops taking clicks at once, though it stays visible until its fade has ended.
    EXPECT_FALSE(find("clearSearchButton")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find("clearSearchButton")->isVisible(); }, 2000))
        << "it fades out";
    EXPECT_TRUE(find("feed")->isVisible());
}

// The field is 220 wide at rest and 280 while it has focus or text. The steps take one reason away
// at a time: leaving the page drops the focus but the "x" holds the width, and clearing the text
// lets it shrink.
TEST_F(HistoryView, SearchFieldWidensWhileFocusedOrHoldingText)
{
    ASSERT_TRUE(started);
    QQuickItem* field = find("searchField");
    ASSERT_TRUE(field);
    // The width is animated, so it is waited for, with half a pixel of tolerance.
    const auto settlesAt = [&](qreal width) {
        return QTest::qWaitFor([&] { return qAbs(field->implicitWidth() - width) < 0.5; }, 3000);
    };
    EXPECT_TRUE(settlesAt(220));
    model().requestSearch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("searchInput")->hasActiveFocus(); }, 2000));
    EXPECT_TRUE(settlesAt(280));
    page->setQuery(QStringLiteral("x"));
    model().setPage(Page::home);
    EXPECT_FALSE(page->searchFocused());
    EXPECT_TRUE(settlesAt(280)) << "text keeps it wide";
    page->clearSearch();
    EXPECT_TRUE(settlesAt(220));
}

// Each key narrows the feed around the row being edited. If that rebuilt the row or handed it the
// focus, the rest of the word would land in the transcript, so focus, query and draft are all
// checked after typing.
TEST_F(HistoryView, TypingASearchWhileEditingKeepsTheFocusAndTheDraft)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 720);
    fillFeed(300);
    showFeed();
    // A copy, so that its text can still be compared with the stored one after the save.
    const TranscriptEntry edited = history->entries()[0];
    page->perform(QStringLiteral("edit"), key(edited));
    settle(300);
    QQuickItem* editor = find("transcriptEditor");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->hasActiveFocus()) << "Edit puts the caret in the editor";
    const QString draft = page->draft();

    QQuickItem* input = find("searchInput");
    click(input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 2000));
    // Few entries hold a "q": the first key narrows the feed to a handful.
    type(QStringLiteral("quay"));

    EXPECT_TRUE(input->hasActiveFocus()) << "the search field keeps the keyboard";
    EXPECT_EQ(page->query(), QStringLiteral("quay"));
    EXPECT_EQ(page->draft(), draft) << "no key reached the transcript being edited";
    EXPECT_EQ(page->editingId(), key(edited));
    // Looked up again because the feed may have made a new editor for the row while the search
    // changed. No dictation contains "quay", so the entry is there only because it is being
    // edited.
    editor = find("transcriptEditor");
    ASSERT_TRUE(editor) << "the edited entry stays in the feed";
    EXPECT_EQ(editor->property("text").toString(), draft);
    page->save(key(edited));
    EXPECT_EQ(history->entries()[0].text(), edited.text()) << "Save writes the transcript as it was";
}

TEST_F(HistoryView, EveryRowInViewIsOpaqueAndTabbedTopDownAfterASearchIsCleared)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 720);
    fillFeed(300);
    showFeed();
    // What a person can click: the rows in view that take input.
    const auto clickableRowsOpaque = [&] {
        // Draws a frame before each look, so that the wait sees the rows as they are now and not
        // as last laid out.
        settle();
        const std::vector<QQuickItem*> rows = rowsInView();
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](QQuickItem* row) {
            // A disabled row may be transparent, since it takes no clicks. One that is enabled
            // must be fully opaque.
            return !row->isEnabled() || row->opacity() == 1;
        });
    };
    // Typed at a person's pace and cleared at once: the rows that faded out
    // with each key wait in the list's pool when the full list comes back,
    // and a row still fading when the list is replaced may be left behind.
    for (const int pause : {120, 700}) {
        click(find("searchInput"));
        type(QStringLiteral("cafe"), pause);
        // The three are entries 7, 107 and 207 of fillFeed(): "cafe" has to find "Café", whatever
        // the capital and the accent.
        ASSERT_EQ(page->feed()->count(), 3) << pause;
        click(find("clearSearchButton"));
        ASSERT_TRUE(feedArrives());
        settle(pause);
        ASSERT_EQ(page->feed()->count(), 300);
        EXPECT_TRUE(QTest::qWaitFor(clickableRowsOpaque, 3000))
            << "typed with " << pause << " ms pauses: a row left transparent still takes clicks";
    }
    // Tab walks the controls of the rows from the top down, bringing each
    // into view, never into a row nobody sees, though the rows taken back
    // from the pool were made in another order.
    click(find("searchInput"));
    QQuickWindow& window = *application.mainWindow();
    // The last row that Tab stopped in; -1 stands for a stop outside the feed, after which any row
    // may follow.
    int lastRow = -1;
    std::vector<int> rowsVisited;
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem* row = rowHolding(window.activeFocusItem());
        // Tab may leave the feed and come round to it again. Starting over here keeps that from
        // looking like a step back up the list.
        if (!row) {
            lastRow = -1;
            continue;
        }
        const int index = row->property("index").toInt();
        rowsVisited.push_back(index);
        QQuickItem* feed = find("feed");
        // Taken into the feed's own coordinates, where the visible part runs from 0 to its height
        // whatever the scroll position.
        const QRectF control =
            window.activeFocusItem()->mapRectToItem(feed, window.activeFocusItem()->boundingRect());
        EXPECT_TRUE(control.top() >= 0 && control.bottom() <= feed->height())
            << "the control Tab reached in row " << index << " lies out of view, at " << control.top();
        EXPECT_EQ(row->opacity(), 1) << "Tab went into a transparent row";
        EXPECT_GE(index, 0) << "Tab went into a row that has left the list";
        // Equal is allowed because one row has several controls that Tab visits in turn.
        EXPECT_GE(index, lastRow) << "Tab went back up the list";
        lastRow = index;
    }
    // A set, because a row is recorded once for every control visited. Without a lower limit the
    // checks above would pass if Tab never entered the feed at all.
    EXPECT_GE(std::set<int>(rowsVisited.begin(), rowsVisited.end()).size(), 5u)
        << "Tab reaches the rows in view";
    render(QStringLiteral("search-cleared"));
}

// Leaving the page with the caret in the field must not bring it back there on return. The focus
// flag, a real key press and the resting width of 220 are checked, since the item could look
// unfocused and still take keys.
TEST_F(HistoryView, ReturningToHistoryLeavesTheSearchFieldUnfocused)
{
    ASSERT_TRUE(started && page);
    fillFeed(300);
    showFeed();
    QQuickItem* input = find("searchInput");
    click(input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 2000));

    model().setPage(Page::home);
    settle(300);
    model().setPage(Page::history);
    settle(300);
    EXPECT_FALSE(input->hasActiveFocus()) << "returning does not hand the field the keyboard";
    EXPECT_FALSE(page->searchFocused());
    // Sent to the window, which passes it to whatever has the focus. If the search field had it,
    // the query would become "x".
    QTest::keyClick(application.mainWindow(), 'x');
    settle();
    EXPECT_EQ(page->query(), QString()) << "a key pressed after coming back does not search";
    QQuickItem* field = find("searchField");
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(field->implicitWidth() - 220) < 0.5; }, 3000))
        << "the field is drawn at rest, without its focus ring's width";
}

// Times such as 9:05 and 10:05 differ in width, and so would the start of the text if the time
// column followed its content. The column must stay 62 wide in both languages.
TEST_F(HistoryView, EveryTranscriptStartsAtTheSameX)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 900);
    fillFeed(300);
    showFeed();
    // Burmese times have as many digits as the hour needs.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
        application.localization().setLanguage(language);
        settle(300);
        std::vector<qreal> starts;
        QStringList times;
        for (QQuickItem* row : rowsInView()) {
            QQuickItem* content = findIn(row, QStringLiteral("rowPresentation"));
            QQuickItem* time = findIn(row, QStringLiteral("rowTime"));
            // A row that has no presentation or time item yet is passed over; the count below
            // makes sure enough rows were measured.
            if (!content || !time)
                continue;
            starts.push_back(content->mapToScene(QPointF(0, 0)).x());
            times << time->property("text").toString();
            QQuickItem* column = findIn(row, QStringLiteral("rowTimeColumn"));
            EXPECT_TRUE(column && column->width() == 62) << "the time column is 62 wide";
        }
        ASSERT_GE(starts.size(), 4u);
        // Entries are two hours apart, so the visible rows show different times. Four distinct
        // ones are asked for, as equal times would line up even without a fixed column.
        times.removeDuplicates();
        ASSERT_GE(times.size(), 4) << "times of different widths";
        for (const qreal x : starts)
            EXPECT_DOUBLE_EQ(x, starts.front()) << times.join(QStringLiteral(", ")).toStdString();
    }
    application.localization().setLanguage(AppLanguage::english);
}

// The rows of a day draw its card's shadow band by band: around the card
// the bands must add up to the shadow of the whole card, with no band
// missing, drawn twice or leaving a seam where two rows meet, wherever the
// rows stand. The shadow's share of each pixel is read from the window
// drawn with and without it.
TEST_F(HistoryView, TheRowsShadowBandsMakeTheWholeCardsShadow)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 720);
    // Noon of yesterday keeps all four entries, down to 11:30, on one day and so in one card,
    // whatever the time at which the test runs.
    const QDateTime noon(QDate::currentDate().addDays(-1), QTime(12, 0));
    add(QStringLiteral("A day's first dictation."), noon);
    add(QStringLiteral("A second one,\nover two lines."), noon.addSecs(-600));
    add(QStringLiteral("A third."), noon.addSecs(-1200));
    add(QStringLiteral("And the day's last one."), noon.addSecs(-1800));
    // Draws the same scene with the rows' shadows shown or hidden. Nothing else may change between
    // the two pictures, because their difference is taken as the shadow.
    const auto drawn = [&](bool shadowShown) {
        for (QQuickItem* slot : rowsInView())
            findIn(slot, QStringLiteral("rowShadow"))->setOpacity(shadowShown ? 1 : 0);
        settle();
        return application.mainWindow()->grabWindow().convertToFormat(QImage::Format_RGB32);
    };

    QQuickItem* feed = find("feed");
    ASSERT_TRUE(feed);
    // At rest, and scrolled by parts of a pixel as the list's animations
    // leave it.
    for (const qreal scroll : {0.0, 0.3, 0.5, 0.8}) {
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(std::string(appearance) + " scrolled by " + std::to_string(scroll));
            application.settings().setValue(QStringLiteral("appearance"), QString::fromLatin1(appearance));
            showFeed();
            // Measured from originY, because a list's content does not have to start at 0.
            feed->setProperty("contentY", feed->property("originY").toReal() + scroll);
            // The card: its rows once laid out, each where the one above ends.
            QRectF card;
            // Joins the four rows into the card's rectangle, top to bottom. It fails, to be tried
            // again, while a row does not start within 0.01 of where the one above ends, since
            // pixels compared during a layout would mean nothing.
            const auto laidOut = [&] {
                settle(100);
                std::vector<QQuickItem*> shown = rowsInView();
                std::sort(shown.begin(), shown.end(),
                          [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
                card = QRectF();
                for (QQuickItem* slot : shown) {
                    QQuickItem* row = findIn(slot, QStringLiteral("rowShadow"))->parentItem();
                    const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                    if (!card.isNull() && qAbs(box.top() - card.bottom()) > 0.01)
                        return false;
                    card |= box;
                }
                return shown.size() == 4;
            };
            ASSERT_TRUE(QTest::qWaitFor(laidOut, 5000));
            const QImage with = drawn(true);
            const QImage without = drawn(false);
            ASSERT_EQ(with.size(), without.size());

            // The shadow of the whole card: 9 soft, 4 down.
            const qreal spread = 13.5;
            // The card grown by 13.5 on all sides and moved 4 down, so it reaches 9.5 above the
            // card, 17.5 below it and 13.5 to either side.
            const QRect box = card.adjusted(-spread, -spread + 4, spread, spread + 4).toRect();
            const bool light = std::string_view(appearance) == "light";
            const QImage whole = design::shadowImage(
                box.size(), 1, 18, 9, light ? QColor::fromRgbF(0, 0, 0, 0.045) : Qt::transparent);
            int worst = 0;
            QPoint worstAt;
            int shaded = 0;
            // Walks every pixel of the shadow's rectangle outside the card, so a seam or a doubled
            // band at any height is found, not only at chosen points.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Under the card and its edge the card covers the shadow.
                    if (card.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5)))
                        continue;
                    const int under = qGreen(without.pixel(x, y));
                    // Black laid over a pixel with opacity a leaves under * (1 - a), so the
                    // opacity is the loss divided by what was there. From 240 down to 229 gives
                    // 255 * 11 / 240, about 12; the light shadow's peak, 0.045 of 255, is about
                    // 11. A pixel that is already black can show no loss and counts as 0.
                    const int share =
                        under > 0 ? qRound(255.0 * (under - qGreen(with.pixel(x, y))) / under) : 0;
                    const int expected = qAlpha(whole.pixel(x - box.left(), y - box.top()));
                    if (std::abs(share - expected) > worst) {
                        worst = std::abs(share - expected);
                        worstAt = {x, y};
                    }
                    shaded += share > 0;
                }
            }
            // Two steps out of 255 leave room for rounding: over a background of 240, one step in
            // the drawn colour already moves the share by about 1. A band drawn twice, or missing
            // where the shadow is dense, would be off by far more.
            EXPECT_LE(worst, 2) << "at " << worstAt.x() << "," << worstAt.y() << " of the card " << card.x()
                                << "," << card.y() << " " << card.width() << "x" << card.height();
            EXPECT_EQ(shaded > 1000, light) << "the light card casts its shadow, the dark one none";
        }
    }
}

// Goes through hover, click, right click and Escape in each theme and compares the popups' colours
// with those the theme gives at that moment.
TEST_F(HistoryView, MenusAndTooltipsWearTheHouseLookInBothThemes)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 720);
    fillFeed(300);
    showFeed();
    QQuickWindow* window = application.mainWindow();
    // Evaluates the role on OlvarinTheme in the view's own context, so the expected colour changes
    // with the appearance and none is written into the test.
    const auto themeColour = [&](const char* role) {
        QQmlExpression expression(qmlContext(view), view,
                                  QStringLiteral("OlvarinTheme.") + QLatin1String(role));
        return expression.evaluate().value<QColor>();
    };
    QObject* menu = view->findChild<QObject*>(QStringLiteral("entryMenu"));
    ASSERT_TRUE(menu);
    for (const char* appearance : {"light", "dark"}) {
        application.settings().setValue(QStringLiteral("appearance"), QString::fromLatin1(appearance));
        // Long enough for the change of theme to play out before colours are compared.
        settle(800);
        const std::vector<QQuickItem*> rows = rowsInView();
        ASSERT_FALSE(rows.empty()) << appearance;
        QQuickItem* row = rows.front();
        QQuickItem* copy = findIn(row, QStringLiteral("copyButton"));
        ASSERT_TRUE(copy);

        // The pointer rests on the copy button: its tip says what it does,
        // then, once clicked, that it copied.
        const QPoint onCopy = copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint();
        QTest::mouseMove(window, onCopy);
        QObject* tip = nullptr;
        // The tip opens some time after the pointer arrives, and its bubble may not exist until
        // then, so both are looked up anew on every try.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                QQuickItem* maker = findIn(copy, QStringLiteral("hoverTip"));
                tip = maker ? maker->property("bubble").value<QObject*>() : nullptr;
                return tip && tip->property("opened").toBool();
            },
            3000))
            << appearance;
        auto* bubble = tip->property("background").value<QQuickItem*>();
        auto* words = tip->property("contentItem").value<QQuickItem*>();
        EXPECT_EQ(bubble->property("color").value<QColor>(), themeColour("ink")) << appearance;
        EXPECT_EQ(words->property("color").value<QColor>(), themeColour("onInk")) << appearance;
        EXPECT_EQ(words->property("text").toString(), QStringLiteral("Copy transcript"));
        // The pointer does not move for the click, so the open tip has to change its own words.
        QTest::mouseClick(window, Qt::LeftButton, {}, onCopy);
        settle();
        EXPECT_EQ(words->property("text").toString(), QStringLiteral("Copied"))
            << appearance << ": the tip follows the button";
        render(QStringLiteral("tip-") + QLatin1String(appearance));

        // The entry's menu: the house card, Delete in the destructive colour.
        QTest::mouseClick(window, Qt::RightButton, {},
                          row->mapToScene(QPointF(row->width() / 3, row->height() / 2)).toPoint());
        // The menu object is found once, before the loop, and serves both themes; its "opened"
        // property tells when it is ready to be looked at.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000)) << appearance;
        settle(200);
        EXPECT_EQ(menu->property("background").value<QQuickItem*>()->property("color").value<QColor>(),
                  themeColour("card"))
            << appearance;
        QQuickItem* remove = view->findChild<QQuickItem*>(QStringLiteral("deleteItem"));
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>(),
                  themeColour("recording"))
            << appearance;
        render(QStringLiteral("entry-menu-") + QLatin1String(appearance));
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("opened").toBool(); }, 2000));
        // Takes the pointer off the row, so the tip can close and the next theme starts with a
        // fresh hover.
        QTest::mouseMove(window, QPoint(5, 5));
        // The copied check has to run out its two seconds first, hence the longer limit. If it
        // were still on, the next round would read "Copied" where it expects "Copy transcript".
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                QQuickItem* maker = findIn(rowsInView().front(), QStringLiteral("hoverTip"));
                auto* bubble = maker ? maker->property("bubble").value<QObject*>() : nullptr;
                return page->copiedId().isEmpty() && !(bubble && bubble->property("opened").toBool());
            },
            5000))
            << appearance << ": the copy's check and its tip go before the next look";
    }
    application.settings().setValue(QStringLiteral("appearance"), QStringLiteral("system"));
}

// The History page over a history file that cannot be read.
class HistoryWithUnreadableFile : public WindowFixture {
protected:
    HistoryWithUnreadableFile()
        : WindowFixture([](Application&) {
              // Writes JSON that breaks off inside its first entry, so that reading it has to
              // fail. The folder is made first because opening a file for writing does not create
              // one.
              QFile file(TranscriptHistory::defaultFilePath());
              QDir().mkpath(QFileInfo(file).absolutePath());
              if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                  file.write("{ \"version\": 1, \"entries\": [ {\"id\": ");
          })
    {
        if (started)
            model().setPage(Page::history);
    }
    // Whether the condition holds at some frame within a few seconds.
    bool shownAtLast(const std::function<bool()>& condition)
    {
        // Draws a frame on every try, as heights and visibility move on only when the window is
        // drawn.
        return QTest::qWaitFor(
            [&] {
                application.mainWindow()->grabWindow();
                QCoreApplication::processEvents();
                return condition();
            },
            5000);
    }
};

TEST_F(HistoryWithUnreadableFile, TheNoticeStackClosesWhenRetryClearsTheError)
{
    ASSERT_TRUE(started);
    QQuickItem* notices = find("notices");
    ASSERT_TRUE(notices);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("storeNotice")->isVisible(); }, 5000))
        << "the file's error shows";
    // The stack opens to its full height before the person reaches for Retry.
    playAnimations(400);
    // Shows that the stack really was open; without it, the height of 0 checked at the end could
    // mean that it had never opened.
    EXPECT_TRUE(shownAtLast([&] { return notices->height() > 40; })) << notices->height();

    // The user moves the damaged file away and retries.
    ASSERT_TRUE(QFile::remove(TranscriptHistory::defaultFilePath()));
    QQuickItem* retry = find("storeRetry");
    ASSERT_TRUE(retry);
    const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
    QTest::mouseClick(application.mainWindow(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return application.history().error().isEmpty(); }, 5000));
    // Both are needed: a hidden notice could leave its space behind, and a stack of no height
    // could still hold a visible notice.
    EXPECT_TRUE(shownAtLast([&] { return !find("storeNotice")->isVisible() && notices->height() == 0; }))
        << "no blank band stays above the feed";
    const auto sceneTop = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    // The history is empty now, so "noDictations" fills the feed's area. Its parent starts level
    // with the notices only if their height and any gap after them are gone.
    EXPECT_DOUBLE_EQ(sceneTop(find("noDictations")->parentItem()), sceneTop(notices))
        << "the feed's area starts where the notices did";
}

// The History page over a history of long dictations in English and
// Burmese, read from its file at start.
class HistoryOfLongDictations : public WindowFixture {
protected:
    HistoryOfLongDictations()
        : WindowFixture([](Application&) {
              // Writes 300 entries, three hours apart, straight into the history file instead of
              // adding them one at a time. The newest is an hour old, so the entries that the test
              // adds later come out on top.
              std::vector<TranscriptEntry> entries;
              const QDateTime newest = QDateTime::currentDateTime().addSecs(-3600);
              for (int i = 0; i < 300; ++i) {
                  entries.emplace_back(QUuid::createUuid(),
                                       ReferenceDate::fromDateTime(newest.addSecs(-qint64(i) * 3 * 3600)),
                                       longText(i), 95.0);
              }
              const QString path = TranscriptHistory::defaultFilePath();
              QDir().mkpath(QFileInfo(path).absolutePath());
              ASSERT_TRUE(writeFileAtomically(path, encodeHistoryFile(entries)));
          })
    {
    }

    // One to seven paragraphs, Burmese and English by turns.
    static QString longText(int n)
    {
        const QString burmese = QStringLiteral("မနက်ဖြန် ညနေ ၅ နာရီ နောက်ပိုင်း ရုံးမှာ အစည်းအဝေး ရှိပါတယ်၊ "
                                               "အားလုံး အချိန်မီ ရောက်အောင် လာကြပါ။ ");
        const QString english = QStringLiteral("Please bring the quarterly report and the slides for the "
                                               "Mandalay office, we will go through every figure together. ");
        QString text;
        // Entry n has 1 + n % 7 pieces, and the parity of n picks the language that comes first.
        // longText(5) has six pieces starting in Burmese, and longText(4) has five starting in
        // English, so neighbouring rows differ in height as well as script.
        for (int i = 0; i < 1 + n % 7; ++i)
            text += (i + n) % 2 ? burmese : english;
        return text + QString::number(n);
    }

    // Draws a frame, as the window does about every 16 ms.
    void frame()
    {
        // Lays out and draws without moving animation time, which is the caller's to step.
        application.mainWindow()->grabWindow();
        QCoreApplication::processEvents();
    }

    // The rows and day headings in the feed's view that a person sees, top
    // to bottom.
    std::vector<QQuickItem*> shownInFeed()
    {
        std::vector<QQuickItem*> shown;
        QQuickItem* feed = find("feed");
        auto* content = feed ? feed->property("contentItem").value<QQuickItem*>() : nullptr;
        if (!content || !feed->isVisible())
            return shown;
        const qreal top = feed->property("contentY").toReal();
        const qreal bottom = top + feed->height();
        for (QQuickItem* item : content->childItems()) {
            // The list keeps the rows and headings it no longer needs for
            // later, left out of the picture but not of the item tree, with
            // neither an entry nor a day.
            const QVariant day = item->property("section");
            // A pooled row still declares the "model" property but has no object in it, while a
            // heading does not declare it. Testing the value alone would throw the headings out
            // too.
            const bool pooledRow = item->metaObject()->indexOfProperty("model") >= 0 &&
                                   !item->property("model").value<QObject*>();
            // The list's highlight, an empty item, draws nothing.
            const bool empty = item->childItems().isEmpty();
            if ((day.isValid() && day.toString().isEmpty()) || pooledRow || empty)
                continue;
            if (item->isVisible() && item->opacity() > 0 && item->height() > 0 &&
                item->y() + item->height() > top && item->y() < bottom)
                shown.push_back(item);
        }
        std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return shown;
    }

    // Whether the list is moving rows in, out or aside.
    bool transitionsRunning()
    {
        // These are the list's own transitions for rows that come, go or make room. One of them
        // running is enough to say yes.
        QQuickItem* feed = find("feed");
        for (const char* kind : {"add", "remove", "displaced"}) {
            auto* transition = feed ? feed->property(kind).value<QObject*>() : nullptr;
            if (transition && transition->property("running").toBool())
                return true;
        }
        return false;
    }

    // Rows or headings lying over each other at rest, one line each: rows
    // sliding or fading (a new row arriving, the rows below making room)
    // may pass over each other on their way.
    QStringList overlaps()
    {
        // Forgetting the places means that the first quiet frame after a transition can only
        // record positions. Overlaps are reported from the second one on, once there is a frame to
        // compare with.
        if (transitionsRunning()) {
            lastPlaces.clear();
            return {};
        }
        // The swap hands over the places of the frame before and leaves lastPlaces empty, so rows
        // that have gone do not linger in it.
        std::map<QQuickItem*, qreal> before;
        before.swap(lastPlaces);
        // Resting means fully opaque and at the same y as one frame ago. A row not seen in that
        // frame is not resting.
        const auto resting = [&](QQuickItem* item) {
            const auto last = before.find(item);
            return item->opacity() == 1 && last != before.end() && last->second == item->y();
        };
        const auto name = [](QQuickItem* item) {
            const QVariant model = item->property("model");
            return model.isValid() ? QStringLiteral("row “") +
                                         model.value<QObject*>()->property("text").toString().left(12) +
                                         QStringLiteral("…”")
                                   : QStringLiteral("the heading of ") + item->property("section").toString();
        };
        QStringList found;
        const std::vector<QQuickItem*> shown = shownInFeed();
        for (QQuickItem* item : shown)
            lastPlaces[item] = item->y();
        // The rows are sorted, so neighbours are enough. Half a pixel is allowed: a row ending at
        // 180 passes above one at 179.6 and is reported above one at 179.
        for (size_t k = 1; k < shown.size(); ++k) {
            const qreal end = shown[k - 1]->y() + shown[k - 1]->height();
            if (end > shown[k]->y() + 0.5 && resting(shown[k - 1]) && resting(shown[k]))
                found << QStringLiteral("%1 ends at %2, below %3 at %4")
                             .arg(name(shown[k - 1]))
                             .arg(end)
                             .arg(name(shown[k]))
                             .arg(shown[k]->y());
        }
        return found;
    }

    // Draws a frame every 16 ms of animation time for a while, collecting
    // what overlapped at each.
    void watch(int milliseconds, const QString& during, QStringList& seen)
    {
        // Stands in for the running animation time as long as this call lasts, so a slow machine
        // cannot skip the frames between.
        ManualAnimationDriver animations;
        // The frame is looked at before time moves, so the state at 0 ms is checked too. 700 ms
        // make 44 frames, the last at 688 ms.
        for (int at = 0; at < milliseconds; at += 16) {
            frame();
            for (const QString& overlap : overlaps())
                seen << during + QStringLiteral(" at ") + QString::number(at) + QStringLiteral(" ms: ") +
                            overlap;
            animations.step(16);
        }
    }

    std::map<QQuickItem*, qreal> lastPlaces;
};

// Changes the list in the ways that alter row heights, by arrivals, resizing and language, and
// checks every frame for overlaps. The findings are gathered and judged once, so a failure tells
// how often and during what it happened.
TEST_F(HistoryOfLongDictations, RowsNeverRestOverEachOther)
{
    ASSERT_TRUE(started);
    // Dictations arrive while Home shows; History is opened at once.
    application.mainWindow()->resize(880, 600);
    model().setPage(Page::home);
    // Home is drawn before the entries arrive, so History has to take them in when it is opened
    // again.
    frame();
    for (int i = 0; i < 3; ++i) {
        application.history().add(TranscriptEntry(
            QUuid::createUuid(), ReferenceDate::fromDateTime(QDateTime::currentDateTime().addSecs(-10 + i)),
            longText(i), 30.0));
    }
    // No frame is drawn between opening the page and the watch, which therefore sees the page from
    // its first frame.
    model().setPage(Page::history);
    QStringList seen;
    watch(1500, QStringLiteral("the page appearing"), seen);
    // More arrive while the page shows, long and short, in both languages,
    // one with the window resized.
    struct Arrival {
        QString text;
        QSize window;
    };
    // A long text, a single short line, a long one together with a larger window, and one of
    // eleven pieces made from four and seven.
    const Arrival arrivals[] = {
        {longText(5), QSize(880, 600)},
        {QStringLiteral("မင်္ဂလာပါ"), QSize(880, 600)},
        {longText(4), QSize(1060, 720)},
        {longText(3) + longText(6), QSize(1060, 720)},
    };
    for (const Arrival& arrival : arrivals) {
        application.history().add(TranscriptEntry(QUuid::createUuid(),
                                                  ReferenceDate::fromDateTime(QDateTime::currentDateTime()),
                                                  arrival.text, 12.0));
        // The window changes size in the same turn as the arrival, before any frame, so the list
        // has to place the new row and wrap the old ones again together.
        application.mainWindow()->resize(arrival.window);
        watch(700, QStringLiteral("“") + arrival.text.left(12) + QStringLiteral("…” arriving"), seen);
    }
    application.localization().setLanguage(AppLanguage::burmese);
    watch(700, QStringLiteral("the switch to Burmese"), seen);
    application.localization().setLanguage(AppLanguage::english);
    watch(700, QStringLiteral("the switch to English"), seen);
    EXPECT_TRUE(seen.isEmpty()) << seen.size() << " times, first:\n"
                                << seen.mid(0, 6).join(QLatin1Char('\n')).toStdString();

    // At rest, no row keeps moving: a row the list hands back and forth
    // between two places never settles.
    std::map<QQuickItem*, qreal> places;
    for (QQuickItem* item : shownInFeed())
        places[item] = item->y();
    {
        ManualAnimationDriver animations;
        // Twenty frames of 16 ms, 320 ms in all, with nothing changing. A row that swaps between
        // two places would be caught away from its first one, or as an item that was not there.
        for (int i = 0; i < 20; ++i) {
            frame();
            animations.step(16);
        }
    }
    // count() is asked first because places[item] would insert 0 for an unknown item, which could
    // pass for a real position.
    for (QQuickItem* item : shownInFeed())
        EXPECT_TRUE(places.count(item) && places[item] == item->y()) << "a row moved at rest";
}

// Made before the window and released after it: the window's views hold it.
struct ViewClock {
    // Held in a base class because bases are built in the order they are listed and destroyed in
    // reverse. A member of HistoryMotion would be gone before HistoryView takes the window down.
    FakeClock viewClock;
};

// The rows' and notices' motion, on hand-stepped animations, and the page's
// timers (the copied check's two seconds) on a clock the test moves: on the
// application's own clock a loaded machine outlasts them before the test
// looks.
class HistoryMotion : protected ViewClock, public HistoryView {
protected:
    HistoryMotion()
    {
        // Kept in a function of its own because gtest's ASSERT macros return from the function
        // they are in, which a constructor does not allow.
        if (started)
            reopenOnViewClock();
    }

    // The window, closed and opened again with the test's clock among its
    // views' services.
    void reopenOnViewClock()
    {
        // Starts from the services in use and replaces the clock alone, so the reopened window
        // differs in nothing else.
        design::DesignServices services = design::DesignServices::of(&application.engine());
        services.clock = &viewClock;
        application.mainWindow()->close();
        // Closing does not release the window at once. The result goes into "started", so a window
        // that never goes makes the tests stop at their first assertion.
        started = QTest::qWaitFor([&] { return !application.mainWindow(); }, 10000);
        ASSERT_TRUE(started) << "the closed window was never released";
        // Handed over before the new window opens, so that its views find the test's clock when
        // they are made.
        design::DesignServices::handTo(application.engine(), services);
        application.openMainWindow();
        // The view and page found by the base class went with the old window.
        findPage();
    }
    // A fresh hand clock before each change: Qt's animation timer mixes in
    // wall time when its driver starts again after a pause.
    void restartClock()
    {
        clock.reset();
        clock.emplace();
    }
    void step(int milliseconds)
    {
        // Lets waiting changes take effect first, so the animations they start are running before
        // time moves and get the whole step.
        QCoreApplication::processEvents();
        clock->step(milliseconds);
    }
    // Lays the window out as a frame would.
    void frame()
    {
        application.mainWindow()->grabWindow();
        QCoreApplication::processEvents();
    }
    // Looks the row up on every call, since the feed may give an entry another item after a
    // change.
    QQuickItem* row(const TranscriptEntry& entry) { return rowIn(find("feed"), key(entry)); }
    static QQuickItem* rowIn(QQuickItem* item, const QString& id)
    {
        // An item that merely carries the entry's id is not enough; it must also contain the
        // presentation that the tests measure.
        if (item->property("entryId").toString() == id && findIn(item, QStringLiteral("rowPresentation")))
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = rowIn(child, id))
                return found;
        }
        return nullptr;
    }
    QQuickItem* in(QQuickItem* row, const char* name)
    {
        // Passes null through, so a missing row shows up in the caller's assertion and does not
        // crash here.
        return row ? findIn(row, QString::fromLatin1(name)) : nullptr;
    }

    // Empty until restartClock() makes it, so that must be called before the first step(). It is
    // an optional so that it can be dropped and made anew.
    std::optional<ManualAnimationDriver> clock;
};

TEST_F(HistoryMotion, RowsMoveBetweenPresentationsAndFadeTheNewOneIn)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 900);
    fill();
    const TranscriptEntry polished = history->entries()[1];
    const TranscriptEntry longNote = history->entries()[2];
    frame();
    struct Step {
        const char* name;
        TranscriptEntry entry;
        std::function<void()> act;
        bool grows;
    };
    // Each opening step is followed by the one that closes it, so the row is back in its plain
    // form before the next pair. This makes the order part of the test.
    const Step steps[] = {
        {"compare", polished, [&] { page->perform(QStringLiteral("toggleOriginal"), key(polished)); }, true},
        {"hide the original", polished, [&] { page->hideOriginal(); }, false},
        {"edit", polished, [&] { page->perform(QStringLiteral("edit"), key(polished)); }, true},
        {"cancel", polished, [&] { page->cancelEdit(); }, false},
        {"expand", longNote, [&] { page->toggleExpanded(key(longNote)); }, true},
        {"collapse", longNote, [&] { page->toggleExpanded(key(longNote)); }, false},
    };
    for (const Step& step : steps) {
        restartClock();
        frame();
        QQuickItem* presentation = in(row(step.entry), "rowPresentation");
        ASSERT_TRUE(presentation) << step.name;
        const qreal before = presentation->height();
        step.act();
        frame();
        // 48 ms falls inside the motion, so the height and the opacity read next must lie between
        // their two ends.
        this->step(48);
        frame();
        const qreal during = presentation->height();
        render(QStringLiteral("row-midway-") +
               QString::fromLatin1(step.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        QQuickItem* content = in(row(step.entry), "rowContent");
        ASSERT_TRUE(content) << step.name;
        auto* shown = content->property("item").value<QQuickItem*>();
        ASSERT_TRUE(shown) << step.name;
        // Expanding and collapsing keep the same presentation and change only its height, so no
        // fade is expected of them.
        if (QString(step.name) != QLatin1String("expand") &&
            QString(step.name) != QLatin1String("collapse")) {
            EXPECT_LT(shown->opacity(), 1) << step.name << ": the new presentation fades in";
        }
        this->step(1500);
        frame();
        const qreal after = presentation->height();
        EXPECT_EQ(after > before, step.grows) << step.name << " " << before << " -> " << after;
        // Strictly between the two heights: a row that jumped to its end, or had not begun to
        // move, would equal one of them.
        EXPECT_GT(during, std::min(before, after)) << step.name << ": midway";
        EXPECT_LT(during, std::max(before, after)) << step.name << ": midway";
        EXPECT_DOUBLE_EQ(shown->opacity(), 1) << step.name;
        EXPECT_FALSE(presentation->clip()) << step.name << ": clipped only while it moves";
    }
}

// Two kinds of time are moved apart from each other: step() plays the swap, and viewClock runs the
// page's two seconds. The check can therefore finish its arrival without using up any of its stay.
TEST_F(HistoryMotion, TheCopyIconAndTheCheckSwapWithAFadeAndAScale)
{
    ASSERT_TRUE(started && page);
    fill();
    const TranscriptEntry first = history->entries()[0];
    frame();
    QQuickItem* icon = in(row(first), "copyIcon");
    QQuickItem* check = in(row(first), "copiedCheckSlot");
    ASSERT_TRUE(icon && check);
    restartClock();
    page->copy(key(first));
    step(48);
    // Midway both are partly there: the icon is fading out while the check fades in and has not
    // reached its full size.
    EXPECT_GT(icon->opacity(), 0);
    EXPECT_LT(icon->opacity(), 1);
    EXPECT_GT(check->opacity(), 0);
    EXPECT_LT(check->scale(), 1);
    EXPECT_TRUE(check->property("active").toBool());
    render(QStringLiteral("copy-check-midway"));
    step(1500);
    EXPECT_DOUBLE_EQ(check->opacity(), 1);
    EXPECT_DOUBLE_EQ(icon->opacity(), 0);
    // Stops one millisecond short, at 1999 ms of the two seconds, where the check must still be
    // there; the next millisecond ends it.
    viewClock.advance(HistoryPage::copiedLength - std::chrono::milliseconds(1));
    EXPECT_FALSE(page->copiedId().isEmpty()) << "the check left before its two seconds";
    // The check leaves after its two seconds the same way.
    viewClock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(page->copiedId().isEmpty());
    restartClock();
    step(48);
    // The page has already dropped the id, yet the slot stays active so that there is something
    // left to fade. It turns inactive when the fade is over.
    EXPECT_TRUE(check->property("active").toBool()) << "still fading out";
    EXPECT_LT(check->opacity(), 1);
    step(1500);
    EXPECT_FALSE(check->property("active").toBool());
    EXPECT_DOUBLE_EQ(icon->opacity(), 1);
}

TEST_F(HistoryMotion, TheDeletedNoticeSlidesInFromTheTopAndOutAgain)
{
    ASSERT_TRUE(started && page);
    application.mainWindow()->resize(1000, 720);
    fill();
    frame();
    QQuickItem* notice = find("deletedNotice");
    ASSERT_TRUE(notice);
    // The notice sits in an item that slides and fades, and that one in a slot whose height makes
    // room in the page. The checks below read the two separately.
    QQuickItem* slot = notice->parentItem()->parentItem();
    EXPECT_FALSE(slot->isVisible());

    restartClock();
    page->perform(QStringLiteral("remove"), key(history->entries()[3]));
    // Early in the motion: the slot is open but still lower than the notice and its gap of 8, and
    // it clips the part that has not come down yet.
    step(64);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_LT(notice->parentItem()->y(), 0) << "coming down from the top edge";
    EXPECT_LT(notice->parentItem()->opacity(), 1);
    EXPECT_LT(slot->height(), notice->height() + 8);
    EXPECT_TRUE(slot->clip());
    render(QStringLiteral("notice-arriving"));
    step(1500);
    EXPECT_DOUBLE_EQ(notice->parentItem()->y(), 0);
    EXPECT_DOUBLE_EQ(slot->height(), notice->height() + 8);

    restartClock();
    page->dismissDeleted();
    step(64);
    EXPECT_TRUE(slot->isVisible()) << "still leaving";
    // The page has forgotten the deletion by now, but the notice must keep its words until it has
    // gone, or it would leave blank.
    EXPECT_EQ(find("deletedNotice")->property("text").toString(), QStringLiteral("Deleted"));
    step(1500);
    EXPECT_FALSE(slot->isVisible());
}

// Saves pictures of the page's states for a person to look at. It compares none of them, so it
// fails only if the window or page is missing. Each state is closed before the next begins, to
// keep them from mixing.
TEST_F(HistoryView, RendersEveryState)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(page);
    application.mainWindow()->resize(1000, 720);
    renderAllWays(QStringLiteral("empty"));
    fill();
    renderAllWays(QStringLiteral("feed"));

    page->setQuery(QStringLiteral("cafe"));
    renderAllWays(QStringLiteral("searching"));
    page->setQuery(QStringLiteral("zebra"));
    renderAllWays(QStringLiteral("no-matches"));
    page->clearSearch();

    const TranscriptEntry& second = history->entries()[1];
    page->perform(QStringLiteral("toggleOriginal"), key(second));
    renderAllWays(QStringLiteral("comparing"));
    page->hideOriginal();

    const TranscriptEntry& first = history->entries()[0];
    page->perform(QStringLiteral("edit"), key(first));
    renderAllWays(QStringLiteral("editing"));
    page->cancelEdit();

    // Deletes the last entry and copies the first, so that one set of pictures shows both the
    // notice and the check.
    page->perform(QStringLiteral("remove"), key(history->entries()[3]));
    page->copy(key(first));
    renderAllWays(QStringLiteral("deleted-and-copied"));
}

} // namespace
} // namespace olvarin::test
