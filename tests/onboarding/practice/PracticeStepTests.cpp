/*
 * Drives a PracticeStep through a fake host and checks which dictations it takes as results, when
 * it sets the host's prompt, and how it moves between kinds. FakeHost holds the history, the
 * newest id and the active flag; its helpers change that state first and then emit the signal the
 * step reacts to. A test calls appeared() to begin a visit, feeds dictations or navigation, and
 * reads the step, the prompt or the signal counts.
 */
#include "onboarding/practice/PracticeStep.h"

#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace Qt::StringLiterals;

namespace {

class FakeHost final : public PracticeHost {
public:
    std::optional<QUuid> latestEntryID() const override { return latest; }
    std::optional<PracticeTake> entry(const QUuid& id) const override
    {
        const auto found = entries.find(id);
        return found == entries.end() ? std::nullopt : std::optional(found->second);
    }
    void setPracticePrompt(const std::optional<QString>& value) override { prompt = value; }
    bool applicationActive() const override { return active; }

    // A dictation finished: its entry is in the history and is the newest.
    QUuid dictated(const QString& text, std::optional<QString> original = std::nullopt)
    {
        // The entry and the newest id are in place before the signal, because directly connected
        // slots run inside the emit and may read both back through the host.
        const QUuid id = QUuid::createUuid();
        entries[id] = {text, std::move(original)};
        latest = id;
        emit latestEntryIDChanged();
        return id;
    }
    void setActive(bool value)
    {
        active = value;
        emit applicationActiveChanged();
    }

    std::optional<QUuid> latest;
    std::map<QUuid, PracticeTake> entries;
    // Starts with a text the step never sets, so an expected nullopt proves that the prompt was
    // actively cleared.
    std::optional<QString> prompt = u"left over"_s;
    bool active = true;
};

class PracticeStepTest : public ::testing::Test {
protected:
    PracticeStepTest() { localization.setLanguage(AppLanguage::english); }

    void useBurmese() { localization.setLanguage(AppLanguage::burmese); }
    QString sentence(Practice practice) const { return suggestion(practice, localization.language()); }

    // Declaration order matters: localization takes settings, step takes host and localization,
    // and the spies watch step. Destruction runs in reverse, so each is gone before what it uses.
    Settings settings{test::processRoot() + u"/practice-settings.json"_s};
    Localization localization{settings, {u"en-GB"_s}};
    FakeHost host;
    PracticeStep step{host, localization};
    QSignalSpy backs{&step, &PracticeStep::back};
    QSignalSpy nexts{&step, &PracticeStep::next};
};

} // namespace

TEST_F(PracticeStepTest, TakesOnlyANewEntryOfTheHistoryAsTheResult)
{
    host.dictated(u"before the step"_s);
    step.appeared();
    EXPECT_EQ(step.chosen(), Practice::message);
    EXPECT_FALSE(step.hasResult());

    // The entry that was newest when the step came on screen is no result.
    emit host.latestEntryIDChanged();
    EXPECT_FALSE(step.hasResult());
    // No id, or an id the history does not hold, changes nothing.
    host.latest.reset();
    emit host.latestEntryIDChanged();
    host.latest = QUuid::createUuid();
    emit host.latestEntryIDChanged();
    EXPECT_FALSE(step.hasResult());
    EXPECT_FALSE(step.canContinue());

    host.dictated(u"I\u2019m late."_s, u"Um, I\u2019m late."_s);
    EXPECT_EQ(step.result(), u"I\u2019m late."_s);
    EXPECT_EQ(step.originalText(), u"Um, I\u2019m late."_s);
    // The arrival of a result marks the chosen kind as tried, and canContinue() turns true with
    // it.
    EXPECT_EQ(step.tried(), std::set{Practice::message});
    EXPECT_TRUE(step.canContinue());

    // Without a raw transcript the card compares the result with itself.
    host.dictated(u"Seven."_s);
    EXPECT_EQ(step.heard(), std::nullopt);
    EXPECT_EQ(step.originalText(), u"Seven."_s);
}

TEST_F(PracticeStepTest, ThePromptFollowsTheChosenKindWhileShownAndActive)
{
    step.appeared();
    EXPECT_EQ(host.prompt, sentence(Practice::message));
    step.choose(Practice::list);
    EXPECT_EQ(host.prompt, sentence(Practice::list));
    // A dictation into another application is no practice take.
    host.setActive(false);
    EXPECT_EQ(host.prompt, std::nullopt);
    host.setActive(true);
    EXPECT_EQ(host.prompt, sentence(Practice::list));
    // The sentence follows the interface language.
    useBurmese();
    EXPECT_EQ(host.prompt, suggestion(Practice::list, AppLanguage::burmese));
    step.disappeared();
    EXPECT_EQ(host.prompt, std::nullopt);
    host.setActive(false);
    host.setActive(true);
    EXPECT_EQ(host.prompt, std::nullopt);
}

TEST_F(PracticeStepTest, ComingOnScreenWhileAnotherApplicationIsActiveSetsNoPrompt)
{
    // Written directly instead of through setActive(), so no signal is sent and appeared() has to
    // read the state itself.
    host.active = false;
    step.appeared();
    EXPECT_EQ(host.prompt, std::nullopt);
    host.setActive(true);
    EXPECT_EQ(host.prompt, sentence(Practice::message));
}

TEST_F(PracticeStepTest, ChangingTheKindClearsTheResultButKeepsTheTried)
{
    step.appeared();
    // The raw transcript differs from the text, so there is a heard() value that the change of
    // kind must clear.
    host.dictated(u"Seven."_s, u"six seven"_s);
    step.choose(Practice::email);
    EXPECT_FALSE(step.hasResult());
    EXPECT_EQ(step.heard(), std::nullopt);
    // Going back to the tried kind does not restore its old result; just the tried mark is kept.
    step.choose(Practice::message);
    EXPECT_FALSE(step.hasResult());
    EXPECT_EQ(step.tried(), std::set{Practice::message});
}

TEST_F(PracticeStepTest, AdvanceAndRetreatWalkTheKindsOfTheLanguage)
{
    struct Case {
        AppLanguage language;
        Practice second;
    };
    // Both rounds share one step, so appeared() in the second must drop the kinds tried in the
    // first. The order is message, email, list in English and message, work, list in Burmese.
    for (const Case c :
         {Case{AppLanguage::english, Practice::email}, Case{AppLanguage::burmese, Practice::work}}) {
        localization.setLanguage(c.language);
        backs.clear();
        nexts.clear();
        step.appeared();
        EXPECT_EQ(step.chosen(), Practice::message);
        EXPECT_TRUE(step.tried().empty());

        // Untried and chosen: Continue keeps it.
        step.advance();
        EXPECT_EQ(step.chosen(), Practice::message);
        host.dictated(u"one"_s);
        // With message tried and list chosen, Continue picks the first untried kind.
        step.choose(Practice::list);
        // List is untried too, but the second kind comes before it, so advance() moves back from
        // list to that one.
        step.advance();
        EXPECT_EQ(step.chosen(), c.second);
        EXPECT_EQ(host.prompt, sentence(c.second));
        host.dictated(u"two"_s);
        step.advance();
        EXPECT_EQ(step.chosen(), Practice::list);
        step.retreat();
        EXPECT_EQ(step.chosen(), c.second);
        step.advance();
        host.dictated(u"three"_s);
        EXPECT_EQ(nexts.count(), 0);
        // With the three kinds tried there is nothing left to choose, so advance() emits next and
        // stays on list, from where the two retreats below start.
        step.advance();
        EXPECT_EQ(nexts.count(), 1);

        step.retreat();
        step.retreat();
        EXPECT_EQ(step.chosen(), Practice::message);
        EXPECT_EQ(backs.count(), 0);
        step.retreat();
        EXPECT_EQ(backs.count(), 1);
    }
}

TEST_F(PracticeStepTest, AKindNotOfferedInTheLanguageRetreatsOutOfTheStep)
{
    step.appeared();
    step.choose(Practice::email);
    // Email is chosen but Burmese does not offer it, so it has no previous kind and retreat()
    // emits back.
    useBurmese();
    step.retreat();
    EXPECT_EQ(backs.count(), 1);
    EXPECT_EQ(step.kindsText(), (QStringList{u"message"_s, u"work"_s, u"list"_s}));
}

TEST_F(PracticeStepTest, EveryVisitStartsAfresh)
{
    step.appeared();
    host.dictated(u"one"_s);
    step.choose(Practice::list);
    step.disappeared();
    // Arrives between visits: it is ignored at once and is the newest entry when the next visit
    // begins.
    host.dictated(u"made elsewhere"_s);
    EXPECT_FALSE(step.hasResult());
    step.appeared();
    EXPECT_EQ(step.chosen(), Practice::message);
    EXPECT_TRUE(step.tried().empty());
    EXPECT_FALSE(step.hasResult());
    // The newest entry at the new visit is not a result either.
    emit host.latestEntryIDChanged();
    EXPECT_FALSE(step.hasResult());
}
