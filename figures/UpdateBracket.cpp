/*
 * Keeps the nesting count and lets only the outermost pair of calls reach the undo manager. Undo
 * goes through a step backwards, so the opening call hands over the method that ends an update and
 * the closing call the one that begins it.
 */
#include "figures/UpdateBracket.h"

#include "figures/UndoManager.h"
#include "figures/UpdatableObject.h"

#include <exception>

namespace ovl {

void BeginUpdateLevel(const TUndoManagerOf& UndoManager, std::uint32_t& Flags,
                      const TUndoCaption& Caption, const std::function<void()>& StartChanges,
                      TUndoMethod RestoreEnd)
{
    const int Count = UpdateCountOf(Flags);
    if (Count == MaxUpdateCount)
        throw EUndoException(STooManyBeginUpdate);
    if (Count == 0) {
        Flags &= ~(RollbackBit | AbortBit);
        StartChanges();
        if (TUndoManager* Manager = UndoManager())
            Manager->Start(Caption, std::move(RestoreEnd));
    }
    // Raised last, so an exception from StartChanges or Start leaves no level open.
    SetUpdateCountOf(Flags, Count + 1);
}

void EndUpdateLevel(const TUndoManagerOf& UndoManager, std::uint32_t& Flags,
                    TUndoMethod RestoreBegin, const std::function<void()>& Report)
{
    const int Count = UpdateCountOf(Flags);
    if (Count == 0)
        throw EUndoException(SEndUpdateWithoutBeginUpdate);
    // Lowered before Finish and Report, so both already see the level as closed: 2 becomes 1 and
    // returns, 1 becomes 0 and goes on.
    SetUpdateCountOf(Flags, Count - 1);
    if (Count > 1)
        return;
    std::exception_ptr Failure;
    if (TUndoManager* Manager = UndoManager()) {
        try {
            Manager->Finish(UpdateFinishModeOf(Flags), std::move(RestoreBegin));
        } catch (...) {
            Failure = std::current_exception();
        }
    }
    Report();
    if (Failure)
        std::rethrow_exception(Failure);
}

} // namespace ovl
