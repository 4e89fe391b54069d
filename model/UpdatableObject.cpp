/*
 * Gives model objects nested updates, undo steps and change notification. The update count, the
 * notification lock count and the finish bits share FUpdateFlags, so each setter masks out its own
 * field. Changes gathered by AddChanges wait while an update is open; the outermost EndUpdate
 * finishes the undo step first and then calls Changed, which lets the object process its flags
 * before the owner hears of them.
 */
#include "model/UpdatableObject.h"

#include "base/DebugError.h"
#include "model/UndoManager.h"

#include <exception>
#include <span>

namespace ovl {

namespace {
constexpr int MaxUpdateCount = 0xFFFF;
constexpr int MaxNotificationLockCount = 0xFF;
} // namespace

TCustomUpdatableObject::~TCustomUpdatableObject() = default;

TUndoFinishMode TCustomUpdatableObject::FinishMode() const
{
    // A rollback puts the old values back and records nothing, so it covers
    // what an abort asks for as well.
    if (FUpdateFlags & RollbackBit)
        return ufmRollback;
    if (FUpdateFlags & AbortBit)
        return ufmAbort;
    return ufmCommit;
}

void TCustomUpdatableObject::BeginUpdate(const TUndoCaption& UndoCaption)
{
    DoBeginUpdate(UndoCaption);
}

void TCustomUpdatableObject::BeginUpdate(std::string_view Pattern,
                                         std::initializer_list<FormatArg> Args)
{
    DoBeginUpdate(TUndoCaption(FormatV(Pattern, std::span(Args.begin(), Args.size()))));
}

void TCustomUpdatableObject::DoBeginUpdate(const TUndoCaption& UndoCaption)
{
    const int Count = GetUpdateCount();
    if (Count == MaxUpdateCount)
        throw EUndoException(STooManyBeginUpdate);
    if (Count == 0) {
        FUpdateFlags &= ~(RollbackBit | AbortBit);
        // Comes before Start and the count, so an object that refuses modification throws with no
        // undo step opened and no EndUpdate owed.
        StartChanges();
        if (TUndoManager* Manager = GetUndoManager())
            Manager->Start(UndoCaption, [this] { RestoreEndUpdate(); });
    }
    SetUpdateCount(Count + 1);
}

void TCustomUpdatableObject::EndUpdate()
{
    const int Count = GetUpdateCount();
    if (Count == 0)
        throw EUndoException(SEndUpdateWithoutBeginUpdate);
    // Lowered before Finish, so a change added while Finish runs at the outermost level sees count
    // 0 and notifies at once.
    SetUpdateCount(Count - 1);
    if (Count > 1)
        return;
    std::exception_ptr Failure;
    if (TUndoManager* Manager = GetUndoManager()) {
        try {
            Manager->Finish(FinishMode(), [this] { RestoreBeginUpdate(); });
        } catch (...) {
            Failure = std::current_exception();
        }
    }
    EndChanges();
    NotifyChanges();
    if (Failure)
        std::rethrow_exception(Failure);
}

void TCustomUpdatableObject::StartChanges()
{
    CheckCanModify();
    ResetChanges();
}

void TCustomUpdatableObject::CheckCanModify()
{
    if (!CanModify())
        throw Exception(SObjectCannotBeModified);
}

void TCustomUpdatableObject::NotifyChanges()
{
    if (!IsDestroying())
        Changed();
}

void TCustomUpdatableObject::SetUpdateCount(int Value)
{
    FUpdateFlags = (FUpdateFlags & ~0xFFFFu) | (static_cast<std::uint32_t>(Value) & 0xFFFF);
}

void TCustomUpdatableObject::SetNotificationLockCount(int Value)
{
    // Without this cap a count of 256 would be masked to 0 and lift every lock at once.
    if (Value > MaxNotificationLockCount) {
        DebugError(STooManyLockNotifications);
        Value = MaxNotificationLockCount;
    }
    // The lock count takes bits 16 to 23: 3 locks inside 2 open updates give 0x00030002 with the
    // other bits clear.
    FUpdateFlags =
        (FUpdateFlags & ~0x00FF0000u) | ((static_cast<std::uint32_t>(Value) & 0xFF) << 16);
}

void TCustomUpdatableObject::LockNotifications()
{
    SetNotificationLockCount(GetNotificationLockCount() + 1);
}

void TCustomUpdatableObject::UnlockNotifications()
{
    const int Count = GetNotificationLockCount();
    if (Count == 0) {
        DebugError(SUnlockNotificationsWithoutLock);
        return;
    }
    SetNotificationLockCount(Count - 1);
}

void TUpdatableObject::AddChanges(std::uint32_t Changes)
{
    // Flags merge, so 0x1 followed by 0x4 inside one update reaches Changed once as 0x5.
    FChanges |= Changes;
    if (GetUpdateCount() == 0)
        NotifyChanges();
}

void TUpdatableObject::Changed()
{
    if (FChanges == 0)
        return;
    try {
        ProcessChanges(FChanges);
        // Tested again because processing may have cleared the flags. A locked object skips its
        // owner here, and UnlockNotifications sends nothing later to make up for it.
        if (FChanges != 0 && !IsNotificationsLocked())
            NotifyOwner();
    } catch (...) {
        // Resets on failure too, so the failed changes do not return with the next notification.
        ResetChanges();
        throw;
    }
    ResetChanges();
}

TUndoManager* TOwnedObject::GetUndoManager()
{
    return FOwnerEvents ? FOwnerEvents->GetUndoManager() : nullptr;
}

void TOwnedObject::NotifyOwner()
{
    if (FOwnerEvents)
        FOwnerEvents->ObjectChanged(this, FChanges);
}

} // namespace ovl
