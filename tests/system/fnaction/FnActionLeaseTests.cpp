/*
 * Checks how a lease on two stored integers, a preference and a live value, is taken and given
 * back, using files in a folder of the test process. A test sets both values, may plant a journal,
 * runs acquire() or restore(), and then reads values and journal back from storage. The journal
 * carries the values to give back: acquire() leaves it beside a pair of zeros, and a successful
 * restore() removes it. The storage's own read errors and the helper's argument parsing are
 * checked at the end.
 */
#include "system/fnaction/FileFnActionStorage.h"
#include "system/fnaction/FnActionBackup.h"
#include "system/fnaction/FnActionError.h"
#include "system/fnaction/FnActionHelper.h"
#include "system/fnaction/FnActionLease.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "support/DamagedFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

class FnActionLeaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = test::processRoot() + QStringLiteral("/lease");
        QDir().mkpath(folder);
        storage = std::make_unique<FileFnActionStorage>(folder);
    }

    // An empty preference means that the setting is absent, which the lease treats differently
    // from a stored 0.
    void setSystem(std::optional<int> preference, int live)
    {
        storage->setLiveValue(live);
        storage->writePreference(preference);
    }

    // The assertion returns from this helper only, so a failed write is recorded but the calling
    // test runs on.
    void writeJournal(const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFileAtomically(storage->journalPath(), bytes));
    }
    bool journalExists() const { return QFile::exists(storage->journalPath()); }
    // A journal that can't be opened also reads as empty bytes; journalExists() tells the two
    // apart.
    QByteArray journal() const
    {
        QFile file(storage->journalPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString folder;
    std::unique_ptr<FileFnActionStorage> storage;
};

TEST_F(FnActionLeaseTest, AcquireRecordsTheUserValuesAndHoldsZero)
{
    setSystem(1, 2);
    FnActionLease lease(*storage);
    lease.acquire();
    // The comparison is byte for byte, so key order and the lack of spaces count. Preference 1 and
    // live value 2 differ so that swapping them would show.
    EXPECT_EQ(journal(), QByteArray(R"({"preference":1,"effective":2})"));
    EXPECT_EQ(storage->readPreference(), 0);
    EXPECT_EQ(storage->liveValue(), 0);

    lease.restore();
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(storage->readPreference(), 1);
    EXPECT_EQ(storage->liveValue(), 2);
}

TEST_F(FnActionLeaseTest, AbsentPreferenceIsJournalledAsAbsentAndRemovedAgain)
{
    setSystem(std::nullopt, 2);
    FnActionLease lease(*storage);
    lease.acquire();
    // An absent preference leaves its key out of the journal; restore() then removes the 0 that
    // acquire() stored instead of writing a number.
    EXPECT_EQ(journal(), QByteArray(R"({"effective":2})"));
    lease.restore();
    EXPECT_EQ(storage->readPreference(), std::nullopt);
    EXPECT_EQ(storage->liveValue(), 2);
    EXPECT_FALSE(journalExists());
}

TEST_F(FnActionLeaseTest, AlreadyZeroWritesNothing)
{
    setSystem(0, 0);
    QFile setting(storage->settingPath());
    ASSERT_TRUE(setting.open(QIODevice::ReadOnly));
    const QByteArray before = setting.readAll();
    setting.close();
    // Time and content are both compared: a rewrite with the same bytes would show only in the
    // time, and one within the clock's resolution only in the bytes.
    const QDateTime modified = QFileInfo(setting).lastModified();

    FnActionLease(*storage).acquire();
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(QFileInfo(setting).lastModified(), modified);
    ASSERT_TRUE(setting.open(QIODevice::ReadOnly));
    EXPECT_EQ(setting.readAll(), before);
}

TEST_F(FnActionLeaseTest, AbsentPreferenceWithLiveZeroStillTakesTheLease)
{
    setSystem(std::nullopt, 0);
    // The temporary lease is destroyed at the end of this statement, yet the journal and the 0 are
    // still there below: destroying a lease does not restore it.
    FnActionLease(*storage).acquire();
    EXPECT_EQ(journal(), QByteArray(R"({"effective":0})"));
    EXPECT_EQ(storage->readPreference(), 0);
}

TEST_F(FnActionLeaseTest, AcquireRefusesValuesOutsideTheKnownActions)
{
    // Each pair has one value out of range: live 4, preference 7, preference -1. The -99 further
    // down only marks an absent preference in the failure text.
    for (const auto& [preference, live] :
         std::vector<std::pair<std::optional<int>, int>>{{1, 4}, {7, 1}, {-1, 0}}) {
        setSystem(preference, live);
        try {
            FnActionLease(*storage).acquire();
            ADD_FAILURE() << "accepted " << preference.value_or(-99) << "/" << live;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.message(), fnActionMessages::actionUnsupported());
        }
        // The refusal has to come before anything is written, so there is no journal and the odd
        // preference is still in place.
        EXPECT_FALSE(journalExists());
        EXPECT_EQ(storage->readPreference(), preference);
    }
}

TEST_F(FnActionLeaseTest, AcquirePutsBackAnEarlierLeaseFirst)
{
    // Zeros beside a journal are what an unfinished lease leaves. Taken at face value they would
    // need no lease, as in AlreadyZeroWritesNothing; restoring 3 and 1 first lets acquire() record
    // them again.
    setSystem(0, 0);
    writeJournal(R"({"preference":3,"effective":1})");
    FnActionLease(*storage).acquire();
    // The journal now records the values given back, not the zeros left behind.
    EXPECT_EQ(journal(), QByteArray(R"({"preference":3,"effective":1})"));
    EXPECT_EQ(storage->liveValue(), 0);
}

// One starting state with its journal, and the values expected after restore(). The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct RestoreCase {
    const char* name;
    QByteArray journal;
    std::optional<int> currentPreference;
    int currentLive;
    std::optional<int> expectedPreference;
    int expectedLive;
    friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
};

class FnActionRestoreTest : public FnActionLeaseTest, public ::testing::WithParamInterface<RestoreCase> {};

// Both values are given back when the current preference is 0, equals either journalled number, or
// is absent as it was before. Any other preference counts as the user's own choice, and then
// neither value is touched. The journal goes in both cases.
TEST_P(FnActionRestoreTest, GivesBackOnlyWhatStillLooksLikeTheLease)
{
    const RestoreCase& c = GetParam();
    setSystem(c.currentPreference, c.currentLive);
    writeJournal(c.journal);
    FnActionLease(*storage).restore();
    EXPECT_EQ(storage->readPreference(), c.expectedPreference);
    EXPECT_EQ(storage->liveValue(), c.expectedLive);
    EXPECT_FALSE(journalExists());
}

// In PreferenceEqualsEffective the current 2 matches the journalled effective 2, so 1 and 2 come
// back. In UserChangedIt the current 2 matches neither 0 nor 1, so preference 2 and live 0 stay.
INSTANTIATE_TEST_SUITE_P(
    Rules, FnActionRestoreTest,
    ::testing::Values(RestoreCase{"HeldAtZero", R"({"preference":1,"effective":2})", 0, 0, 1, 2},
                      RestoreCase{"PreferenceEqualsEffective", R"({"preference":1,"effective":2})", 2, 0, 1,
                                  2},
                      RestoreCase{"PreferenceUnchanged", R"({"preference":1,"effective":2})", 1, 0, 1, 2},
                      RestoreCase{"BothAbsent", R"({"effective":3})", std::nullopt, 0, std::nullopt, 3},
                      RestoreCase{"NullMeansAbsent", R"({"preference":null,"effective":3})", std::nullopt, 0,
                                  std::nullopt, 3},
                      RestoreCase{"UserChangedIt", R"({"preference":1,"effective":1})", 2, 0, 2, 0},
                      RestoreCase{"UserSetOneWhereNoneWas", R"({"effective":2})", 1, 3, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FnActionLeaseTest, RestoreWithoutJournalTouchesNothing)
{
    FnActionLease(*storage).restore();
    // With no journal, restore() must not even create the settings file.
    EXPECT_FALSE(QFile::exists(storage->settingPath()));
}

TEST_F(FnActionLeaseTest, UnusableJournalsFailAndStay)
{
    setSystem(0, 0);
    // Only the two range errors have a fixed message; the three malformed journals may fail with
    // any EngineError text.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {R"({"preference":1,"effective":9})", fnActionMessages::journalUnrecoverable()},
        {R"({"preference":-1,"effective":1})", fnActionMessages::journalUnrecoverable()},
        {"not json", QString()},
        {R"({"preference":1})", QString()},
        {R"({"preference":"1","effective":1})", QString()},
    };
    for (const auto& [bytes, message] : cases) {
        writeJournal(bytes);
        try {
            FnActionLease(*storage).restore();
            ADD_FAILURE() << "restored from " << bytes.constData();
        } catch (const EngineError& error) {
            if (!message.isEmpty()) {
                EXPECT_EQ(error.message(), message);
            }
        }
        // The journal is the record of what to give back, so a failed restore must leave it byte
        // for byte.
        EXPECT_EQ(journal(), bytes);
        EXPECT_EQ(storage->liveValue(), 0);
    }
}

TEST_F(FnActionLeaseTest, DamagedJournalFailsAtOnceAndStays)
{
    setSystem(0, 0);
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        // A kind of damage that can't be set up here is skipped, not failed.
        if (!test::placeDamage(storage->journalPath(), damage, fileLimits::journal + 1))
            continue;
        const QString before = test::describeEntry(storage->journalPath());
        EXPECT_THROW(FnActionLease(*storage).restore(), FnActionError);
        EXPECT_EQ(test::describeEntry(storage->journalPath()), before);
        EXPECT_EQ(storage->liveValue(), 0);
    }
}

TEST_F(FnActionLeaseTest, StorageReportsUnreadableAndUnsupportedSettings)
{
    ASSERT_TRUE(writeFileAtomically(storage->settingPath(), "{broken"));
    try {
        storage->readPreference();
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), fnActionMessages::cannotRead());
    }
    // This is valid JSON with a wrong type, so it gets a different message from the unparsable
    // text above.
    ASSERT_TRUE(writeFileAtomically(storage->settingPath(), R"({"preference":"two","live":1})"));
    try {
        storage->readPreference();
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), fnActionMessages::unsupportedValue());
    }
}

// An empty result means a normal start, false the full helper, and true recovery only. Flags count
// in either order but must match whole: "--recover-onlyx" is ignored and leaves the mode at false.
TEST(FnActionHelperArguments, OnlyTheWholeHelperFlagSelectsTheHelper)
{
    struct Case {
        std::vector<QString> arguments;
        std::optional<bool> mode;
    };
    const std::vector<Case> cases{
        {{"olvarin"}, std::nullopt},
        {{"olvarin", "--fn-system-action-helper"}, false},
        {{"olvarin", "--fn-system-action-helper", "--recover-only"}, true},
        {{"olvarin", "--recover-only", "--fn-system-action-helper"}, true},
        {{"olvarin", "--recover-only"}, std::nullopt},
        {{"olvarin", "--fn-system-action-helperx"}, std::nullopt},
        {{"olvarin", "--fn-system-action-helper", "--recover-onlyx"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FnActionHelper::requestedMode(c.arguments), c.mode) << c.arguments.back().toStdString();
}

} // namespace
