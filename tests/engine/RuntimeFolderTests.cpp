#include "StandIn.h"

#include "engine/RuntimeFolder.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace olvarin;
using namespace olvarin::test;

namespace {

TEST(RuntimeFolderCandidates, OverrideThenResourcesThenSevenLocalFolders)
{
    const Installation installation{QStringLiteral("/opt/olvarin/share/olvarin"),
                                    QStringLiteral("/home/ma/apps/olvarin/build/bin")};
    // The override is used as given, while the resources folder gains "LocalEngine". The local
    // folders start at the application folder itself and climb six parents, here from build/bin to
    // the root.
    EXPECT_EQ(runtimeFolder::candidates(QStringLiteral("/srv/engine"), installation),
              (QStringList{"/srv/engine", "/opt/olvarin/share/olvarin/LocalEngine",
                           "/home/ma/apps/olvarin/build/bin/.local", "/home/ma/apps/olvarin/build/.local",
                           "/home/ma/apps/olvarin/.local", "/home/ma/apps/.local", "/home/ma/.local",
                           "/home/.local", "/.local"}));
}

TEST(RuntimeFolderCandidates, AboveTheRootTheBaseStaysTheRoot)
{
    const Installation installation{std::nullopt, QStringLiteral("/usr/bin")};
    // Seven local entries are produced whatever the depth. From /usr/bin the root is reached at
    // the third, and the remaining four repeat it instead of being dropped.
    EXPECT_EQ(runtimeFolder::candidates(std::nullopt, installation),
              (QStringList{"/usr/bin/.local", "/usr/.local", "/.local", "/.local", "/.local", "/.local",
                           "/.local"}));
}

class RuntimeFolderSearch : public ::testing::Test {
protected:
    // An application folder deep enough that the search never climbs out of
    // this test's private folder before it finds a candidate.
    Installation installation(std::optional<QString> resources = std::nullopt) const
    {
        return Installation{std::move(resources), processRoot() + "/a/b/c/d/e/f/g/bin"};
    }
};

TEST_F(RuntimeFolderSearch, TheFirstCompleteCandidateWins)
{
    // The layout flags stand for server, model and projector, in that order. One missing part is
    // enough to disqualify even the override.
    StandInRuntime withoutProjector("override", StandInLayout{true, true, false});
    StandInRuntime resources("share/LocalEngine");
    StandInRuntime local("a/b/c/d/e/.local");
    EXPECT_EQ(runtimeFolder::find(withoutProjector.root(), installation(processRoot() + "/share")),
              resources.root());
    EXPECT_EQ(runtimeFolder::find(withoutProjector.root(), installation()), local.root());
    // This is the nearest local candidate, yet without a server it must not hide the complete one
    // four levels up.
    StandInRuntime withoutServer("a/b/c/d/e/f/g/bin/.local", StandInLayout{false, true, true});
    EXPECT_EQ(runtimeFolder::find(std::nullopt, installation()), local.root());
    // Both f and e now hold a complete runtime; f is closer to the application folder and wins.
    StandInRuntime nearer("a/b/c/d/e/f/.local");
    EXPECT_EQ(runtimeFolder::find(std::nullopt, installation()), nearer.root());
}

TEST_F(RuntimeFolderSearch, NothingFoundWhenNoCandidateIsComplete)
{
    StandInRuntime withoutModel("override", StandInLayout{true, false, true});
    EXPECT_EQ(runtimeFolder::find(withoutModel.root(), installation()), std::nullopt);
}

TEST_F(RuntimeFolderSearch, FoldersOthersCouldChangeAreSkipped)
{
    // It sits further down the order than the override, so getting it back means that the override
    // was refused.
    StandInRuntime fallback("a/b/c/.local");
    struct Case {
        const char* name;
        std::function<void(const StandInRuntime&)> spoil;
    };
    const auto mode = [](const QString& path, mode_t bits) {
        ::chmod(QFile::encodeName(path).constData(), bits);
    };
    const QList<Case> cases{
        {"world-writable folder", [&](const StandInRuntime& r) { mode(r.root(), 0777); }},
        {"group-writable server folder", [&](const StandInRuntime& r) { mode(r.serverFolder(), 0775); }},
        {"group-writable server", [&](const StandInRuntime& r) { mode(r.server(), 0775); }},
        {"world-writable model folder", [&](const StandInRuntime& r) { mode(r.root() + "/qir", 0777); }},
        {"group-writable model",
         [&](const StandInRuntime& r) { mode(runtimeFolder::modelPath(r.root()), 0664); }},
        {"world-writable projector",
         [&](const StandInRuntime& r) { mode(runtimeFolder::projectorPath(r.root()), 0666); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInRuntime candidate(QStringLiteral("candidate-%1").arg(index++));
        // Accepting the folder before it is spoiled proves that the changed mode alone causes the
        // refusal below.
        ASSERT_EQ(runtimeFolder::find(candidate.root(), installation()), candidate.root());
        c.spoil(candidate);
        EXPECT_EQ(runtimeFolder::find(candidate.root(), installation()), fallback.root());
        // The unsafe search still names the folder that was passed over, which tells a refused
        // runtime from an absent one.
        EXPECT_EQ(runtimeFolder::findUnsafe(candidate.root(), installation()), candidate.root());
    }
}

TEST_F(RuntimeFolderSearch, FoldersOwnedBySomeoneElseAreSkipped)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    StandInRuntime fallback("a/b/c/.local");
    StandInRuntime candidate("candidate");
    // Only the server folder changes hands; the candidate's root keeps its owner, so checking the
    // root alone would miss this.
    ASSERT_EQ(::chown(QFile::encodeName(candidate.serverFolder()).constData(), 65534, 65534), 0);
    EXPECT_EQ(runtimeFolder::find(candidate.root(), installation()), fallback.root());
}

TEST_F(RuntimeFolderSearch, AServerLinkedFromAnUnsafeFolderIsSkipped)
{
    StandInRuntime fallback("a/b/c/.local");
    StandInRuntime elsewhere("elsewhere");
    ::chmod(QFile::encodeName(elsewhere.serverFolder()).constData(), 0777);
    // The candidate's own folders keep their modes and only the link's target lies in a
    // world-writable one. The check therefore has to follow the link to where the server really
    // is.
    StandInRuntime candidate("candidate", StandInLayout{false, true, true});
    ASSERT_TRUE(QFile::link(elsewhere.server(), candidate.server()));
    EXPECT_EQ(runtimeFolder::find(candidate.root(), installation()), fallback.root());
}

} // namespace
