/*
 * Nests the updates of a component through a count in the low 16 bits of FUpdateFlags, so that the
 * outermost BeginUpdate and EndUpdate pair alone opens and finishes an undo step and reports the
 * changes. The top two bits choose how that step finishes. Calls must balance: an EndUpdate at
 * count 0 throws.
 */
#include "model/UpdatableComponent.h"

#include "model/UndoManager.h"

#include <exception>

namespace ovl {

TCustomUpdatableComponent::~TCustomUpdatableComponent() = default;

void TCustomUpdatableComponent::SetUpdateCount(int Value)
{
    FUpdateFlags = (FUpdateFlags & ~0xFFFFu) | (static_cast<std::uint32_t>(Value) & 0xFFFF);
}

void TCustomUpdatableComponent::BeginUpdate(const std::string& UndoCaption)
{
    const int Count = GetUpdateCount();
    if (Count == 0xFFFF)
        throw EUndoException(STooManyBeginUpdate);
    if (Count == 0) {
        // Clears a rollback or abort left by the previous update, which would otherwise decide how
        // this one finishes.
        FUpdateFlags &= ~0xC0000000u;
        ResetChanges();
        if (TUndoManager* Manager = GetUndoManager())
            Manager->Start(UndoCaption, [this] { RestoreEndUpdate(); });
    }
    // Raised last, so a throw from ResetChanges or Start leaves the count at 0.
    SetUpdateCount(Count + 1);
}

void TCustomUpdatableComponent::EndUpdate()
{
    const int Count = GetUpdateCount();
    if (Count == 0)
        throw EUndoException(SEndUpdateWithoutBeginUpdate);
    SetUpdateCount(Count - 1);
    if (Count > 1)
        return;
    // As for the objects: a rollback wins over an abort.
    const TUndoFinishMode Mode = (FUpdateFlags & 0x40000000u)   ? ufmRollback
                                 : (FUpdateFlags & 0x80000000u) ? ufmAbort
                                                                : ufmCommit;
    // Holds a failure of Finish until EndChanges and NotifyChanges have run.
    std::exception_ptr Failure;
    if (TUndoManager* Manager = GetUndoManager()) {
        try {
            Manager->Finish(Mode, [this] { RestoreBeginUpdate(); });
        } catch (...) {
            Failure = std::current_exception();
        }
    }
    EndChanges();
    NotifyChanges();
    if (Failure)
        std::rethrow_exception(Failure);
}

void TCustomUpdatableComponent::NotifyChanges()
{
    if (!FDestroying)
        Changed();
}

} // namespace ovl
