#include "WindowFixture.h"
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"

#include "window/history/HistoryPage.h"

#include <QDir>
#include <functional>
#include <optional>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

// The transcript's clamp, measured on the laid-out text.
class ClampedTranscript : public DesignFixture {
protected:
    QQuickItem* load(const QString& text, qreal width)
    {
        QQuickItem* item = loadDesign(
            "import Olvarin.Window\nFeedTranscript { width: " + QByteArray::number(width) + " }", {600, 400});
        if (item)
            item->setProperty("text", text);
        return item;
    }
    bool linkShown(QQuickItem* item) { return child(item, "showMoreLink")->isVisible(); }
    qreal shownHeight(QQuickItem* item) { return child(item, "transcriptClip")->height(); }
    qreal fullHeight(QQuickItem* item) { return child(item, "transcriptText")->implicitHeight(); }
};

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

TEST_F(ClampedTranscript, FollowsTheWidth)
{
    const QString fourLines =
        QStringLiteral("a sentence that wraps when narrow\nanother sentence of some length\n"
                       "a third one here\nand the fourth");
    QQuickItem* item = load(fourLines, 560);
    ASSERT_TRUE(item);
    EXPECT_FALSE(linkShown(item));
    item->setWidth(120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkShown(item); }, 1000)) << "narrowed to more than five lines";
    item->setWidth(560);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !linkShown(item); }, 1000));
}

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

class HistoryView : public WindowFixture {
protected:
    HistoryView()
    {
        if (!started)
            return;
        view = find("historyView");
        if (view) {
            history = view->property("history").value<TranscriptHistory*>();
            page = view->findChild<HistoryPage*>();
        }
        model().setPage(Page::history);
    }

    TranscriptEntry add(const QString& text, const QDateTime& at, std::optional<QString> original = {},
                        std::optional<QString> note = {})
    {
        TranscriptEntry entry{
            QUuid::createUuid(), ReferenceDate::fromDateTime(at), text, 4.2, original, note};
        history->add(entry);
        return entry;
    }
    static QString key(const TranscriptEntry& entry) { return entry.id.toString(QUuid::WithoutBraces); }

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

    QString render(const QString& name)
    {
        QQuickWindow& window = *application.mainWindow();
        window.contentItem()->polish();
        QTest::qWait(700);
        // The offscreen window draws no frames of its own: a grab settles
        // the rows' new heights, the second shows them.
        window.grabWindow();
        QTest::qWait(50);
        const QImage image = window.grabWindow();
        QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
        if (folder.isEmpty())
            folder = QStringLiteral("renders");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/history-") + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }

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

    QQuickItem* view = nullptr;
    TranscriptHistory* history = nullptr;
    HistoryPage* page = nullptr;
};

TEST_F(HistoryView, EmptyStatesFollowTheHistoryAndTheSearch)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(view && history && page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("noDictations")->isVisible(); }, 2000));
    page->setQuery(QStringLiteral("tickets"));
    EXPECT_TRUE(find("noDictations")->isVisible()) << "an empty history is never a failed search";
    fill();
    EXPECT_FALSE(find("noDictations")->isVisible());
    EXPECT_TRUE(find("feed")->isVisible());
    page->setQuery(QStringLiteral("zebra"));
    EXPECT_TRUE(find("noMatches")->isVisible());
    EXPECT_TRUE(find("clearSearchButton")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("clearSearchButton")->opacity() == 1; }, 2000))
        << "it fades in";
    page->clearSearch();
    EXPECT_FALSE(find("clearSearchButton")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find("clearSearchButton")->isVisible(); }, 2000))
        << "it fades out";
    EXPECT_TRUE(find("feed")->isVisible());
}

TEST_F(HistoryView, SearchFieldWidensWhileFocusedOrHoldingText)
{
    ASSERT_TRUE(started);
    QQuickItem* field = find("searchField");
    ASSERT_TRUE(field);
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

// The rows' and notices' motion, on a hand-stepped clock.
class HistoryMotion : public HistoryView {
protected:
    // A fresh hand clock before each change: Qt's animation timer mixes in
    // wall time when its driver starts again after a pause.
    void restartClock()
    {
        clock.reset();
        clock.emplace();
    }
    void step(int milliseconds)
    {
        QCoreApplication::processEvents();
        clock->step(milliseconds);
    }
    // Lays the window out as a frame would.
    void frame()
    {
        application.mainWindow()->grabWindow();
        QCoreApplication::processEvents();
    }
    QQuickItem* row(const TranscriptEntry& entry) { return rowIn(find("feed"), key(entry)); }
    static QQuickItem* rowIn(QQuickItem* item, const QString& id)
    {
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
        return row ? findIn(row, QString::fromLatin1(name)) : nullptr;
    }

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
        this->step(48);
        frame();
        const qreal during = presentation->height();
        render(QStringLiteral("row-midway-") +
               QString::fromLatin1(step.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        QQuickItem* content = in(row(step.entry), "rowContent");
        ASSERT_TRUE(content) << step.name;
        auto* shown = content->property("item").value<QQuickItem*>();
        ASSERT_TRUE(shown) << step.name;
        if (QString(step.name) != QLatin1String("expand") &&
            QString(step.name) != QLatin1String("collapse")) {
            EXPECT_LT(shown->opacity(), 1) << step.name << ": the new presentation fades in";
        }
        this->step(1500);
        frame();
        const qreal after = presentation->height();
        EXPECT_EQ(after > before, step.grows) << step.name << " " << before << " -> " << after;
        EXPECT_GT(during, std::min(before, after)) << step.name << ": midway";
        EXPECT_LT(during, std::max(before, after)) << step.name << ": midway";
        EXPECT_DOUBLE_EQ(shown->opacity(), 1) << step.name;
        EXPECT_FALSE(presentation->clip()) << step.name << ": clipped only while it moves";
    }
}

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
    EXPECT_GT(icon->opacity(), 0);
    EXPECT_LT(icon->opacity(), 1);
    EXPECT_GT(check->opacity(), 0);
    EXPECT_LT(check->scale(), 1);
    EXPECT_TRUE(check->property("active").toBool());
    render(QStringLiteral("copy-check-midway"));
    step(1500);
    EXPECT_DOUBLE_EQ(check->opacity(), 1);
    EXPECT_DOUBLE_EQ(icon->opacity(), 0);
    // The check leaves after its two seconds the same way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->copiedId().isEmpty(); }, 4000));
    restartClock();
    step(48);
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
    QQuickItem* slot = notice->parentItem()->parentItem();
    EXPECT_FALSE(slot->isVisible());

    restartClock();
    page->perform(QStringLiteral("remove"), key(history->entries()[3]));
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
    EXPECT_EQ(find("deletedNotice")->property("text").toString(), QStringLiteral("Deleted"));
    step(1500);
    EXPECT_FALSE(slot->isVisible());
}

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

    page->perform(QStringLiteral("remove"), key(history->entries()[3]));
    page->copy(key(first));
    renderAllWays(QStringLiteral("deleted-and-copied"));
}

} // namespace
} // namespace olvarin::test
