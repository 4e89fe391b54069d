#pragma once
// The undo manager: records, level by level, what takes a change back, and
// plays it back on request.
//
// Items are grouped into blocks, one per user-visible step; blocks stand on an
// undo stack and, once undone, on a redo stack. While a block is undone its
// setters record the new values again, and that recording becomes the block
// of the opposite stack. Levels (Start ... Finish) nest; only the outermost
// Start makes (or reopens) a block and only the outermost Finish decides its
// fate. Everything runs on the GUI thread; there is no locking.
//
// A nil manager records nothing: callers that may have none check the pointer
// (TCustomUpdatableObject does).

#include "base/values/Colors.h"
#include "figures/UndoTypes.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Object.h"
#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TUndoBlock;
class TUndoCopyBuffer;
struct TUndoItem;

/// Message: Finish without a matching Start.
inline constexpr const char* SUndoFinishWithoutStart =
    "Вызов метода Finish без предварительного\rпарного вызова метода Start недопустим";
/// Message: a new block without a name (developer mode only).
inline constexpr const char* SUndoBlockUnnamed = "Каждый блок Undo должен быть поименован";
/// Message: a negative buffer size.
inline constexpr const char* SUndoNegativeSize =
    "Размер Size буфера с данными не должен быть отрицательным";
/// Message: an item without an undo method.
inline constexpr const char* SUndoNoMethod = "Метод UndoMethod для отката действий не задана";
/// Message: Undo while it is not possible.
inline constexpr const char* SUndoUnavailable = "Операция отката в настоящее время недоступна";
/// Message: Redo while it is not possible.
inline constexpr const char* SRedoUnavailable = "Операция возврата в настоящее время недоступна";
/// Message: a restore failed during Undo (and during a rollback).
inline constexpr const char* SUndoFailed =
    "Выполнение отката невозможно из-за\rрассогласования внутренних структур";
/// Message: a restore failed during Redo.
inline constexpr const char* SRedoFailed =
    "Выполнение возврата невозможно из-за\rрассогласования внутренних структур";
/// Message: Unlock without Lock.
inline constexpr const char* SUndoUnlockWithoutLock =
    "Невозможно вызвать метод Unlock без предшествующего вызова Lock";
/// Message: a mark without a name and an object.
inline constexpr const char* SUndoMarkUnnamed = "Имя маркера не указано";

/// Memory limit of a new manager, in estimate units.
inline constexpr std::int64_t DefaultUndoMemoryLimit = 0xA00000;
/// Memory mappings of the process that the steps of one history hold at
/// most (IUndoMappingUsage); past it the oldest steps go, as past the memory
/// limit. A process has 65,530 of them by default, and every thread, file
/// and large block takes one: two hundred documents keep their histories
/// and leave the program a quarter of them.
inline constexpr std::int64_t UndoMappingLimit = 256;
/// Smallest memory limit; lower values are raised to it.
inline constexpr std::int64_t MinUndoMemoryLimit = 1024;

/// Records changes as undo items and plays them back.
class TUndoManager : public TObject {
public:
    /// Idle, enabled, not grouping, limit DefaultUndoMemoryLimit, ticks from
    /// the steady clock.
    TUndoManager();
    /// Drops the open block, the undo stack and the redo stack, in that order.
    ~TUndoManager() override;
    TUndoManager(const TUndoManager&) = delete;
    TUndoManager& operator=(const TUndoManager&) = delete;

    /// Empties the redo stack, then the undo stack; the memory usage becomes
    /// 0. An open block is untouched.
    void Clear();

    // -- Levels ---------------------------------------------------------------

    /// Opens a level. With no level open it makes a new block named Caption
    /// (an empty caption while recording is on raises EUndoException
    /// SUndoBlockUnnamed in developer mode). AfterUndo, when given, is
    /// recorded as a system item: it runs after the level's items on undo.
    void Start(const TUndoCaption& Caption, TUndoMethod AfterUndo = nullptr);
    /// As Start, but with no level open and recording on it reopens the
    /// newest block (of the redo stack while undoing, else of the undo stack)
    /// instead of making one; its caption stays.
    void Append(const TUndoCaption& Caption, TUndoMethod AfterUndo = nullptr);
    /// Closes the innermost level (EUndoException SUndoFinishWithoutStart when
    /// none is open). Commit keeps the level's items, Rollback undoes them at
    /// once (with recording locked) and drops them, Abort drops them. A level
    /// without content is aborted. BeforeUndo, when given and the level has
    /// content, is recorded as a system item that runs first on undo. A
    /// restore that fails during a rollback empties both stacks, spoils the
    /// open block (its outermost Finish drops it) and raises EUndoException
    /// SUndoFailed once the level is closed.
    void Finish(TUndoFinishMode Mode = ufmCommit, TUndoMethod BeforeUndo = nullptr);

    // -- Value recorders --------------------------------------------------------
    // Each records the old Value (and the indexes) for its setter UndoMethod,
    // which restoring calls with them. Nothing is recorded while recording is
    // off. With no level open the item gets a block of its own named
    // UndoCaption. An empty UndoMethod raises EUndoException SUndoNoMethod.

#define OVL_DECLARE_VALUE_RECORDERS(Plain, Stem, T, Param)                                         \
    void Remember##Plain(Param Value, TUndoSetter<T> UndoMethod, const TUndoCaption& UndoCaption); \
    void Remember##Stem##Indexed(std::int32_t Index, Param Value,                                  \
                                 TUndoSetterIndexed<T> UndoMethod,                                 \
                                 const TUndoCaption& UndoCaption);                                 \
    void Remember##Stem##Indexed2(std::int32_t Index1, std::int32_t Index2, Param Value,           \
                                  TUndoSetterIndexed2<T> UndoMethod,                               \
                                  const TUndoCaption& UndoCaption);
    OVL_UNDO_VALUE_TYPES(OVL_DECLARE_VALUE_RECORDERS)
#undef OVL_DECLARE_VALUE_RECORDERS

    // -- Other recorders ------------------------------------------------------

    /// Records a call of UndoMethod; nothing when UndoMethod is empty.
    void RememberMethod(TUndoMethod UndoMethod, const TUndoCaption& UndoCaption);
    /// Records a copy of Size bytes at Buffer; restoring passes the copy to
    /// UndoMethod, dropping it unrestored to FreeMethod (also at once when
    /// nothing is recorded). A negative Size raises EUndoException
    /// SUndoNegativeSize.
    void RememberBuffer(const void* Buffer, std::int32_t Size, TUndoMethodBuffer UndoMethod,
                        TFreeMethod FreeMethod, const TUndoCaption& UndoCaption);
    /// Records a copy of the bytes of Stream (nothing for nullptr); restoring
    /// hands a new byte stream of them at position 0 to UndoMethod.
    void RememberStream(TBytesStream* Stream, TUndoMethodStream UndoMethod,
                        const TUndoCaption& UndoCaption);
    /// Records a new temporary file stream (deleted when closed) for the
    /// caller to fill and returns it; the item owns it. Returns nullptr, and
    /// makes no file, when nothing is recorded. Restoring hands the stream at
    /// position 0 to UndoMethod.
    THandleStream* RememberBlob(TUndoMethodBlob UndoMethod, const TUndoCaption& UndoCaption);
    /// Records a fresh temporary file name ("MEM" prefix, Extension with its
    /// dot) for the caller to fill and returns it; "" when nothing is
    /// recorded. Restoring calls UndoMethod with the name; the file is deleted
    /// after restoring or when the item is dropped.
    std::string RememberFile(TUndoMethodFile UndoMethod, const std::string& Extension,
                             const TUndoCaption& UndoCaption);
    /// Records an object for its setter. With AutoFree the item owns Value
    /// until restored (the setter owns it then) and frees it when dropped,
    /// or at once when nothing is recorded; without, Value is only referred to.
    void RememberObject(TObject* Value, TUndoMethodObject UndoMethod, bool AutoFree,
                        const TUndoCaption& UndoCaption);
    void RememberObjectIndexed(std::int32_t Index, TObject* Value,
                               TUndoMethodObjectIndexed UndoMethod, bool AutoFree,
                               const TUndoCaption& UndoCaption);
    void RememberObjectIndexed2(std::int32_t Index1, std::int32_t Index2, TObject* Value,
                                TUndoMethodObjectIndexed2 UndoMethod, bool AutoFree,
                                const TUndoCaption& UndoCaption);
    /// Records an interface for its setter. The item holds a reference of its
    /// own from recording until it is restored (the setter gets the
    /// interface) or dropped (released); nothing is held when nothing is
    /// recorded. Value may be null. In the memory estimate the item counts
    /// what Value reports through IUndoMemoryUsage, else 64.
    void RememberUnknown(const ComPtr<IUnknown>& Value, TUndoMethodUnknown UndoMethod,
                         const TUndoCaption& UndoCaption);
    void RememberUnknownIndexed(std::int32_t Index, const ComPtr<IUnknown>& Value,
                                TUndoMethodUnknownIndexed UndoMethod,
                                const TUndoCaption& UndoCaption);
    void RememberUnknownIndexed2(std::int32_t Index1, std::int32_t Index2,
                                 const ComPtr<IUnknown>& Value,
                                 TUndoMethodUnknownIndexed2 UndoMethod,
                                 const TUndoCaption& UndoCaption);

    // -- Array and matrix recorders -------------------------------------------
    // Each keeps a private copy of Value (later changes of the caller's data do
    // not reach it) and hands it to UndoMethod on restore. The copy's bytes
    // count in the memory estimate.

#define OVL_DECLARE_ARRAY_RECORDERS(E)                                                             \
    void Remember##E##DynArray(const T##E##DynArray& Value,                                        \
                               TUndoSetter<T##E##DynArray> UndoMethod,                             \
                               const TUndoCaption& UndoCaption);                                   \
    void Remember##E##DynArrayIndexed(std::int32_t Index, const T##E##DynArray& Value,             \
                                      TUndoSetterIndexed<T##E##DynArray> UndoMethod,               \
                                      const TUndoCaption& UndoCaption);                            \
    void Remember##E##DynMatrix(const T##E##DynMatrix& Value,                                      \
                                TUndoSetter<T##E##DynMatrix> UndoMethod,                           \
                                const TUndoCaption& UndoCaption);
    OVL_UNDO_ARRAY_TYPES(OVL_DECLARE_ARRAY_RECORDERS)
#undef OVL_DECLARE_ARRAY_RECORDERS

    /// Records an item of one of the automation kinds (udtComMethod ..
    /// udtComString) for the recorders of the automation layer: Buffer and
    /// Cookie are handed to Restore on undo and to Release (may be empty)
    /// when the item is dropped unrestored, never to both. False, with
    /// nothing taken over, while recording is off. An empty Restore raises
    /// EUndoException SUndoNoMethod.
    bool RememberComItem(TUndoDataType Kind, TBytes Buffer, std::int32_t Cookie,
                         TUndoComMethod Restore, TUndoComMethod Release,
                         const TUndoCaption& UndoCaption);

    // -- List recorders (a nullptr List records nothing) ----------------------

    /// Called after (*List)[Index] was inserted: undo deletes it again.
    template <class T>
    void RememberListInserted(std::vector<T*>* List, std::int32_t Index, bool AutoFreeObject,
                              const TUndoCaption& UndoCaption);
    /// Called before (*List)[Index] is deleted: undo inserts it again. With
    /// AutoFreeObject the record owns the deleted object while it is out of
    /// the list and frees it when dropped.
    template <class T>
    void RememberListDeleting(std::vector<T*>* List, std::int32_t Index, bool AutoFreeObject,
                              const TUndoCaption& UndoCaption);
    /// Called when two entries were exchanged: undo exchanges them again.
    template <class T>
    void RememberListExchanging(std::vector<T*>* List, std::int32_t Index1, std::int32_t Index2,
                                const TUndoCaption& UndoCaption);
    /// Called when an entry moved from FromIndex to ToIndex: undo moves it back.
    template <class T>
    void RememberListMoving(std::vector<T*>* List, std::int32_t FromIndex, std::int32_t ToIndex,
                            const TUndoCaption& UndoCaption);
    /// Called before the list is cleared: undo puts the entries back. With
    /// AutoFreeObjects the record owns them while they are out of the list.
    template <class T>
    void RememberListClearing(std::vector<T*>* List, bool AutoFreeObjects,
                              const TUndoCaption& UndoCaption);

    // -- Undo and redo --------------------------------------------------------

    /// Undoes min(GroupCount, undo count) steps (a step is a run of equally
    /// named blocks when grouping is on). EUndoException SUndoUnavailable when
    /// CanUndo is false; a failing restore empties both stacks and raises
    /// EUndoException SUndoFailed.
    void Undo(int GroupCount);
    /// As Undo for the redo stack (SRedoUnavailable, SRedoFailed).
    void Redo(int GroupCount);
    /// True when the undo stack is not empty and no level is open.
    bool CanUndo() const;
    /// True when the redo stack is not empty and no level is open.
    bool CanRedo() const;
    /// True while undoing or redoing.
    bool IsRestoring() const
    {
        return FState != 0;
    }
    /// Blocks on the undo stack.
    int GetUndoCount() const
    {
        return static_cast<int>(FUndoBlocks.size());
    }
    /// Blocks on the redo stack.
    int GetRedoCount() const
    {
        return static_cast<int>(FRedoBlocks.size());
    }
    /// Caption of the undo block at Index (0 the oldest); EListError outside.
    std::string GetUndoCaption(int Index) const;
    /// Caption of the redo block at Index (0 the oldest); EListError outside.
    std::string GetRedoCaption(int Index) const;

    // -- Switches -------------------------------------------------------------

    /// Locks recording (no limit on nesting).
    void Lock()
    {
        ++FLockCount;
    }
    /// Undoes one Lock; EUndoException SUndoUnlockWithoutLock when not locked.
    void Unlock();
    /// True when recording is on: enabled and not locked.
    bool GetEnabled() const
    {
        return FEnabled && FLockCount == 0;
    }
    /// Allows or forbids recording.
    void SetEnabled(bool Value)
    {
        FEnabled = Value;
    }
    /// Whether Undo and Redo take a whole run of equally named blocks.
    bool GetGroupActions() const
    {
        return FGroupActions;
    }
    void SetGroupActions(bool Value)
    {
        FGroupActions = Value;
    }
    /// Called with the manager after an Undo or Redo that restored a step.
    const TNotifyEvent& GetOnAfterRestore() const
    {
        return FOnAfterRestore;
    }
    void SetOnAfterRestore(TNotifyEvent Value)
    {
        FOnAfterRestore = std::move(Value);
    }
    /// View-state keeper (not owned; must outlive the manager or be reset to
    /// nullptr); nullptr for none.
    void SetViewManager(IUndoViewManager* ViewManager)
    {
        FViewManager = ViewManager;
    }
    /// Limit of the undo stack's memory estimate; values below
    /// MinUndoMemoryLimit are raised to it; a lower limit trims at once.
    void SetMemoryLimit(std::int64_t Value);
    std::int64_t GetMemoryLimit() const
    {
        return FMemoryLimit;
    }
    /// Sum of the estimates of the blocks on the undo stack.
    std::int64_t GetMemoryUsage() const
    {
        return FMemoryUsage;
    }
    /// Memory mappings the undo steps hold (IUndoMappingUsage); at most
    /// UndoMappingLimit once a step is committed, unless one step holds
    /// more.
    std::int64_t GetMappingCount() const
    {
        return FMappingCount;
    }

    /// The link to the automation twins (the manager's own is the first).
    TTwinSlot& ComSlot()
    {
        return FCom;
    }

    // -- Marks ----------------------------------------------------------------

    /// Remembers that the action Name on Obj (may be nullptr) just happened,
    /// for LifeTimeMSec milliseconds; nothing while locked. An empty Name with
    /// a nullptr Obj raises EUndoException SUndoMarkUnnamed.
    void Mark(const std::string& Name, const void* Obj, std::uint32_t LifeTimeMSec);
    /// True when idle, within the time of the last Mark, and that mark was
    /// made with the same Name and Obj. Undo and Redo clear the mark.
    bool IsMarked(const std::string& Name, const void* Obj) const;
    /// Replaces the millisecond tick source of marks (tests inject one).
    void SetTickSource(TUndoTickSource Source)
    {
        FTickSource = std::move(Source);
    }

private:
    using TBlockStack = std::vector<std::unique_ptr<TUndoBlock>>;

    void DoStart(bool Append, const TUndoCaption& Caption, TUndoMethod AfterUndo);
    void DoFinish(TUndoFinishMode Mode, TUndoMethod BeforeUndo);
    // Appends an item to the open block (or to a block of its own when none is
    // open). False when recording is off; then nothing was taken over.
    bool AddUndoItem(TUndoDataType Kind, TBytes Buffer, const TUndoCaption& Caption,
                     std::function<void(TUndoItem&)> UndoMethod,
                     std::function<void(TUndoItem&)> FreeMethod = nullptr, std::int32_t Cookie = 0);
    std::unique_ptr<TUndoBlock> MakeBlock(const TUndoCaption& Caption);
    void PushCommitted(std::unique_ptr<TUndoBlock> Block);
    void RestoreBlocks(int Count);
    // Restores one run of blocks; false when the stack was empty.
    bool RestoreStep(bool IsLast);
    void ClearStacks() noexcept;
    void Trim();
    std::string MarkText(const std::string& Name, const void* Obj) const;

    template <class T>
    void RememberValue(TUndoDataType Kind, const T& Value, TUndoSetter<T> UndoMethod,
                       const TUndoCaption& Caption);
    template <class T>
    void RememberValueIndexed(TUndoDataType Kind, std::int32_t Index, const T& Value,
                              TUndoSetterIndexed<T> UndoMethod, const TUndoCaption& Caption);
    template <class T>
    void RememberValueIndexed2(TUndoDataType Kind, std::int32_t Index1, std::int32_t Index2,
                               const T& Value, TUndoSetterIndexed2<T> UndoMethod,
                               const TUndoCaption& Caption);
    // Records a copy buffer as an object item with AutoFree.
    void RememberCopy(std::unique_ptr<TUndoCopyBuffer> Buffer, const TUndoCaption& Caption);
    void RememberObjectItem(TUndoDataType Kind, TObject* Value, const TBytes& Indexes,
                            std::function<void(TObject*)> Setter, bool AutoFree,
                            const TUndoCaption& Caption);
    void RememberUnknownItem(TUndoDataType Kind, const ComPtr<IUnknown>& Value,
                             const TBytes& Indexes, TUndoMethodUnknown Setter,
                             const TUndoCaption& Caption);
    template <class T> void RememberListFilled(std::vector<T*>* List, bool AutoFreeObjects);
    static void CheckListIndex(std::size_t Count, std::int32_t Index);

    IUndoViewManager* FViewManager = nullptr;
    TNotifyEvent FOnAfterRestore;
    TBlockStack FUndoBlocks;
    TBlockStack FRedoBlocks;
    std::unique_ptr<TUndoBlock> FNewBlock;
    // A rollback of the open block failed: its outermost Finish drops it.
    bool FNewBlockSpoiled = false;
    int FStartLevel = 0;
    std::vector<std::size_t> FStartStack;
    bool FEnabled = true;
    bool FGroupActions = false;
    std::uint8_t FState = 0; // 0 idle, 1 undoing, 2 redoing
    int FLockCount = 0;
    std::string FMark;
    std::uint64_t FMarkTimeOut = 0;
    std::int64_t FMemoryLimit = DefaultUndoMemoryLimit;
    std::int64_t FMemoryUsage = 0;
    std::int64_t FMappingCount = 0;
    TUndoTickSource FTickSource;
    TTwinSlot FCom;
};

/// Locks the recording of a manager for a scope: changes made meanwhile are
/// not undoable. The manager may be nullptr.
class TUndoLockScope {
public:
    explicit TUndoLockScope(TUndoManager* Manager) : FManager(Manager)
    {
        if (FManager)
            FManager->Lock();
    }
    ~TUndoLockScope()
    {
        if (FManager)
            FManager->Unlock();
    }
    TUndoLockScope(const TUndoLockScope&) = delete;
    TUndoLockScope& operator=(const TUndoLockScope&) = delete;

private:
    TUndoManager* FManager;
};

} // namespace ovl

#include "figures/UndoListRecorders.h"
