/*
 * Drives an undo manager through changes to one undoable integer and checks the value, the
 * captions and the sizes of both stacks. Start or Append opens a level, setters record old values
 * into it, and Finish closes it as a commit, rollback or abort; undoing a block records its
 * counterpart on the redo stack. Later cases cover failures while restoring, trimming by memory
 * and by mappings, timed marks and saved views. Cases that loop over variants build their own
 * manager, so that no history carries over from one pass to the next.
 */
#include "figures/UndoManager.h"

#include "figures/UndoArrayBuffers.h"
#include "figures/tests/UndoTestSupport.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/DeveloperMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovl::test {
namespace {

constexpr TResStringRec SMoveCaption{"Перемещение"};

// Manager is declared before Value because members are constructed in that order and Value is
// bound to the manager.
struct UndoManagerTest : ::testing::Test {
    TUndoManager Manager;
    TUndoableValue Value{Manager};

    // One committed step that set the value to NewValue.
    void Step(const TUndoCaption& Caption, std::int32_t NewValue)
    {
        // The level gives the block its caption. Inside another open level the step would join the
        // outer block and lose that caption, so the cases call this with no level open.
        Manager.Start(Caption);
        Value.Set(NewValue);
        Manager.Finish();
    }
    std::vector<std::string> UndoCaptions() const
    {
        // Index 0 is the oldest block, so the captions come out in the order the steps were made.
        std::vector<std::string> Result;
        for (int I = 0; I < Manager.GetUndoCount(); ++I)
            Result.push_back(Manager.GetUndoCaption(I));
        return Result;
    }
};

// -- Start and Finish ---------------------------------------------------------

struct TFinishCase {
    const char* Name;
    TUndoFinishMode Mode;
    // False leaves the level empty before it is finished.
    bool Records;
    int UndoCount;      // blocks afterwards (one older step stands before)
    bool RedoKept;      // the redo block made beforehand survives
    std::int32_t Value; // value afterwards (5 before the level)
};

TEST_F(UndoManagerTest, FinishOutcomes)
{
    // Rollback and abort both drop the block and keep the redo stack; they differ in the value,
    // which rollback returns to 5 and abort leaves at 7. An empty level counts as no step even
    // when committed, so it must not cost the user the redo block.
    const TFinishCase Cases[] = {
        {"commit", ufmCommit, true, 2, false, 7},
        {"rollback", ufmRollback, true, 1, true, 5},
        {"abort", ufmAbort, true, 1, true, 7},
        {"empty commit", ufmCommit, false, 1, true, 5},
        {"empty rollback", ufmRollback, false, 1, true, 5},
    };
    for (const TFinishCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TUndoManager M;
        TUndoableValue V(M);
        V.Set(5);
        V.Set(6);
        M.Undo(1); // leaves one undo block and one redo block
        ASSERT_EQ(V.Value, 5);
        M.Start("Шаг");
        if (Case.Records)
            V.Set(7);
        M.Finish(Case.Mode);
        EXPECT_EQ(M.GetUndoCount(), Case.UndoCount);
        EXPECT_EQ(M.GetRedoCount(), Case.RedoKept ? 1 : 0);
        EXPECT_EQ(V.Value, Case.Value);
        // An open level makes CanUndo false, so this also shows that the level was closed in every
        // mode.
        EXPECT_TRUE(M.CanUndo());
    }
}

TEST_F(UndoManagerTest, RollbackOfNestedLevelRestoresNewestFirstWithRecordingLocked)
{
    Manager.Start("Внешний");
    Value.Set(1);
    Manager.Start("Вложенный");
    Value.Set(2);
    Value.Set(3);
    // Leaves just the rollback's own restores in the log. Set(2) recorded 1 and Set(3) recorded 2,
    // so newest first gives 2, then 1; the opposite order would end with the value at 2.
    Value.Calls.clear();
    Manager.Finish(ufmRollback);
    EXPECT_EQ(Value.Calls, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(Value.Value, 1);
    Manager.Finish();

    // The outer block kept only its own item: one undo goes back to 0, and
    // the redo holds exactly that item again.
    ASSERT_EQ(Manager.GetUndoCount(), 1);
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 0);
    Manager.Redo(1);
    EXPECT_EQ(Value.Value, 1);
}

TEST_F(UndoManagerTest, NestedLevelsJoinTheOuterBlockAndEmptyOnesLeaveNoTrace)
{
    int AfterUndoRuns = 0;
    Manager.Start("Шаг");
    Manager.Start("", [&] { ++AfterUndoRuns; }); // system item only: aborted
    Manager.Finish();
    // The caption of a nested level is not used: its items go into the block named by the
    // outermost Start.
    Manager.Start("Другое имя");
    Value.Set(1);
    Manager.Finish();
    EXPECT_FALSE(Manager.CanUndo()); // the outer level is still open
    Manager.Finish();

    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Шаг"}));
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 0);
    EXPECT_EQ(AfterUndoRuns, 0);
}

TEST_F(UndoManagerTest, EmptyNestedLevelAfterContentIsAborted)
{
    // Here the outer block already holds an item when the nested level opens, so emptiness has to
    // be judged by what was added since that level began, not by whether the block has content.
    int AfterUndoRuns = 0;
    Manager.Start("Шаг");
    Value.Set(1);
    Manager.Start("Вложенный", [&] { ++AfterUndoRuns; }); // starts past the first item
    Manager.Finish();
    Manager.Finish();

    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 0);
    EXPECT_EQ(AfterUndoRuns, 0);
}

TEST_F(UndoManagerTest, SystemMethodsRunAroundTheStepOnUndo)
{
    std::vector<std::string> Log;
    // Undo plays a block from its newest item to its oldest, so the method given to Finish runs
    // before the value is restored and the one given to Start runs after it.
    Manager.Start("Шаг", [&] { Log.push_back("after"); });
    Value.Set(1);
    Manager.Finish(ufmCommit, [&] { Log.push_back("before"); });
    Value.Calls.clear();
    Manager.Undo(1);
    ASSERT_EQ(Value.Calls.size(), 1u);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(UndoManagerTest, AppendReopensTheNewestBlock)
{
    Step("Первый", 1);
    Step("Второй", 2);
    // The caption matters only when there is no block to reopen; here the newest block keeps its
    // own.
    Manager.Append("Не используется");
    Value.Set(3);
    Manager.Finish();
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Первый", "Второй"}));

    // An empty appended level keeps the reopened block.
    Manager.Append("Пусто");
    Manager.Finish();
    EXPECT_EQ(Manager.GetUndoCount(), 2);

    // The values 2 and 3 now belong to one block, so a single undo goes from 3 straight back to 1.
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 1);

    // Rolling back an appended level puts back what the level changed, and
    // the reopened block goes with it.
    Manager.Append("");
    Value.Set(9);
    Manager.Finish(ufmRollback);
    EXPECT_EQ(Value.Value, 1);
    EXPECT_EQ(Manager.GetUndoCount(), 0);
}

TEST_F(UndoManagerTest, AppendOnAnEmptyStackMakesANewBlock)
{
    // With nothing to reopen, Append acts like Start and its caption is used.
    Manager.Append("Новый");
    Value.Set(1);
    Manager.Finish();
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Новый"}));
}

TEST_F(UndoManagerTest, RecorderOutsideALevelMakesABlockOfItsOwn)
{
    Step("Шаг", 1);
    Manager.Undo(1);
    // A redo block must exist first, so that its loss below shows that a lone recorder counts as a
    // new step.
    ASSERT_EQ(Manager.GetRedoCount(), 1);
    double Restored = 0;
    Manager.RememberDouble(
        2.5, [&](double V) { Restored = V; }, &SMoveCaption);
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Перемещение"}));
    EXPECT_EQ(Manager.GetRedoCount(), 0);
    Manager.Undo(1);
    EXPECT_EQ(Restored, 2.5);
}

TEST_F(UndoManagerTest, MisuseIsRefusedWithItsMessage)
{
    // The full text is compared, including the carriage return inside it.
    try {
        Manager.Finish();
        FAIL();
    } catch (const EUndoException& E) {
        EXPECT_EQ(E.Message(),
                  "Вызов метода Finish без предварительного\rпарного вызова метода Start "
                  "недопустим");
    }
    EXPECT_THROW(
        {
            try {
                Manager.Unlock();
            } catch (const EUndoException& E) {
                EXPECT_STREQ(E.what(), SUndoUnlockWithoutLock);
                // Rethrown so that the enclosing EXPECT_THROW still sees the exception after its
                // text has been checked.
                throw;
            }
        },
        EUndoException);
    EXPECT_THROW(Manager.RememberInteger(1, nullptr, "Шаг"), EUndoException);
    // A negative size is refused before any block is made, as the count of 0 below confirms.
    EXPECT_THROW(Manager.RememberBuffer(
                     "x", -1, [](const void*, int) {}, nullptr, "Шаг"),
                 EUndoException);
    EXPECT_EQ(Manager.GetUndoCount(), 0);
    // A bad index raises the list's own error type, not EUndoException.
    EXPECT_THROW(Manager.GetUndoCaption(0), EListError);
}

TEST_F(UndoManagerTest, UnnamedBlockIsRefusedOnlyInDeveloperMode)
{
    {
        TDeveloperModeScope Developer(true);
        EXPECT_THROW(Manager.Start(""), EUndoException);
        Manager.Lock(); // not recording: no check
        Manager.Start("");
        Manager.Finish();
        Manager.Unlock();
    }
    // The first scope ended with its braces, so normal mode holds for the rest of the test and the
    // block is kept under an empty caption.
    TDeveloperModeScope Normal(false);
    Manager.Start("");
    Value.Set(1);
    Manager.Finish();
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{""}));
}

TEST_F(UndoManagerTest, LockedOrDisabledManagerRecordsNothing)
{
    Manager.Lock();
    Step("Шаг", 1);
    Manager.Unlock();
    // The lock is released first, so that switching the manager off is tested by itself.
    Manager.SetEnabled(false);
    Step("Шаг", 2);
    EXPECT_EQ(Manager.GetUndoCount(), 0);
    EXPECT_FALSE(Manager.GetEnabled());
}

TEST_F(UndoManagerTest, ALockTakenInsideALevelDropsTheBlock)
{
    Manager.Start("Шаг");
    Value.Set(1);
    Manager.Lock();
    // Finish runs while the lock is still held, so the block is dropped even though it already
    // holds the item recorded before the lock.
    Manager.Finish();
    Manager.Unlock();
    EXPECT_EQ(Manager.GetUndoCount(), 0);
}

// -- Undo and redo --------------------------------------------------------------

TEST_F(UndoManagerTest, UndoAndRedoAlternate)
{
    Step("Шаг 1", 1);
    Step("Шаг 2", 2);
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 1);
    // A block's caption travels with it to the redo stack.
    EXPECT_EQ(Manager.GetRedoCaption(0), "Шаг 2");
    Manager.Redo(1);
    EXPECT_EQ(Value.Value, 2);
    Manager.Undo(2);
    EXPECT_EQ(Value.Value, 0);
    Manager.Redo(2);
    EXPECT_EQ(Value.Value, 2);
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Шаг 1", "Шаг 2"}));

    // A new step after an undo forgets the redo stack.
    Manager.Undo(1);
    Step("Шаг 3", 3);
    EXPECT_FALSE(Manager.CanRedo());
}

TEST_F(UndoManagerTest, UndoCountIsClampedAndReportedOnce)
{
    int Events = 0;
    Manager.SetOnAfterRestore([&](TObject* Sender) {
        EXPECT_EQ(Sender, &Manager);
        ++Events;
    });
    Step("Шаг 1", 1);
    Step("Шаг 2", 2);
    TManualClock Clock;
    // The clock stands still, so the mark cannot expire during the test and only an undo can
    // remove it.
    Manager.SetTickSource(Clock.Source());
    Manager.Mark("Метка", nullptr, 1000);

    // A count of 0 is accepted but does nothing: no event is raised and the mark survives.
    Manager.Undo(0);
    EXPECT_EQ(Manager.GetUndoCount(), 2);
    EXPECT_EQ(Events, 0);
    EXPECT_TRUE(Manager.IsMarked("Метка", nullptr));

    // The count 5 is cut to the two blocks there are, and the event comes once for the whole call,
    // not once per block.
    Manager.Undo(5);
    EXPECT_EQ(Manager.GetUndoCount(), 0);
    EXPECT_EQ(Manager.GetRedoCount(), 2);
    EXPECT_EQ(Value.Value, 0);
    EXPECT_EQ(Events, 1);
    EXPECT_FALSE(Manager.IsMarked("Метка", nullptr));
}

TEST_F(UndoManagerTest, UndoAndRedoRefusedWhenNotAvailable)
{
    auto Expect = [](const std::function<void()>& Action, const char* Message) {
        try {
            Action();
            ADD_FAILURE() << Message;
        } catch (const EUndoException& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    };
    Expect([&] { Manager.Undo(1); }, SUndoUnavailable);
    Expect([&] { Manager.Redo(1); }, SRedoUnavailable);
    Step("Шаг", 1);
    // A finished step is ready to be undone, so the open level is the sole reason for the refusal.
    Manager.Start("Открыт");
    Expect([&] { Manager.Undo(1); }, SUndoUnavailable);
    Manager.Finish();
}

TEST_F(UndoManagerTest, GroupingTakesRunsOfEqualCaptions)
{
    Manager.SetGroupActions(true);
    Step("A", 1);
    Step("A", 2);
    Step("B", 3);
    // The newest run holds just B, so the value goes from 3 to 2. The next undo takes both A
    // steps, down to 0, yet the redo stack counts three blocks: grouping chooses how many to
    // restore and does not merge them.
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 2);
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 0);
    EXPECT_EQ(Manager.GetRedoCount(), 3);
    Manager.Redo(1);
    EXPECT_EQ(Value.Value, 2);

    // The same two A blocks are now taken one at a time, so the value goes from 2 to 1.
    Manager.SetGroupActions(false);
    Manager.Undo(1);
    EXPECT_EQ(Value.Value, 1);
}

TEST_F(UndoManagerTest, FailingSetterEmptiesBothStacks)
{
    for (bool Redo : {false, true}) {
        SCOPED_TRACE(Redo ? "redo" : "undo");
        TUndoManager M;
        TUndoableValue V(M);
        V.Set(1);
        V.Set(2);
        V.Set(3);
        if (Redo)
            M.Undo(2);
        // Set after the preparing Undo(2), which has to succeed. The redo pass thus fails with one
        // undo block and two redo blocks in place, and both stacks must be emptied.
        V.FailOnRestore = true;
        try {
            Redo ? M.Redo(1) : M.Undo(1);
            FAIL();
        } catch (const EUndoException& E) {
            EXPECT_STREQ(E.what(), Redo ? SRedoFailed : SUndoFailed);
        }
        EXPECT_EQ(M.GetUndoCount(), 0);
        EXPECT_EQ(M.GetRedoCount(), 0);
        EXPECT_EQ(M.GetMemoryUsage(), 0);
        EXPECT_FALSE(M.IsRestoring());
        // The manager must stay usable after a failure, so a new change is recorded normally.
        V.FailOnRestore = false;
        V.Set(4);
        EXPECT_TRUE(M.CanUndo());
    }
}

TEST_F(UndoManagerTest, SetterThatLeavesALevelOpenDoesNotJamTheManager)
{
    Manager.RememberMethod(
        [&] {
            // This level never gets its Finish. Were it still open after the failed undo, the next
            // step would nest in it and CanUndo would stay false.
            Manager.Start("Незакрытый");
            throw std::runtime_error("broken");
        },
        "Шаг");
    EXPECT_THROW(Manager.Undo(1), EUndoException);
    Step("Шаг", 1);
    EXPECT_TRUE(Manager.CanUndo());
}

TEST_F(UndoManagerTest, FailingRollbackIsReportedAndClearsTheHistory)
{
    Step("Раньше", 1);
    Manager.Start("Внешний");
    Value.Set(2);
    Manager.Start("Вложенный");
    Value.Set(3);
    // Sits between the two value items, so the rollback restores 3, meets the exception, and must
    // still go on to restore 2.
    Manager.RememberMethod([] { throw std::runtime_error("broken"); }, "");
    Value.Set(4);
    Value.Calls.clear();
    try {
        Manager.Finish(ufmRollback);
        FAIL();
    } catch (const EUndoException& E) {
        EXPECT_STREQ(E.what(), SUndoFailed);
    }
    // The items around the failing one were still put back.
    EXPECT_EQ(Value.Calls, (std::vector<std::int32_t>{3, 2}));
    // The step made before the outer level is gone too, but the outer level itself remains open
    // and still needs its Finish.
    EXPECT_EQ(Manager.GetUndoCount(), 0);
    Manager.Finish(); // the spoiled outer block is dropped
    EXPECT_EQ(Manager.GetUndoCount(), 0);
    Step("Потом", 5);
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Потом"}));
}

// -- Memory -------------------------------------------------------------------

TEST_F(UndoManagerTest, MemoryLimitHasAFloor)
{
    // A limit below the floor is raised to 1024, not refused.
    Manager.SetMemoryLimit(100);
    EXPECT_EQ(Manager.GetMemoryLimit(), 1024);
}

TEST_F(UndoManagerTest, TrimmingDropsOldestBlocksButNeverTheNewest)
{
    Manager.SetMemoryLimit(1024);
    const std::string Big(5000, 'x');
    Step("Шаг 1", 1);
    Step("Шаг 2", 2);
    const std::int64_t TwoSteps = Manager.GetMemoryUsage();
    ASSERT_GT(TwoSteps, 0);
    ASSERT_LT(TwoSteps, 1024);
    // Moving a block to the redo stack and back must leave the total unchanged, or the count would
    // drift with use.
    Manager.Undo(1);
    Manager.Redo(1);
    EXPECT_EQ(Manager.GetMemoryUsage(), TwoSteps);

    // A block alone above the limit stays; the older ones go, oldest first.
    Manager.RememberString(
        Big, [](const std::string&) {}, "Большой");
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Большой"}));
    EXPECT_GT(Manager.GetMemoryUsage(), 1024);

    // The big block is no longer the newest, so it loses its protection and is trimmed.
    Step("Шаг 3", 3);
    EXPECT_EQ(UndoCaptions(), (std::vector<std::string>{"Шаг 3"}));
    EXPECT_LT(Manager.GetMemoryUsage(), 1024);
}

TEST_F(UndoManagerTest, LoweringTheLimitTrimsAndEmptiesTheRedoStack)
{
    for (int I = 1; I <= 20; ++I)
        Step("Шаг", I);
    Manager.Undo(1);
    const std::int64_t PerStep = Manager.GetMemoryUsage() / 18;
    // Allows about three steps, or the 1024 floor if that is more. Either is too little for the 19
    // blocks on the undo stack, so the setter itself must trim without waiting for the next step.
    Manager.SetMemoryLimit(std::max<std::int64_t>(1024, PerStep * 3));
    EXPECT_LT(Manager.GetUndoCount(), 19);
    EXPECT_GE(Manager.GetUndoCount(), 1);
    EXPECT_EQ(Manager.GetRedoCount(), 0);
    EXPECT_LE(Manager.GetMemoryUsage(), Manager.GetMemoryLimit());
    Manager.Clear();
    EXPECT_EQ(Manager.GetMemoryUsage(), 0);
    EXPECT_EQ(Manager.GetUndoCount(), 0);
}

// An object that holds memory mappings of the process, and little memory.
class TMappingHolder : public TObject, public IUndoMappingUsage {
public:
    // The count is merely reported; no mapping is created.
    explicit TMappingHolder(std::int64_t Count) : FCount(Count) {}
    std::int64_t GetMappingCount() const noexcept override { return FCount; }

private:
    std::int64_t FCount;
};

// Steps whose objects hold mappings are kept only up to the history's
// limit of them, however little memory they weigh; undo gives theirs back
// and trimming takes the oldest first, never the newest.
TEST_F(UndoManagerTest, StepsHoldingMappingsAreTrimmedAtTheirLimit)
{
    constexpr std::int64_t PerStep = 5;
    // The setter deletes the object it receives and records nothing in return, so undoing such a
    // step releases its mappings from the total.
    const auto Keep = [this](std::int64_t Count) {
        Manager.RememberObject(
            new TMappingHolder(Count), [](TObject* Value) { delete Value; }, true, "Модель");
    };
    for (int I = 0; I < 2 * UndoMappingLimit / PerStep; ++I)
        Keep(PerStep);
    EXPECT_LE(Manager.GetMappingCount(), UndoMappingLimit);
    // Twice the limit was recorded in steps of five. One more step than this quotient would exceed
    // the limit, so exactly that many stay.
    EXPECT_EQ(Manager.GetUndoCount(), UndoMappingLimit / PerStep);
    // Memory use is under a hundredth of its own limit, which shows that the mappings caused the
    // trimming.
    EXPECT_LT(Manager.GetMemoryUsage(), Manager.GetMemoryLimit() / 100);
    Manager.Undo(1);
    EXPECT_EQ(Manager.GetMappingCount(), (UndoMappingLimit / PerStep - 1) * PerStep);
    // A step alone past the limit stays.
    Keep(UndoMappingLimit + 1);
    EXPECT_EQ(Manager.GetUndoCount(), 1);
    EXPECT_EQ(Manager.GetMappingCount(), UndoMappingLimit + 1);
    Manager.Clear();
    EXPECT_EQ(Manager.GetMappingCount(), 0);
}

TEST_F(UndoManagerTest, ArraySnapshotsCountTheirElements)
{
    Step("Малый", 1);
    const std::int64_t Small = Manager.GetMemoryUsage();
    const TModelPointDynArray Points(10000);
    Manager.RememberModelPointDynArray(
        Points, [](const TModelPointDynArray&) {}, "Точки");
    // The points take 160000 bytes at 16 each, and the floor is a quarter of that, 40000.
    // Subtracting Small leaves the snapshot's share.
    EXPECT_GE(Manager.GetMemoryUsage() - Small, 10000 * 16 / 4);
}

// -- Marks --------------------------------------------------------------------

TEST_F(UndoManagerTest, MarksExpireAndNameTheirObject)
{
    TManualClock Clock;
    Manager.SetTickSource(Clock.Source());
    int A = 0, B = 0;
    Manager.Mark("Сдвиг", &A, 500);
    EXPECT_TRUE(Manager.IsMarked("Сдвиг", &A));
    EXPECT_FALSE(Manager.IsMarked("Сдвиг", &B));
    EXPECT_FALSE(Manager.IsMarked("Поворот", &A));
    // The end of the lifetime is inclusive: the mark holds at exactly 500 ticks and is gone at
    // 501.
    Clock.Now += 500;
    EXPECT_TRUE(Manager.IsMarked("Сдвиг", &A));
    Clock.Now += 1;
    EXPECT_FALSE(Manager.IsMarked("Сдвиг", &A));

    // Lifetimes near the 32-bit end do not wrap.
    Clock.Now = 0xFFFFFF00u;
    // The mark ends at 0x100000F00. Cut to 32 bits that would be 0xF00, far below the current
    // tick, and the mark would seem to have expired at once.
    Manager.Mark("Сдвиг", &A, 0x1000);
    Clock.Now += 0x800;
    EXPECT_TRUE(Manager.IsMarked("Сдвиг", &A));
}

TEST_F(UndoManagerTest, MarksAreFalseDuringAndAfterUndo)
{
    TManualClock Clock;
    Manager.SetTickSource(Clock.Source());
    // Starts true, so a false afterwards proves that the setter ran and saw no mark.
    bool MarkedDuringUndo = true;
    Step("Шаг", 1);
    Manager.RememberMethod([&] { MarkedDuringUndo = Manager.IsMarked("М", nullptr); }, "Шаг");
    Manager.Mark("М", nullptr, 1000);
    Manager.Undo(1);
    EXPECT_FALSE(MarkedDuringUndo);
    EXPECT_FALSE(Manager.IsMarked("М", nullptr));
    Manager.Undo(1);
    // Marked afresh between the undo and the redo, since a redo must drop marks as well.
    Manager.Mark("М", nullptr, 1000);
    Manager.Redo(1);
    EXPECT_FALSE(Manager.IsMarked("М", nullptr));
}

TEST_F(UndoManagerTest, MarkNeedsANameOrAnObjectAndIsSkippedWhileLocked)
{
    try {
        Manager.Mark("", nullptr, 10);
        FAIL();
    } catch (const EUndoException& E) {
        EXPECT_STREQ(E.what(), SUndoMarkUnnamed);
    }
    int A = 0;
    // An object is enough to identify a mark, even with an empty name.
    Manager.Mark("", &A, 10);
    EXPECT_TRUE(Manager.IsMarked("", &A));
    Manager.Lock();
    // A mark attempted under the lock must leave the earlier one in place.
    Manager.Mark("Другая", nullptr, 10);
    Manager.Unlock();
    EXPECT_TRUE(Manager.IsMarked("", &A));
}

// -- View states ----------------------------------------------------------------

class TViewKeeper : public IUndoViewManager {
public:
    void SaveViewState(TStream& Stream) override
    {
        // Throws before writing, so a failed save leaves no partial state in the stream.
        if (FailSave)
            throw std::runtime_error("save");
        // The view is stored as the raw bytes of one int, so saving and restoring must use the
        // same size.
        Stream.WriteBuffer(&View, sizeof(View));
    }
    void RestoreViewState(TStream& Stream) override
    {
        Stream.ReadBuffer(&View, sizeof(View));
        ++Restores;
    }
    int View = 0;
    int Restores = 0;
    bool FailSave = false;
};

TEST_F(UndoManagerTest, EachStepRestoresTheViewItWasMadeIn)
{
    TViewKeeper Keeper;
    Manager.SetViewManager(&Keeper);
    Keeper.View = 10;
    Step("Шаг 1", 1);
    Keeper.View = 20;
    Step("Шаг 2", 2);
    Keeper.View = 30;
    // Undoes both steps, yet the view goes straight to 10, where the first step was made, without
    // passing through 20.
    Manager.Undo(2); // only the last step of a call restores its view
    EXPECT_EQ(Keeper.View, 10);
    EXPECT_EQ(Keeper.Restores, 1);
    Keeper.View = 50;
    Manager.Redo(1); // the redo block was made once the view was back
    EXPECT_EQ(Keeper.View, 10);

    // Stays set during the undo below, so saving a view for the redo block fails too and must not
    // spoil the undo.
    Keeper.FailSave = true;
    Step("Шаг 3", 3); // a failing keeper leaves the step without a view
    Keeper.View = 40;
    Manager.Undo(1);
    EXPECT_EQ(Keeper.View, 40);
    // Keeper is destroyed at the end of this body, before the fixture's manager, which must not
    // keep a pointer to it.
    Manager.SetViewManager(nullptr);
}

} // namespace
} // namespace ovl::test
