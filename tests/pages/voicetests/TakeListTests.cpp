// The take list follows the store row by row: takes that come and go insert
// and remove their own rows, and changes inside a take touch no row.
#include "voicetests/StoreFixture.h"

#include "pages/voicetests/TakeListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// Puts a list model over a store on a hand-moved clock and compares its rows and row signals with
// what was done to the store. A case saves takes through saveTake, attaches the store with
// setStore, then changes the store and looks at ids, counts and spies. The models are locals of
// the cases, so they are destroyed before the store that the rig member owns.
class TakeListRig : public ::testing::Test {
protected:
    QUuid saveTake()
    {
        const std::optional<QUuid> id = rig.store->save(rig.audio, rig.clock.now(), 1.5, std::nullopt);
        EXPECT_TRUE(id);
        // Moving the clock gives the next take a later time, so the newest-first order expected
        // below is settled.
        rig.clock.advance(std::chrono::seconds(1));
        return id.value_or(QUuid());
    }

    StoreRig rig;
};

TEST_F(TakeListRig, RowsComeAndGoWithTheirTakesOnly)
{
    const QUuid first = saveTake();
    const QUuid second = saveTake();
    TakeListModel list;
    list.setStore(rig.store.get());
    EXPECT_EQ(list.ids(), (QStringList{uuidText(second), uuidText(first)}));

    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    // The spies start after setStore, so the first fill is not counted. This one is not cleared
    // between steps and covers all five.
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    struct Step {
        const char* change;
        std::function<void()> apply;
        int inserts, removes;
    };
    // The first step fills this, and the final check needs it.
    QUuid third;
    const Step steps[] = {
        {"a new take", [&] { third = saveTake(); }, 1, 0},
        {"a recognised text", [&] { rig.store->setOriginal(first, QStringLiteral("ရေ")); }, 0, 0},
        {"a reference", [&] { rig.store->setReference(second, QStringLiteral("ရေ")); }, 0, 0},
        {"a reload", [&] { rig.store->reload(); }, 0, 0},
        {"a deleted take", [&] { rig.store->deleteTake(second); }, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        inserted.clear();
        removed.clear();
        step.apply();
        EXPECT_EQ(inserted.size(), step.inserts);
        EXPECT_EQ(removed.size(), step.removes);
    }
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(list.ids(), (QStringList{uuidText(third), uuidText(first)}));
    EXPECT_EQ(list.data(list.index(1), TakeListModel::TakeIdRole).toString(), uuidText(first));
}

TEST_F(TakeListRig, AnotherStoreOrNoneReplacesTheRows)
{
    saveTake();
    TakeListModel list;
    list.setStore(rig.store.get());
    EXPECT_EQ(list.count(), 1);
    list.setStore(nullptr);
    EXPECT_EQ(list.count(), 0);
}

} // namespace
} // namespace olvarin::test
