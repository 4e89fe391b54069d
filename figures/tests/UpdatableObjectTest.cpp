/*
 * Checks how nested updates of an object become one undo step and one change report. A setter
 * opens an update, hands the old value to the undo manager, stores the new one, adds change bits
 * and closes the update; the outermost close finishes the manager's level and then tells the
 * owner. TOwner logs the reports with the manager's state, so order can be checked as well as
 * results. The last test runs the same cycle on a component that holds its own manager.
 */
#include "figures/UpdatableObject.h"

#include "base/DebugError.h"
#include "figures/UndoManager.h"
#include "figures/UpdatableComponent.h"
#include "platform/rtl/DeveloperMode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

constexpr TResStringRec SSetValue{"Изменение значения"};
constexpr std::uint32_t ChangeValue = 0x0001;
constexpr std::uint32_t ChangeLook = 0x0002;

struct TReport {
    TObject* Sender;
    std::uint32_t Changes;
    bool LevelClosed;
};

// An owner with its own manager that logs what its objects report.
class TOwner : public TUpdatableObject {
public:
    TUndoManager* GetUndoManager() override { return HasManager ? &Manager : nullptr; }
    void ObjectChanged(TObject* Sender, std::uint32_t Changes) override
    {
        // The flag is sampled during the call, so it tells whether the step had already reached
        // the manager. An earlier step would make it true as well, so it proves the order only for
        // a first step.
        Reports.push_back({Sender, Changes, Manager.CanUndo() || Manager.CanRedo()});
    }

    TUndoManager Manager;
    bool HasManager = true;
    std::vector<TReport> Reports;
};

// An owned object with one undoable value.
class TThing : public TOwnedObject {
public:
    using TOwnedObject::TOwnedObject;

    bool CanModify() override { return Writable; }
    void SetValue(std::int32_t NewValue)
    {
        // The update must be open before the old value is remembered, so that the record lands in
        // its level, and the value must be remembered before it is overwritten. Undo runs the
        // lambda, which calls SetValue again and so records the opposite change for redo.
        BeginUpdate(&SSetValue);
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberInteger(
                Value, [this](std::int32_t Old) { SetValue(Old); }, &SSetValue);
        Value = NewValue;
        AddChanges(ChangeValue);
        EndUpdate();
    }

    std::int32_t Value = 0;
    bool Writable = true;
};

// Owner comes first because Thing is built with its address and must be destroyed before it.
// Records kept in Owner.Manager capture Thing's address, so none may run once Thing is gone.
struct UpdatableObjectTest : ::testing::Test {
    TOwner Owner;
    TThing Thing{&Owner};
};

TEST_F(UpdatableObjectTest, OutermostUpdateFormsOneNamedStepAndReportsOnce)
{
    Thing.BeginUpdate("Перенос %d", {3});
    Thing.SetValue(1);
    Thing.BeginUpdate("Вложенный");
    Thing.SetValue(2);
    Thing.AddChanges(0x00010000 | ChangeLook);
    Thing.EndUpdate();
    EXPECT_TRUE(Owner.Reports.empty());
    Thing.EndUpdate();

    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Manager.GetUndoCaption(0), "Перенос 3");
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Sender, &Thing);
    // Bits 0x00010000, 1 and 2 were added at different depths and arrive together as 0x00010003;
    // afterwards only 0x00010000 is left in the object.
    EXPECT_EQ(Owner.Reports[0].Changes, 0x00010000 | ChangeValue | ChangeLook);
    EXPECT_TRUE(Owner.Reports[0].LevelClosed);
    EXPECT_EQ(Thing.GetChanges(), 0x00010000u);
}

TEST_F(UpdatableObjectTest, UndoRestoresInsideOneUpdateAndReportsOnce)
{
    Thing.BeginUpdate("Шаг");
    Thing.SetValue(1);
    Thing.SetValue(2);
    Thing.EndUpdate();
    Owner.Reports.clear();

    // The two setter calls remembered 0 and then 1, so ending at 0 means the first record has the
    // last word. The setters that undo runs are nested in one update, hence the single report.
    Owner.Manager.Undo(1);
    EXPECT_EQ(Thing.Value, 0);
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Changes, ChangeValue);
    EXPECT_EQ(Owner.Manager.GetRedoCaption(0), "Шаг");

    Owner.Manager.Redo(1);
    EXPECT_EQ(Thing.Value, 2);
    EXPECT_EQ(Owner.Reports.size(), 2u);
}

TEST_F(UpdatableObjectTest, ChangesOutsideAnUpdateAreReportedAtOnce)
{
    Thing.AddChanges(ChangeLook);
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Changes, ChangeLook);
    EXPECT_EQ(Thing.GetChanges(), 0u);
}

// A lock discards change bits instead of holding them back: SetValue still records its step, but
// ChangeValue is gone by the time the lock is released.
TEST_F(UpdatableObjectTest, LockedNotificationsDropTheChanges)
{
    Thing.LockNotifications();
    Thing.SetValue(1);
    EXPECT_TRUE(Owner.Reports.empty());
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1); // the level still closed
    EXPECT_EQ(Thing.GetChanges(), 0u);
    Thing.UnlockNotifications();
    Thing.AddChanges(ChangeLook);
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Changes, ChangeLook); // the dropped bit stays dropped
}

struct TModeCase {
    const char* Name;
    bool Rollback;
    bool Abort;
    int UndoCount;
    std::int32_t Value;
};

TEST_F(UpdatableObjectTest, FinishModeChosenDuringTheUpdate)
{
    // Each row gives the undo count and the value expected after an update that sets 5 over 0.
    // Rollback puts back 0 and leaves no step, abort keeps 5 but leaves no step either, and asking
    // for both gives the rollback result.
    const TModeCase Cases[] = {
        {"commit", false, false, 1, 5},
        {"rollback", true, false, 0, 0},
        {"abort", false, true, 0, 5},
        {"rollback wins over abort", true, true, 0, 0},
    };
    for (const TModeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TOwner O;
        TThing T(&O);
        T.BeginUpdate("Шаг");
        T.SetValue(5);
        if (Case.Rollback)
            T.RollbackAfterUpdated();
        if (Case.Abort)
            T.AbortAfterUpdated();
        T.EndUpdate();
        EXPECT_EQ(O.Manager.GetUndoCount(), Case.UndoCount);
        EXPECT_EQ(T.Value, Case.Value);
        EXPECT_EQ(O.Reports.size(), 1u);
        EXPECT_FALSE(T.IsUpdating());
        // The next outermost update starts as a commit again.
        T.SetValue(6);
        EXPECT_EQ(O.Manager.GetUndoCount(), Case.UndoCount + 1);
    }
}

TEST_F(UpdatableObjectTest, ReadOnlyObjectRefusesOnlyTheOutermostUpdate)
{
    Thing.Writable = false;
    try {
        Thing.BeginUpdate("Шаг");
        FAIL();
    } catch (const EUndoException&) {
        FAIL() << "wrong exception class";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Объект не может быть модифицирован");
    }
    EXPECT_FALSE(Thing.IsUpdating());
    EXPECT_FALSE(Owner.Manager.CanRedo());
    Owner.Manager.Start("Проверка"); // no level was left open
    Owner.Manager.Finish();

    // CanModify decides only when the outermost update starts, so turning Writable off in the
    // middle does not stop the nested update inside SetValue.
    Thing.Writable = true;
    Thing.BeginUpdate("Шаг");
    Thing.Writable = false;
    Thing.SetValue(1); // nested: allowed
    Thing.EndUpdate();
    EXPECT_EQ(Thing.Value, 1);
}

TEST_F(UpdatableObjectTest, MisuseMessages)
{
    try {
        Thing.EndUpdate();
        FAIL();
    } catch (const EUndoException& E) {
        EXPECT_EQ(E.Message(),
                  "Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate");
    }
    // With no manager the test exercises just the object's own nesting counter, whose limit is
    // 65535. The refused call must leave that count unchanged.
    Owner.HasManager = false;
    for (int I = 0; I < 65535; ++I)
        Thing.BeginUpdate("");
    try {
        Thing.BeginUpdate("");
        FAIL();
    } catch (const EUndoException& E) {
        EXPECT_EQ(E.Message(), "Слишком много вложенных вызовов BeginUpdate");
    }
    EXPECT_EQ(Thing.GetUpdateCount(), 65535);
}

TEST_F(UpdatableObjectTest, NotificationLockMisuseIsAnInternalError)
{
    {
        TDeveloperModeScope Developer(true);
        try {
            Thing.UnlockNotifications();
            FAIL();
        } catch (const EDebugError& E) {
            EXPECT_EQ(E.Message(), "Невозможно вызвать метод UblockNotifications без "
                                   "предшествующего вызова LockNotifications");
        }
        for (int I = 0; I < 255; ++I)
            Thing.LockNotifications();
        try {
            Thing.LockNotifications();
            FAIL();
        } catch (const EDebugError& E) {
            EXPECT_EQ(E.Message(), "Слишком много вложенных вызовов LockNotifications");
        }
        EXPECT_EQ(Thing.GetNotificationLockCount(), 255);
        EXPECT_EQ(Thing.GetUpdateCount(), 0);
        // All 255 locks have to be released here, since one still held would drop the ChangeLook
        // report expected at the end.
        for (int I = 0; I < 255; ++I)
            Thing.UnlockNotifications();
    }
    // Without developer mode the misuse is only logged and the count stays 0.
    TDeveloperModeScope Normal(false);
    Thing.UnlockNotifications();
    EXPECT_EQ(Thing.GetNotificationLockCount(), 0);
    EXPECT_EQ(Thing.GetUpdateCount(), 0);
    Thing.AddChanges(ChangeLook);
    EXPECT_EQ(Owner.Reports.size(), 1u);
}

TEST_F(UpdatableObjectTest, DestroyingObjectClosesItsLevelSilently)
{
    Thing.BeginUpdate("Шаг");
    Thing.SetValue(1);
    // BeforeDestruction is called by hand while the update is open. The EndUpdate that follows
    // still closes the level, so the step is kept, but the owner gets no report.
    Thing.BeforeDestruction();
    Thing.EndUpdate();
    EXPECT_TRUE(Owner.Reports.empty());
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_TRUE(Thing.IsDestroying());
}

TEST_F(UpdatableObjectTest, WithoutManagerNothingIsRecordedButChangesAreReported)
{
    Owner.HasManager = false;
    Thing.SetValue(1);
    EXPECT_EQ(Thing.Value, 1);
    EXPECT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    // An object without an owner has no manager and nobody to report to, yet the setter must still
    // store the value.
    TThing Free(nullptr);
    Free.SetValue(2);
    EXPECT_EQ(Free.Value, 2);
}

TEST_F(UpdatableObjectTest, FailingRollbackIsRaisedAfterTheReport)
{
    Thing.BeginUpdate("Шаг");
    Thing.SetValue(1);
    // This record is added after the value's and fails during the rollback. EndUpdate must still
    // put Value back to 0, leave the updating state and report before the failure surfaces as
    // EUndoException.
    Owner.Manager.RememberMethod([] { throw std::runtime_error("broken"); }, "");
    Thing.RollbackAfterUpdated();
    EXPECT_THROW(Thing.EndUpdate(), EUndoException);
    EXPECT_FALSE(Thing.IsUpdating());
    EXPECT_EQ(Thing.Value, 0); // the rest was still put back
    EXPECT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

// -- Components ---------------------------------------------------------------

class TDocumentPart : public TCustomUpdatableComponent {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void SetValue(std::int32_t NewValue)
    {
        BeginUpdate("Значение");
        Manager.RememberInteger(
            Value, [this](std::int32_t Old) { SetValue(Old); }, "");
        Value = NewValue;
        EndUpdate();
    }
    void Changed() override { ++Reports; }

    TUndoManager Manager;
    std::int32_t Value = 0;
    int Reports = 0;
};

TEST(UpdatableComponent, OutermostUpdateFormsOneStep)
{
    TDocumentPart Part;
    Part.BeginUpdate("Правка");
    Part.SetValue(1);
    Part.SetValue(2);
    Part.EndUpdate();
    EXPECT_EQ(Part.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Part.Manager.GetUndoCaption(0), "Правка");
    EXPECT_EQ(Part.Reports, 1);
    Part.Manager.Undo(1);
    EXPECT_EQ(Part.Value, 0);

    Part.BeginUpdate("Откат");
    Part.SetValue(3);
    // Both modes are requested and rollback wins: 3 goes back to 0 and no step is kept.
    Part.RollbackAfterUpdated();
    Part.AbortAfterUpdated();
    Part.EndUpdate();
    EXPECT_EQ(Part.Value, 0);
    EXPECT_EQ(Part.Manager.GetUndoCount(), 0);
    EXPECT_THROW(Part.EndUpdate(), EUndoException);
}

} // namespace
} // namespace ovl::test
