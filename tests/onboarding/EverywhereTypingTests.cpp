/*
 * Checks which installed applications become spots for the typing strip, and how EverywhereTyping
 * then types their lines and moves between them. DesktopEntries writes real desktop files into two
 * folders, its finder reads them back, and the Typing fixture adds a shared Localization and a
 * fake clock. The tests write entries first, then load the strip, then play it, because load()
 * picks the applications and the language. From there time passes only through the clock, so the
 * delays can be checked to the millisecond and pending timers counted.
 */
#include "onboarding/everywhere/EverywhereTyping.h"

#include "core/Localization.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Uuid.h"
#include "platform/applications/InstalledApplications.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

// Desktop entries in two application folders, the user's first.
class DesktopEntries {
public:
    // Folders of its own, so that the entries of one test never show in another.
    DesktopEntries()
        : user(test::processRoot() + QStringLiteral("/entries-") + uuidText(newUuid()) +
               QStringLiteral("/user")),
          system(QFileInfo(user).path() + QStringLiteral("/system"))
    {
        // Both folders must exist before add() runs, since opening a QFile for writing does not
        // create its directory.
        QDir().mkpath(user);
        QDir().mkpath(system);
    }
    void add(const QString& folder, const QString& id, const QByteArray& body)
    {
        // The file name without its suffix is the id that find() is later asked for.
        QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
        file.open(QIODevice::WriteOnly);
        file.write(body);
    }
    void application(const QString& folder, const QString& id)
    {
        // The icon is the same word as the id, so a spot's icon tells which application was
        // picked.
        add(folder, id,
            "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nIcon=" + id.toUtf8() + "\n");
    }
    // The order of the list is the precedence: an entry in the user's folder wins over one with
    // the same id in the system folder.
    XdgInstalledApplications finder() const { return XdgInstalledApplications({user, system}); }

    // Must stay declared before the system folder, whose initializer takes its parent path from
    // this one.
    QString user;
    QString system;
};

// Makes the fixture's localization the shared one for the length of a test, so the language can be
// switched without passing it to EverywhereTyping.
class Typing : public testing::Test {
protected:
    Typing() : settings(test::processRoot() + QStringLiteral("/s.json")), localization(settings, {"en"})
    {
        // A test that switched to Burmese left it in the shared settings file.
        localization.setLanguage(AppLanguage::english);
        Localization::setShared(&localization);
    }
    // The shared pointer refers to a member of this fixture, so it is cleared before that member
    // goes away.
    ~Typing() override { Localization::setShared(nullptr); }

    // Declared before the localization, which is built from it.
    Settings settings;
    Localization localization;
    test::FakeClock clock;
    DesktopEntries entries;
};

} // namespace

TEST(InstalledApplicationsTest, EntriesByIdUserFolderFirst)
{
    DesktopEntries entries;
    // The same id stands in both folders with different icons, so the path rather than the plain
    // name proves that the user's entry won.
    entries.add(entries.user, "firefox", "[Desktop Entry]\nType=Application\nIcon=/opt/firefox/icon.png\n");
    entries.add(entries.system, "firefox", "[Desktop Entry]\nType=Application\nIcon=firefox\n");
    // Complete apart from Hidden=true, so that key alone must keep it from being found.
    entries.add(entries.system, "hidden", "[Desktop Entry]\nType=Application\nIcon=x\nHidden=true\n");
    entries.add(entries.system, "link", "[Desktop Entry]\nType=Link\nIcon=x\n");
    // Without an Icon key the entry counts as not found, rather than as found with an empty icon.
    entries.add(entries.system, "iconless", "[Desktop Entry]\nType=Application\n");
    // Two rules in one entry: an Icon key in another group is not taken even when it comes first,
    // and the spaces around the key and the value are dropped, so " right " is read as "right".
    entries.add(entries.system, "grouped",
                "[Desktop Action new]\nIcon=wrong\n[Desktop Entry]\nType=Application\nIcon = right \n");
    entries.add(entries.user, "masked", "[Desktop Entry]\nType=Application\nHidden=true\nIcon=x\n");
    entries.add(entries.system, "masked", "[Desktop Entry]\nType=Application\nIcon=masked\n");
    const auto finder = entries.finder();
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"firefox", QStringLiteral("/opt/firefox/icon.png")},
        {"hidden", std::nullopt},
        {"link", std::nullopt},
        {"iconless", std::nullopt},
        {"grouped", QStringLiteral("right")},
        // Hidden by the user: not installed, whatever the system folder says.
        {"masked", std::nullopt},
        {"absent", std::nullopt},
    };
    for (const auto& [id, icon] : cases) {
        const auto found = finder.find(id);
        // Comparing optionals keeps "not found" apart from "found with an empty icon", which a
        // plain string comparison would mix up.
        EXPECT_EQ(found ? std::optional(found->icon) : std::nullopt, icon) << id.toStdString();
    }
}

TEST_F(Typing, SpotsFollowTheKindsAndTheirIdsCloseUp)
{
    // No chat or notes application; a later mail candidate, the first browser.
    entries.application(entries.system, "org.gnome.Evolution");
    // Firefox sits in the user's folder and chromium in the system one, yet chromium is expected:
    // the order of the candidates decides, not the folder an entry comes from.
    entries.application(entries.user, "firefox");
    entries.application(entries.system, "chromium");
    entries.application(entries.system, "org.gnome.gedit");
    const auto finder = entries.finder();
    EverywhereTyping typing(clock, finder);
    typing.load();
    // An assertion that ends the test, because the loop below indexes three spots.
    ASSERT_EQ(typing.spotList().size(), 3u);
    const std::pair<QString, QString> expected[] = {
        {"org.gnome.Evolution", "Hi Kavo, the slides are attached."},
        {"chromium", "So much rain in Yangon today"},
        {"org.gnome.gedit", "Meeting notes, Monday"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const auto& spot = typing.spotList()[i];
        // Ids are positions among the spots that remain: 0, 1 and 2, with no gaps for the two
        // kinds that have no application.
        EXPECT_EQ(spot.id, int(i));
        EXPECT_EQ(spot.icon, expected[i].first);
        EXPECT_EQ(spot.graphemes.join(QString()), expected[i].second);
    }
    // Loading again changes nothing, even in another language.
    localization.setLanguage(AppLanguage::burmese);
    typing.load();
    // The first spot still has its English line, so the second load() neither rebuilt the list nor
    // translated it.
    EXPECT_EQ(typing.spotList()[0].graphemes.join(QString()), expected[0].second);
}

// An application whose icon cannot be drawn takes no column: the kind's next
// candidate stands in, or the kind is left out.
TEST_F(Typing, AnApplicationWithoutAnIconTakesNoColumn)
{
    entries.application(entries.system, "thunderbird");
    entries.application(entries.system, "org.gnome.Evolution");
    entries.application(entries.system, "firefox");
    entries.application(entries.system, "org.gnome.gedit");
    const auto finder = entries.finder();
    // Thunderbird and firefox are installed but not drawable. Evolution therefore takes the mail
    // place, the browser kind drops out as it has no other candidate here, and gedit moves up to
    // id 1.
    const QStringList drawable = {QStringLiteral("org.gnome.Evolution"), QStringLiteral("org.gnome.gedit")};
    // The third argument decides whether an icon can be drawn. It holds the list by reference, so
    // the list has to outlive the strip.
    EverywhereTyping typing(clock, finder, [&](const QString& icon) { return drawable.contains(icon); });
    typing.load();
    ASSERT_EQ(typing.spotList().size(), 2u);
    EXPECT_EQ(typing.spotList()[0].icon, QStringLiteral("org.gnome.Evolution"));
    EXPECT_EQ(typing.spotList()[1].icon, QStringLiteral("org.gnome.gedit"));
    EXPECT_EQ(typing.spotList()[1].id, 1);
}

// The timeline for each line is 350 ms before the first grapheme, 55 ms for each further one, then
// a hold of 1300 ms before the next spot becomes active.
TEST_F(Typing, LinesAreTypedByGraphemeThenThePillMovesOnAndWraps)
{
    entries.application(entries.system, "signal-desktop");
    entries.application(entries.system, "thunderbird");
    localization.setLanguage(AppLanguage::burmese);
    const auto finder = entries.finder();
    EverywhereTyping typing(clock, finder);
    typing.load();
    typing.play();

    const QString line = QStringLiteral("မနက်ဖြန် ညနေ လေးနာရီမှာ တွေ့ကြမယ်နော်");
    const QStringList graphemes = text::graphemes(line);
    // Makes sure the line has graphemes of more than one UTF-16 unit; otherwise typing unit by
    // unit would pass the checks below as well.
    ASSERT_LT(graphemes.size(), line.size());
    EXPECT_EQ(typing.typed(), 0);
    EXPECT_TRUE(typing.talking());
    // One millisecond short of the first delay and then the last one, so that a shorter or longer
    // delay fails.
    clock.advance(349ms);
    EXPECT_EQ(typing.typed(), 0);
    clock.advance(1ms);
    EXPECT_EQ(typing.shownText(), graphemes.front());
    clock.advance(55ms);
    EXPECT_EQ(typing.shownText(), graphemes[0] + graphemes[1]);
    // Two graphemes are already shown, so the remaining size minus two take 55 ms each.
    clock.advance(55ms * (graphemes.size() - 2));
    EXPECT_EQ(typing.shownText(), line);
    // Talking ends with the last grapheme, not with the hold that follows it.
    EXPECT_FALSE(typing.talking());
    clock.advance(1299ms);
    EXPECT_EQ(typing.active(), 0);
    clock.advance(1ms);
    EXPECT_EQ(typing.active(), 1);
    // The new spot starts empty and waits its own 350 ms.
    EXPECT_EQ(typing.typed(), 0);

    // The mail line, typed in full before the hold, then back to the first spot.
    const QString mail = QStringLiteral("ပူးတွဲပါ ဖိုင်ကို စစ်ပေးပါခင်ဗျာ");
    // The first grapheme costs 350 ms and only the others 55 ms, hence the minus one: a line of
    // ten would take 350 + 9 * 55 = 845 ms.
    clock.advance(350ms + 55ms * (text::graphemeCount(mail) - 1));
    EXPECT_EQ(typing.shownText(), mail);
    // There are only two spots, so the hold after the second one leads back to index 0.
    clock.advance(1300ms);
    EXPECT_EQ(typing.active(), 0);

    // Stopping has to cancel the timer that waits for the next grapheme, or it would fire on a
    // strip that no longer plays.
    typing.stop();
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(Typing, ReduceMotionShowsTheFirstLineWholeAndNothingMoves)
{
    entries.application(entries.system, "thunderbird");
    entries.application(entries.system, "firefox");
    const auto finder = entries.finder();
    EverywhereTyping typing(clock, finder);
    typing.setReduceMotion(true);
    typing.load();
    typing.play();
    // The line is complete without any advance of the clock, so it was not typed quickly but shown
    // at once.
    EXPECT_EQ(typing.shownText(), QStringLiteral("Hi Kavo, the slides are attached."));
    EXPECT_FALSE(typing.talking());
    // With no timer pending nothing can move later; the minute that follows confirms it.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(60s);
    EXPECT_EQ(typing.active(), 0);
}

// The desktop answers the Reduce Motion question after the strip started
// (the application resumed on the last step): the loop stops as it would
// have had the answer been there first, and starts again when it is off.
TEST_F(Typing, ReduceMotionArrivingWhileTypingStopsTheLoop)
{
    entries.application(entries.system, "thunderbird");
    entries.application(entries.system, "firefox");
    const auto finder = entries.finder();
    EverywhereTyping typing(clock, finder);
    typing.load();
    typing.play();
    // 500 ms lands in the middle of the line: the third grapheme came at 350 + 2 * 55 = 460 ms and
    // the fourth is due at 515 ms.
    clock.advance(500ms);
    ASSERT_TRUE(typing.talking());
    ASSERT_GT(typing.typed(), 0);

    // Switching it on while playing has to complete the half-typed line and drop the pending timer
    // in the same call.
    typing.setReduceMotion(true);
    EXPECT_EQ(typing.shownText(), QStringLiteral("Hi Kavo, the slides are attached."));
    EXPECT_FALSE(typing.talking());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(60s);
    EXPECT_EQ(typing.active(), 0);

    typing.setReduceMotion(false);
    EXPECT_GT(clock.pendingTimers(), 0u) << "the loop runs again";
}

TEST_F(Typing, WithoutSpotsNothingRuns)
{
    // No entry was written, so both folders are empty and each kind is left out.
    const auto finder = entries.finder();
    EverywhereTyping typing(clock, finder);
    typing.load();
    typing.play();
    EXPECT_TRUE(typing.spots().isEmpty());
    // With no spot to be active, the text is empty rather than read from an empty list.
    EXPECT_EQ(typing.shownText(), QString());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}
