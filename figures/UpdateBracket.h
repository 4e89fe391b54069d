#pragma once
// The update bracket that updatable objects and document components share:
// the bits of their FUpdateFlags word and the outermost BeginUpdate ...
// EndUpdate pair that opens and closes one level of the undo manager.

#include "figures/UndoTypes.h"

#include <cstdint>
#include <functional>

namespace ovl {

class TUndoManager;

/// Bits of FUpdateFlags: the update nesting count, the notification lock
/// count (objects only), destroying (objects only) and the finish mode the
/// closing outermost EndUpdate is asked for.
inline constexpr std::uint32_t UpdateCountMask = 0x0000FFFFu;
inline constexpr std::uint32_t NotificationLockMask = 0x00FF0000u;
inline constexpr int NotificationLockShift = 16;
inline constexpr std::uint32_t DestroyingBit = 0x20000000u;
inline constexpr std::uint32_t RollbackBit = 0x40000000u;
inline constexpr std::uint32_t AbortBit = 0x80000000u;
/// Most update levels open at once.
inline constexpr int MaxUpdateCount = 0xFFFF;

/// Open update levels in Flags, 0 to MaxUpdateCount.
constexpr int UpdateCountOf(std::uint32_t Flags)
{
    return static_cast<int>(Flags & UpdateCountMask);
}
/// Puts Value (taken modulo 65536) as the update count into Flags.
constexpr void SetUpdateCountOf(std::uint32_t& Flags, int Value)
{
    Flags = (Flags & ~UpdateCountMask) | (static_cast<std::uint32_t>(Value) & UpdateCountMask);
}
/// The finish mode Flags ask for: a rollback puts the old values back and
/// records nothing, so it covers what an abort asks for as well.
constexpr TUndoFinishMode UpdateFinishModeOf(std::uint32_t Flags)
{
    return (Flags & RollbackBit) ? ufmRollback : (Flags & AbortBit) ? ufmAbort : ufmCommit;
}

/// The undo manager of an object, asked for when a level opens or closes;
/// nullptr when nothing is recorded.
using TUndoManagerOf = std::function<TUndoManager*()>;

/// Opens one update level of an object. The outermost one clears the
/// requested finish mode, runs StartChanges, and opens a level of the
/// object's undo manager (UndoManager, when it gives one) named Caption
/// whose undo runs RestoreEnd. EUndoException STooManyBeginUpdate when
/// MaxUpdateCount levels are open; on any failure the count stays.
void BeginUpdateLevel(const TUndoManagerOf& UndoManager, std::uint32_t& Flags,
                      const TUndoCaption& Caption, const std::function<void()>& StartChanges,
                      TUndoMethod RestoreEnd);
/// Closes one update level of an object. The outermost one closes the undo
/// level with the requested finish mode (its undo runs RestoreBegin first),
/// then runs Report; a failure of the undo manager is raised after Report.
/// EUndoException SEndUpdateWithoutBeginUpdate without an open level.
void EndUpdateLevel(const TUndoManagerOf& UndoManager, std::uint32_t& Flags,
                    TUndoMethod RestoreBegin, const std::function<void()>& Report);

} // namespace ovl
