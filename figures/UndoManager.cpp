/*
 * Collects undo items into blocks and moves the blocks between an undo and a redo stack. Recording
 * goes through AddUndoItem, which puts the item into FNewBlock; the outermost Finish hands that
 * block to PushCommitted. Undo and Redo set FState and run the items of the newest block from last
 * to first between a Start and a Finish, so what the setters record meanwhile becomes a block of
 * the opposite stack. FState thus decides which stack receives a block and whether trimming may
 * run. Every Start needs its Finish, also while recording is off. FMemoryUsage and FMappingCount
 * cover the undo stack alone.
 */
#include "figures/UndoManager.h"

#include "base/DebugError.h"
#include "figures/UndoBlock.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/DeveloperMode.h"
#include "platform/rtl/StringList.h"

#include <chrono>

namespace ovl {

namespace {

// Milliseconds of the steady clock, so a change of the system time neither shortens nor prolongs a
// mark. Only differences between two results mean anything.
std::uint64_t SteadyTicks()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LogCause(const char* Prefix)
{
    // The bare throw rethrows the exception being handled to learn its type. Call this only from
    // inside a catch block; elsewhere the throw ends in std::terminate.
    try {
        throw;
    } catch (const std::exception& E) {
        DebugError(std::string(Prefix) + E.what(), false);
    } catch (...) {
        DebugError(std::string(Prefix) + "unknown failure", false);
    }
}

} // namespace

TUndoManager::TUndoManager() : FTickSource(SteadyTicks) {}

TUndoManager::~TUndoManager()
{
    // Emptied by hand because the members would otherwise go in reverse order of declaration, the
    // redo stack before the undo stack.
    FNewBlock.reset();
    FStartStack.clear();
    FUndoBlocks.clear();
    FRedoBlocks.clear();
}

void TUndoManager::ClearStacks() noexcept
{
    // Newest first, as the items were recorded.
    while (!FRedoBlocks.empty())
        FRedoBlocks.pop_back();
    while (!FUndoBlocks.empty())
        FUndoBlocks.pop_back();
    // Zero is right even with a level open: the open block is not part of the totals until
    // PushCommitted adds it.
    FMemoryUsage = 0;
    FMappingCount = 0;
}

void TUndoManager::Clear()
{
    ClearStacks();
}

// -- Levels -------------------------------------------------------------------

void TUndoManager::Start(const TUndoCaption& Caption, TUndoMethod AfterUndo)
{
    DoStart(false, Caption, std::move(AfterUndo));
}

void TUndoManager::Append(const TUndoCaption& Caption, TUndoMethod AfterUndo)
{
    DoStart(true, Caption, std::move(AfterUndo));
}

void TUndoManager::Finish(TUndoFinishMode Mode, TUndoMethod BeforeUndo)
{
    DoFinish(Mode, std::move(BeforeUndo));
}

std::unique_ptr<TUndoBlock> TUndoManager::MakeBlock(const TUndoCaption& Caption)
{
    // The view is saved when the block is made, before the step's changes, so undoing can lead
    // back to the view in which the step began.
    auto Block = std::make_unique<TUndoBlock>(Caption);
    if (FViewManager) {
        try {
            TBytesStream Stream;
            FViewManager->SaveViewState(Stream);
            Block->SetStoredViewInfo(Stream.TakeBytes());
        } catch (...) {
            // The step still undoes; only the view stays where it is then.
            Block->SetStoredViewInfo({});
        }
    }
    return Block;
}

void TUndoManager::DoStart(bool Append, const TUndoCaption& Caption, TUndoMethod AfterUndo)
{
    if (FStartLevel == 0) {
        FNewBlock.reset();
        FNewBlockSpoiled = false;
        if (Append && GetEnabled()) {
            // While undoing, new blocks go to the redo stack, so the newest block to reopen is
            // there as well.
            TBlockStack& Stack = FState == 1 ? FRedoBlocks : FUndoBlocks;
            if (!Stack.empty()) {
                FNewBlock = std::move(Stack.back());
                Stack.pop_back();
                // The reopened block leaves the totals here because PushCommitted adds it again in
                // full. Redo blocks were never counted, so nothing is taken off for them.
                if (&Stack == &FUndoBlocks) {
                    FMemoryUsage -= FNewBlock->MemoryUsage();
                    FMappingCount -= FNewBlock->MappingCount();
                }
            }
        }
        // Checked before the level is counted: a Start that throws here must not be followed by a
        // Finish. Nested levels may go unnamed.
        if (!Append && GetEnabled() && Caption.IsEmpty() && IsDeveloperMode())
            throw EUndoException(SUndoBlockUnnamed);
        // A block is needed even when recording is off or Append found an empty stack, since the
        // item count below is read from it and DoFinish refuses to work without it.
        if (!FNewBlock)
            FNewBlock = MakeBlock(Caption);
    }
    ++FStartLevel;
    // Remembers where the level's items begin. If the block holds 3 items now, the matching Finish
    // treats index 3 and up as its own. The count is taken before AfterUndo is added, so that item
    // belongs to the level and is dropped with it.
    FStartStack.push_back(FNewBlock->Items().size());
    if (AfterUndo)
        AddUndoItem(udtSystem, {}, Caption,
                    [Method = std::move(AfterUndo)](TUndoItem&) { Method(); });
}

void TUndoManager::DoFinish(TUndoFinishMode Mode, TUndoMethod BeforeUndo)
{
    if (FStartLevel == 0 || !FNewBlock)
        throw EUndoException(SUndoFinishWithoutStart);
    const std::size_t First = FStartStack.back();
    FStartStack.pop_back();
    std::vector<TUndoItem>& Items = FNewBlock->Items();

    if (Mode == ufmCommit || Mode == ufmRollback) {
        bool HasContent = false;
        for (std::size_t I = First; I < Items.size() && !HasContent; ++I)
            HasContent = IsUndoContent(Items[I].DataType);
        // System items alone do not count as content, so a level that recorded only its AfterUndo
        // is aborted. The exception is an outermost level on a reopened block: with First at 3 and
        // nothing new, a commit stays a commit, and the 3 older items return to their stack.
        if (HasContent) {
            if (BeforeUndo)
                AddUndoItem(udtSystem, {}, TUndoCaption(),
                            [Method = std::move(BeforeUndo)](TUndoItem&) { Method(); });
        } else if (First == 0 || FStartLevel > 1) {
            Mode = ufmAbort;
        }
    }

    bool RollbackFailed = false;
    if (Mode == ufmRollback) {
        // The lock keeps setters from recording while the loop runs. A new item would land in the
        // very vector being walked, and its growth could leave Item dangling.
        Lock();
        // Every item gets its chance even after a failure, so that as much as
        // possible is put back before the failure is reported.
        for (std::size_t I = Items.size(); I > First; --I) {
            try {
                TUndoItem& Item = Items[I - 1];
                if (Item.UndoMethod)
                    Item.UndoMethod(Item);
            } catch (...) {
                LogCause("rollback: ");
                RollbackFailed = true;
            }
        }
        --FLockCount;
    }
    if (Mode != ufmCommit)
        FNewBlock->DropItemsFrom(First);
    if (RollbackFailed) {
        // The model is only partly put back: older steps no longer fit it.
        ClearStacks();
        FNewBlockSpoiled = true;
    }

    --FStartLevel;
    if (FStartLevel == 0) {
        // Taken out of FNewBlock first, so the manager is already without an open block when the
        // push runs. A block that is not pushed dies with its items at the end of this scope.
        std::unique_ptr<TUndoBlock> Block = std::move(FNewBlock);
        const bool Spoiled = FNewBlockSpoiled;
        FNewBlockSpoiled = false;
        if (Mode == ufmCommit && FLockCount == 0 && !Spoiled)
            PushCommitted(std::move(Block));
    }
    // Raised last, when the level is already closed; the caller must not call Finish for it again.
    if (RollbackFailed)
        throw EUndoException(SUndoFailed);
}

void TUndoManager::PushCommitted(std::unique_ptr<TUndoBlock> Block)
{
    // Redo blocks are not weighed. They get their estimate when a redo records their opposite onto
    // the undo stack.
    if (FState == 1) {
        FRedoBlocks.push_back(std::move(Block));
        return;
    }
    // A step's own stream (RememberBlob) is written after the step was
    // recorded, maybe after it was committed: the step before is weighed
    // again once it is surely complete.
    if (!FUndoBlocks.empty()) {
        TUndoBlock& Last = *FUndoBlocks.back();
        // The old estimate goes out before the new one comes in. A step weighed at 100 that has
        // since grown to 5000 raises the total by 4900.
        FMemoryUsage -= Last.MemoryUsage();
        Last.SetMemoryUsage(Last.ComputeMemoryUsage());
        FMemoryUsage += Last.MemoryUsage();
    }
    Block->SetMemoryUsage(Block->ComputeMemoryUsage());
    Block->SetMappingCount(Block->ComputeMappingCount());
    FMemoryUsage += Block->MemoryUsage();
    FMappingCount += Block->MappingCount();
    FUndoBlocks.push_back(std::move(Block));
    // A fresh change makes the redo steps obsolete. During a redo they must stay, as the remaining
    // ones are still to be replayed.
    if (FState == 0) {
        while (!FRedoBlocks.empty())
            FRedoBlocks.pop_back();
        Trim();
    }
}

bool TUndoManager::AddUndoItem(TUndoDataType Kind, TBytes Buffer, const TUndoCaption& Caption,
                               std::function<void(TUndoItem&)> UndoMethod,
                               std::function<void(TUndoItem&)> FreeMethod, std::int32_t Cookie)
{
    if (!GetEnabled())
        return false;
    if (!UndoMethod)
        throw EUndoException(SUndoNoMethod);

    // Caption matters only in this case; inside an open level the item joins the current block and
    // its caption is ignored.
    const bool OwnBlock = FStartLevel == 0;
    if (OwnBlock)
        Start(Caption);
    try {
        TUndoItem Item;
        Item.DataType = Kind;
        Item.Cookie = Cookie;
        Item.Buffer = std::move(Buffer);
        Item.UndoMethod = std::move(UndoMethod);
        Item.FreeMethod = std::move(FreeMethod);
        FNewBlock->Items().push_back(std::move(Item));
    } catch (...) {
        // The item did not get in, so this commit finds no content and discards the block; it only
        // balances the Start above.
        if (OwnBlock)
            Finish(ufmCommit);
        throw;
    }
    if (OwnBlock)
        Finish(ufmCommit);
    return true;
}

bool TUndoManager::RememberComItem(TUndoDataType Kind, TBytes Buffer, std::int32_t Cookie,
                                   TUndoComMethod Restore, TUndoComMethod Release,
                                   const TUndoCaption& UndoCaption)
{
    if (!GetEnabled())
        return false;
    // Checked here because the lambda built below is never empty, so the same check in AddUndoItem
    // would not notice a missing Restore.
    if (!Restore)
        throw EUndoException(SUndoNoMethod);
    std::function<void(TUndoItem&)> Free;
    // An empty Release must leave Free empty: a wrapper around it would throw
    // std::bad_function_call when run.
    if (Release)
        Free = [Method = std::move(Release)](TUndoItem& Item) { Method(Item.Buffer, Item.Cookie); };
    return AddUndoItem(
        Kind, std::move(Buffer), UndoCaption,
        [Method = std::move(Restore)](TUndoItem& Item) {
            Method(Item.Buffer, Item.Cookie);
            // After Restore has returned, the receiver has the data; clearing the method keeps the
            // later drop of the block from calling Release as well.
            Item.FreeMethod = nullptr;
        },
        std::move(Free), Cookie);
}

// -- Undo and redo -----------------------------------------------------------

bool TUndoManager::CanUndo() const
{
    // With a level open, the Start in RestoreStep would only nest, and the opposite items would
    // mix into the unfinished block.
    return !FUndoBlocks.empty() && FStartLevel == 0;
}

bool TUndoManager::CanRedo() const
{
    return !FRedoBlocks.empty() && FStartLevel == 0;
}

void TUndoManager::Undo(int GroupCount)
{
    if (!CanUndo())
        throw EUndoException(SUndoUnavailable);
    FState = 1;
    try {
        // Asking for 10 steps with 3 blocks gives 3. A count below 1 restores nothing and raises
        // nothing.
        RestoreBlocks(std::min<std::int64_t>(GroupCount, GetUndoCount()));
    } catch (...) {
        FState = 0;
        throw;
    }
    FState = 0;
}

void TUndoManager::Redo(int GroupCount)
{
    if (!CanRedo())
        throw EUndoException(SRedoUnavailable);
    FState = 2;
    try {
        RestoreBlocks(std::min<std::int64_t>(GroupCount, GetRedoCount()));
    } catch (...) {
        FState = 0;
        throw;
    }
    FState = 0;
}

void TUndoManager::RestoreBlocks(int Count)
{
    if (Count < 1)
        return;
    FMark.clear();
    const char* Failure = FState == 1 ? SUndoFailed : SRedoFailed;
    int Done = 0;
    try {
        for (int Step = 0; Step < Count; ++Step) {
            // With grouping on, one step may use up several blocks, so the stack can run out
            // before Count is reached. Three blocks named alike and a Count of 2 give one step,
            // then false.
            if (!RestoreStep(Step == Count - 1))
                break;
            ++Done;
        }
    } catch (...) {
        LogCause(FState == 1 ? "undo: " : "redo: ");
        ClearStacks();
        // Earlier steps did change the model, so the listener is still told. Its own exception is
        // only logged, so that the caller gets the restore failure.
        if (Done > 0 && FOnAfterRestore) {
            try {
                FOnAfterRestore(this);
            } catch (...) {
                LogCause("after restore: ");
            }
        }
        throw EUndoException(Failure);
    }
    if (Done > 0 && FOnAfterRestore)
        FOnAfterRestore(this);
}

bool TUndoManager::RestoreStep(bool IsLast)
{
    TBlockStack& Stack = FState == 1 ? FUndoBlocks : FRedoBlocks;
    std::string PreviousCaption;
    bool First = true;
    while (!Stack.empty()) {
        TUndoBlock& Block = *Stack.back();
        const bool OnlyBlock = Stack.size() == 1;
        const std::string Caption = Block.GetCaption();
        // An unnamed block does not end a run: with "", "Move", "Move", "Size" from newest to
        // oldest, a grouped step takes the first three.
        if (!First && !PreviousCaption.empty() && PreviousCaption != Caption)
            break;

        if (IsLast && FViewManager && !Block.StoredViewInfo().empty()) {
            try {
                TBytesStream View(Block.StoredViewInfo());
                FViewManager->RestoreViewState(View);
            } catch (...) {
                // Swallowed: the undo is done; a view that cannot be restored stays where it is.
            }
        }

        const int Level = FStartLevel;
        Start(Block.Caption());
        // Taken keeps the block alive while its items run, although it has left the stack.
        std::unique_ptr<TUndoBlock> Taken = std::move(Stack.back());
        Stack.pop_back();
        if (&Stack == &FUndoBlocks) {
            FMemoryUsage -= Taken->MemoryUsage();
            FMappingCount -= Taken->MappingCount();
        }
        try {
            std::vector<TUndoItem>& Items = Taken->Items();
            for (std::size_t I = Items.size(); I > 0; --I) {
                TUndoItem& Item = Items[I - 1];
                if (Item.UndoMethod)
                    Item.UndoMethod(Item);
            }
        } catch (...) {
            // A setter may have left levels of its own open.
            while (FStartLevel > Level)
                Finish(ufmCommit);
            throw;
        }
        Finish(ufmCommit);

        First = false;
        PreviousCaption = Caption;
        if (OnlyBlock || !FGroupActions)
            break;
    }
    return !First;
}

std::string TUndoManager::GetUndoCaption(int Index) const
{
    if (Index < 0 || Index >= GetUndoCount())
        throw EListError(Format(SListIndexError, Index));
    return FUndoBlocks[Index]->GetCaption();
}

std::string TUndoManager::GetRedoCaption(int Index) const
{
    if (Index < 0 || Index >= GetRedoCount())
        throw EListError(Format(SListIndexError, Index));
    return FRedoBlocks[Index]->GetCaption();
}

// -- Switches and memory -----------------------------------------------------

void TUndoManager::Unlock()
{
    // A negative count would make GetEnabled return false, as it compares with 0, and recording
    // would stop unnoticed.
    if (FLockCount <= 0)
        throw EUndoException(SUndoUnlockWithoutLock);
    --FLockCount;
}

void TUndoManager::SetMemoryLimit(std::int64_t Value)
{
    Value = std::max(Value, MinUndoMemoryLimit);
    if (Value == FMemoryLimit)
        return;
    const bool Lower = Value < FMemoryLimit;
    FMemoryLimit = Value;
    if (Lower)
        Trim();
}

void TUndoManager::Trim()
{
    // Trimming drops redo blocks, which a running redo still needs, so it is left to calls made
    // while idle.
    if (FState != 0)
        return;
    bool FirstPass = true;
    // The newest block stays even if it exceeds a limit by itself. With a limit of 1024 and blocks
    // of 600, 500 and 300, dropping the oldest brings 1400 down to 800 and ends the loop.
    while (FUndoBlocks.size() > 1 &&
           (FMemoryUsage > FMemoryLimit || FMappingCount > UndoMappingLimit)) {
        if (FirstPass) {
            while (!FRedoBlocks.empty())
                FRedoBlocks.pop_back();
            FirstPass = false;
        }
        FMemoryUsage -= FUndoBlocks.front()->MemoryUsage();
        FMappingCount -= FUndoBlocks.front()->MappingCount();
        FUndoBlocks.erase(FUndoBlocks.begin());
    }
}

// -- Marks --------------------------------------------------------------------

std::string TUndoManager::MarkText(const std::string& Name, const void* Obj) const
{
    // The separator keeps name and address apart; without it "A1" with address 2 and "A" with
    // address 12 would give the same text. A null object counts as address 0.
    return Name + '\x01' + std::to_string(reinterpret_cast<std::uintptr_t>(Obj));
}

void TUndoManager::Mark(const std::string& Name, const void* Obj, std::uint32_t LifeTimeMSec)
{
    if (FLockCount > 0)
        return;
    if (Name.empty() && !Obj)
        throw EUndoException(SUndoMarkUnnamed);
    FMark = MarkText(Name, Obj);
    FMarkTimeOut = FTickSource() + LifeTimeMSec;
}

bool TUndoManager::IsMarked(const std::string& Name, const void* Obj) const
{
    // The last tick still counts: a mark set at 1000 for 500 ms holds up to and including 1500.
    return FState == 0 && !FMark.empty() && FTickSource() <= FMarkTimeOut &&
           FMark == MarkText(Name, Obj);
}

} // namespace ovl
