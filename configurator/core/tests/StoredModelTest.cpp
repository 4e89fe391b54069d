#include "configurator/core/StoredModel.h"

#include "configurator/core/FailureAdvice.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

using StoredModelDbTest = ModelDatabaseTest;

TEST_F(StoredModelDbTest, ReadsTheTypesAndOneTypesRowAndAttributes)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, PhysicalName, "
                         "ParentTypeID) VALUES (1, 'Дорога', 'Road', 0), (2, 'Мост', 'Bridge', 1)");
    FConnection->Execute("INSERT INTO Attribute (ID, LogicalName, PhysicalName, DataTypeID, "
                         "IsNullable, ObjectTypeID) VALUES (5, 'Длина', 'Length', 1, 0, 2), "
                         "(3, 'Ширина', 'Width', 1, 1, 2), (4, 'Покрытие', 'Surface', 2, 1, 1)");
    FConnection->BeginTrans();
    const TStoredModel bridge = TStoredModel::ReadLocked(*FConnection, 2);
    const TStoredModel none = TStoredModel::ReadLocked(*FConnection, 0);
    const TStoredModel gone = TStoredModel::ReadLocked(*FConnection, 9);
    FConnection->CommitTrans();

    ASSERT_EQ(bridge.Types.size(), 2u);
    EXPECT_EQ(bridge.Types[0].LogicalName, "Дорога");
    ASSERT_TRUE(bridge.HasRow);
    EXPECT_EQ(bridge.Row.ID, 2);
    EXPECT_EQ(bridge.Row.PhysicalName, "Bridge");
    EXPECT_EQ(bridge.Row.ParentTypeID, 1);
    ASSERT_EQ(bridge.Attributes.size(), 2u); // its own, in id order
    EXPECT_EQ(bridge.Attributes[0]->PhysicalName(), "Width");
    EXPECT_EQ(bridge.Attributes[1]->ID(), 5);
    EXPECT_FALSE(bridge.Attributes[1]->IsNullable());
    EXPECT_FALSE(none.HasRow);
    EXPECT_TRUE(none.Attributes.empty());
    EXPECT_EQ(none.Types.size(), 2u);
    EXPECT_FALSE(gone.HasRow);
}

// While one run checks and writes, another run's write waits for it (here:
// gives up after a short wait), so that what was checked stays true; reading
// goes on.
TEST_F(StoredModelDbTest, TheLockKeepsOtherWritersOutButNotReaders)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, ParentTypeID) "
                         "VALUES (1, 'Мост', 0)");
    TADOConnection other(FConnectionString);
    other.Open();
    other.Execute("SET lock_timeout = 300");

    FConnection->BeginTrans();
    TStoredModel::ReadLocked(*FConnection, 1);
    TADOQuery reader(other);
    reader.SetSQL("SELECT count(*) AS n FROM DictObjectTypes");
    reader.Open();
    EXPECT_EQ(reader.FieldByName("n").AsInteger(), 1);
    EXPECT_THROW(other.Execute("UPDATE DictObjectTypes SET LogicalName = 'Мост-Б'"),
                 EDatabaseError);
    EXPECT_THROW(other.Execute("INSERT INTO Attribute (PhysicalName, ObjectTypeID) "
                               "VALUES ('Length', 1)"),
                 EDatabaseError);
    other.BeginTrans();
    EXPECT_THROW(TStoredModel::ReadLocked(other, 1, 300), EDatabaseError);
    other.RollbackTrans();
    FConnection->CommitTrans();

    // Once the first write has ended, the other goes through.
    other.Execute("UPDATE DictObjectTypes SET LogicalName = 'Мост-Б'");
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мост-Б'"), 1);
}

// A program that holds the model's tables past the bound makes the write
// give up with a failure the editor explains, instead of freezing it; the
// bound ends with the write's transaction.
TEST_F(StoredModelDbTest, AWriteGivesUpOnALockHeldPastItsWait)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, ParentTypeID) "
                         "VALUES (1, 'Мост', 0)");
    TADOConnection holder(FConnectionString);
    holder.Open();
    holder.BeginTrans();
    holder.Execute("UPDATE DictObjectTypes SET LogicalName = 'Мост-Б'");

    FConnection->BeginTrans();
    try {
        TStoredModel::ReadLocked(*FConnection, 1, 200);
        ADD_FAILURE() << "the lock was taken while another program held a row";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(ClassifyFailure(e), fkBusy) << e.what();
    }
    FConnection->RollbackTrans();
    EXPECT_EQ(Scalar("SELECT (current_setting('lock_timeout') = '0')::int"), 1)
        << "the bound outlived its transaction";

    holder.CommitTrans();
    FConnection->BeginTrans();
    EXPECT_TRUE(TStoredModel::ReadLocked(*FConnection, 1, 200).HasRow);
    FConnection->CommitTrans();
}

// A write from a window waits for a held model in steps, the caller's work
// (its windows' repaints) running between them: it goes on as soon as the
// hold ends, or gives up once the wait has run out; either way a step that
// ran out leaves the transaction whole, later locks keep the write's bound
// and the bound ends with the transaction.
TEST_F(StoredModelDbTest, AWriteWaitsInStepsWithTheCallersWorkBetween)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, ParentTypeID) "
                         "VALUES (1, 'Мост', 0)");
    struct Case {
        const char* Name;
        int WaitMs;
        int ReleaseAfter; // steps after which the holder ends its hold; 0: never
    };
    const Case cases[] = {
        {"the hold ends after three steps", 5000, 3},
        {"the hold outlasts the wait", 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TADOConnection holder(FConnectionString);
        holder.Open();
        holder.BeginTrans();
        holder.Execute("UPDATE DictObjectTypes SET LogicalName = 'Мост-Б'");
        int steps = 0;
        const auto between = [&] {
            if (++steps == c.ReleaseAfter)
                holder.CommitTrans();
        };
        FConnection->BeginTrans();
        if (c.ReleaseAfter > 0) {
            EXPECT_TRUE(TStoredModel::ReadLocked(*FConnection, 1, c.WaitMs, between, 50).HasRow);
            EXPECT_EQ(steps, c.ReleaseAfter);
            FConnection->Execute("UPDATE DictObjectTypes SET PhysicalName = 'Bridge'");
            EXPECT_EQ(Scalar("SELECT (current_setting('lock_timeout')::interval = "
                             "interval '5000 ms')::int"),
                      1);
            FConnection->CommitTrans();
            EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE PhysicalName = 'Bridge' "
                             "AND LogicalName = 'Мост-Б'"),
                      1);
        } else {
            try {
                TStoredModel::ReadLocked(*FConnection, 1, c.WaitMs, between, 50);
                ADD_FAILURE() << "the lock was taken while another program held a row";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(ClassifyFailure(e), fkBusy) << e.what();
            }
            EXPECT_GE(steps, 3) << "the caller's work ran between too few steps";
            FConnection->RollbackTrans();
            holder.CommitTrans();
        }
        EXPECT_EQ(Scalar("SELECT (current_setting('lock_timeout') = '0')::int"), 1)
            << "the bound outlived its transaction";
    }
}

} // namespace
} // namespace ovl::test
