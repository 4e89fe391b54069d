#pragma once
// Updatable objects: nested updates that form one named undo step, a change
// set reported once per outermost update, notification locks, and the finish
// mode chosen during an update.

#include "figures/UndoTypes.h"
#include "figures/UpdateBracket.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace ovl {

class TUndoManager;

/// Message: the update nesting count is full.
inline constexpr const char* STooManyBeginUpdate = "Слишком много вложенных вызовов BeginUpdate";
/// Message: EndUpdate without an open update.
inline constexpr const char* SEndUpdateWithoutBeginUpdate =
    "Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate";
/// Message: an outermost update of an object that may not be modified.
inline constexpr const char* SObjectCannotBeModified = "Объект не может быть модифицирован";
/// Internal error: the notification lock count is full.
inline constexpr const char* STooManyLockNotifications =
    "Слишком много вложенных вызовов LockNotifications";
/// Internal error: UnlockNotifications without LockNotifications.
inline constexpr const char* SUnlockNotificationsWithoutLock =
    "Невозможно вызвать метод UblockNotifications без предшествующего вызова "
    "LockNotifications";

/// Something that records its changes in an undo manager.
class IUndoableObject {
public:
    static constexpr TGUID IID{
        0xA9752174, 0x7C1B, 0x4AB1, {0xB3, 0x2F, 0x87, 0x95, 0x64, 0x1B, 0xFA, 0xDD}};
    virtual ~IUndoableObject() = default;
    /// The manager that records the object's changes (not owned); nullptr
    /// when nothing is recorded.
    virtual TUndoManager* GetUndoManager() = 0;
};

/// An owner as its owned objects see it: it lends its undo manager and hears
/// their changes.
class IObjectEvents : public virtual IUndoableObject {
public:
    static constexpr TGUID IID{
        0x7501AF1D, 0xDDB3, 0x482B, {0x8A, 0x40, 0x5A, 0x66, 0x2A, 0xC3, 0xE6, 0x51}};
    /// Sender (an owned object) changed; Changes are its change bits.
    virtual void ObjectChanged(TObject* Sender, std::uint32_t Changes) = 0;
};

/// Base of every editable model object. It has one table of virtual
/// functions (millions of figures derive from it); owners that lend their
/// undo manager to others add IUndoableObject through their event
/// interfaces.
///
/// FUpdateFlags packs: bits 0-15 the update nesting count, 16-23 the
/// notification lock count, 29 destroying, 30 rollback requested, 31 abort
/// requested. Only the outermost BeginUpdate ... EndUpdate pair opens and
/// closes a level of the undo manager.
class TCustomUpdatableObject : public TObject {
public:
    TCustomUpdatableObject() = default;
    ~TCustomUpdatableObject() override;
    TCustomUpdatableObject(const TCustomUpdatableObject&) = delete;
    TCustomUpdatableObject& operator=(const TCustomUpdatableObject&) = delete;

    /// Opens an update level; the outermost one names the undo step
    /// UndoCaption. EUndoException STooManyBeginUpdate at 65535 open levels;
    /// Exception SObjectCannotBeModified for an outermost update while
    /// CanModify is false (nothing changes then).
    void BeginUpdate(const TUndoCaption& UndoCaption);
    /// BeginUpdate with the caption Format(Pattern, Args).
    void BeginUpdate(std::string_view Pattern, std::initializer_list<FormatArg> Args);
    /// Closes the innermost level; the outermost one closes the undo level
    /// with the chosen finish mode and reports the collected changes once.
    /// EUndoException SEndUpdateWithoutBeginUpdate without an open level.
    /// A failing rollback is raised after the changes were reported.
    virtual void EndUpdate();

    /// Runs Body inside one update named UndoCaption; the update is closed
    /// also when Body raises.
    template <class TBody> void InUpdate(const TUndoCaption& UndoCaption, TBody&& Body)
    {
        BeginUpdate(UndoCaption);
        try {
            Body();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

    /// Asks the closing outermost EndUpdate to undo the update's changes at
    /// once. Wins over AbortAfterUpdated.
    void RollbackAfterUpdated() { FUpdateFlags |= RollbackBit; }
    /// Asks the closing outermost EndUpdate to keep the changes but record no
    /// undo step.
    void AbortAfterUpdated() { FUpdateFlags |= AbortBit; }
    /// The finish mode the next closing outermost EndUpdate uses.
    TUndoFinishMode FinishMode() const;

    /// Changes reported while notifications are locked are dropped.
    void LockNotifications();
    /// Undoes one LockNotifications; at count 0 it reports an internal error
    /// (raised in developer mode) and the count stays 0.
    void UnlockNotifications();

    /// True while an update is open.
    bool IsUpdating() const { return GetUpdateCount() != 0; }
    /// True while notifications are locked.
    bool IsNotificationsLocked() const { return GetNotificationLockCount() != 0; }
    /// True once BeforeDestruction ran.
    bool IsDestroying() const { return (FUpdateFlags & DestroyingBit) != 0; }
    /// Marks the object as being destroyed: from now on nothing is reported.
    /// Descendants call it first in their destructors (or owners before
    /// deleting), since a C++ destructor runs the most derived part first.
    virtual void BeforeDestruction() { FUpdateFlags |= DestroyingBit; }

    /// Whether the object may be modified (base: true).
    virtual bool CanModify() { return true; }
    /// The manager that records the object's changes (not owned); nullptr
    /// when nothing is recorded.
    virtual TUndoManager* GetUndoManager() = 0;

    /// Open update levels, 0 to 65535.
    int GetUpdateCount() const { return UpdateCountOf(FUpdateFlags); }
    /// Notification locks, 0 to 255.
    int GetNotificationLockCount() const
    {
        return static_cast<int>((FUpdateFlags & NotificationLockMask) >> NotificationLockShift);
    }

protected:
    /// Reports the change set to the owner (base: nothing).
    virtual void NotifyOwner() {}
    /// Runs at the start of an outermost update: CheckCanModify, then
    /// ResetChanges.
    virtual void StartChanges();
    /// Runs at the end of an outermost update, before the report.
    virtual void EndChanges() {}
    /// Reports the collected changes (base: nothing).
    virtual void Changed() {}
    /// Opens one update level (see BeginUpdate).
    virtual void DoBeginUpdate(const TUndoCaption& UndoCaption);
    /// Forgets the collected changes.
    virtual void ResetChanges() = 0;

    void SetUpdateCount(int Value) { SetUpdateCountOf(FUpdateFlags, Value); }
    void SetNotificationLockCount(int Value);
    /// Raises Exception SObjectCannotBeModified when CanModify is false.
    void CheckCanModify();
    /// Changed, unless the object is being destroyed.
    void NotifyChanges();
    /// The report of a change set: nothing for an empty set; else
    /// Process(Changes), then NotifyOwner unless the set became empty or
    /// notifications are locked; ResetChanges in any case.
    template <class TChanges, class TProcess>
    void ReportChanges(TChanges& Changes, TProcess&& Process)
    {
        if (!Changes)
            return;
        try {
            Process(Changes);
            if (Changes && !IsNotificationsLocked())
                NotifyOwner();
        } catch (...) {
            ResetChanges();
            throw;
        }
        ResetChanges();
    }
    /// Opens an update from an undo step (empty caption).
    void RestoreBeginUpdate() { BeginUpdate(TUndoCaption()); }
    /// Closes the update that RestoreBeginUpdate opened.
    void RestoreEndUpdate() { EndUpdate(); }

    std::uint32_t FUpdateFlags = 0;
};

/// An updatable object with a change set: bits 0-15 are the kinds of change
/// a descendant defines and are reported once per outermost update; bits
/// 16-31 are never cleared by a report.
class TUpdatableObject : public TCustomUpdatableObject, public IObjectEvents {
public:
    /// One answer for both sides.
    TUndoManager* GetUndoManager() override = 0;
    /// Adds Changes to the set; outside an update they are reported at once.
    void AddChanges(std::uint32_t Changes);
    /// An owned object changed: its bits join this object's set.
    void ObjectChanged(TObject* Sender, std::uint32_t Changes) override { AddChanges(Changes); }
    /// The change set collected so far.
    std::uint32_t GetChanges() const { return FChanges; }

protected:
    /// Lets a descendant edit the set before it is reported (base: nothing).
    virtual void ProcessChanges(std::uint32_t& Changes) {}
    /// ProcessChanges, then NotifyOwner unless the set became empty or
    /// notifications are locked; the set's bits 0-15 are cleared in any case.
    void Changed() override;
    /// Clears bits 0-15 of the set.
    void ResetChanges() override { FChanges &= 0xFFFF0000u; }

    std::uint32_t FChanges = 0;
};

/// An updatable object that belongs to an owner: it records in the owner's
/// undo manager and reports its changes to the owner.
class TOwnedObject : public TUpdatableObject {
public:
    /// AOwnerEvents (not owned, may be nullptr) must outlive the object.
    explicit TOwnedObject(IObjectEvents* AOwnerEvents) : FOwnerEvents(AOwnerEvents) {}
    /// The owner's manager; nullptr without an owner.
    TUndoManager* GetUndoManager() override;

protected:
    /// Calls the owner's ObjectChanged with the change set.
    void NotifyOwner() override;

    IObjectEvents* FOwnerEvents = nullptr;
};

} // namespace ovl
