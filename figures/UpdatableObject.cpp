/*
 * Implements nested updates, change reporting and notification locks for model objects. The
 * outermost BeginUpdate checks that modification is allowed and clears the reportable bits,
 * AddChanges gathers bits while the update is open, and the closing EndUpdate reports them through
 * Changed. An owned object passes its set to its owner's ObjectChanged, so changes can travel up a
 * chain of owners.
 */
#include "figures/UpdatableObject.h"

#include "base/DebugError.h"
#include "figures/UndoManager.h"

#include <span>

namespace ovl {

namespace {
constexpr int MaxNotificationLockCount = 0xFF;
} // namespace

TCustomUpdatableObject::~TCustomUpdatableObject() = default;

TUndoFinishMode TCustomUpdatableObject::FinishMode() const
{
    return UpdateFinishModeOf(FUpdateFlags);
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
    BeginUpdateLevel([this] { return GetUndoManager(); }, FUpdateFlags, UndoCaption,
                     [this] { StartChanges(); }, [this] { RestoreEndUpdate(); });
}

void TCustomUpdatableObject::EndUpdate()
{
    EndUpdateLevel([this] { return GetUndoManager(); }, FUpdateFlags,
                   [this] { RestoreBeginUpdate(); },
                   [this] {
                       EndChanges();
                       NotifyChanges();
                   });
}

void TCustomUpdatableObject::StartChanges()
{
    // The check goes first: when it throws, the change set is untouched, no undo level opens and
    // the update count stays 0.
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

void TCustomUpdatableObject::SetNotificationLockCount(int Value)
{
    // The count has eight bits: 256, shifted and masked, would come out as 0 and lift the lock, so
    // it stops at 255.
    if (Value > MaxNotificationLockCount) {
        DebugError(STooManyLockNotifications);
        Value = MaxNotificationLockCount;
    }
    FUpdateFlags =
        (FUpdateFlags & ~NotificationLockMask) |
        ((static_cast<std::uint32_t>(Value) << NotificationLockShift) & NotificationLockMask);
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
    FChanges |= Changes;
    // Inside an update, 0x1 and then 0x4 just collect as 0x5 for the closing EndUpdate; with no
    // update open, that later report would not come.
    if (GetUpdateCount() == 0)
        NotifyChanges();
}

void TUpdatableObject::Changed()
{
    ReportChanges(FChanges, [this](std::uint32_t& Changes) { ProcessChanges(Changes); });
}

TUndoManager* TOwnedObject::GetUndoManager()
{
    return FOwnerEvents ? FOwnerEvents->GetUndoManager() : nullptr;
}

void TOwnedObject::NotifyOwner()
{
    // Runs before ReportChanges resets the set, so the owner still receives the bits.
    if (FOwnerEvents)
        FOwnerEvents->ObjectChanged(this, FChanges);
}

} // namespace ovl
