#pragma once
// One undo item and one undo step (a block of items).

#include "figures/UndoTypes.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ovl {

/// One recorded change: the old value in Buffer and what restoring it calls.
struct TUndoItem {
    /// Kind of the item; system kinds (1 to 3) do not count as content.
    TUndoDataType DataType = udtMethod;
    /// Value handed back to an automation handler (kept next to DataType so
    /// that both share one word).
    std::int32_t Cookie = 0;
    /// The recorded data (layout per kind; see the recorders).
    TBytes Buffer;
    /// Restores the item: decodes Buffer and calls the setter. Set for every
    /// recorded item.
    std::function<void(TUndoItem& Item)> UndoMethod;
    /// Releases what the item owns when it is dropped unrestored; cleared
    /// once a restore has handed the data over.
    std::function<void(TUndoItem& Item)> FreeMethod;
};

/// Drops Item unrestored: runs its free method (failures are logged, never
/// raised) and releases its buffer and methods.
void DropUndoItem(TUndoItem& Item) noexcept;

/// One user-visible step: a named run of items, undone newest first.
/// Dropping the block drops its items, newest first.
class TUndoBlock {
public:
    explicit TUndoBlock(TUndoCaption Caption);
    ~TUndoBlock();
    TUndoBlock(const TUndoBlock&) = delete;
    TUndoBlock& operator=(const TUndoBlock&) = delete;

    /// The block itself.
    TUndoBlock* it() { return this; }
    /// The step's caption as shown now.
    std::string GetCaption() const { return FCaption.Text(); }
    /// The caption as given (text or resource).
    const TUndoCaption& Caption() const { return FCaption; }

    /// Items in recording order.
    std::vector<TUndoItem>& Items() { return FItems; }
    const std::vector<TUndoItem>& Items() const { return FItems; }
    /// Drops the items from the last down to Index (Index itself included).
    void DropItemsFrom(std::size_t Index) noexcept;

    /// View state saved when the block was made; empty when none.
    const TBytes& StoredViewInfo() const { return FStoredViewInfo; }
    void SetStoredViewInfo(TBytes Info) { FStoredViewInfo = std::move(Info); }
    /// Memory estimate in bytes, set when the block is committed to the undo
    /// stack (the manager keeps the sum of its blocks' estimates).
    std::int64_t MemoryUsage() const { return FMemoryUsage; }
    void SetMemoryUsage(std::int64_t Bytes) { FMemoryUsage = Bytes; }

    /// The memory estimate of the block as it stands (see TUndoManager).
    std::int64_t ComputeMemoryUsage() const;
    /// Memory mappings of the process that the block's objects hold, set
    /// with the memory estimate.
    std::int64_t MappingCount() const { return FMappingCount; }
    void SetMappingCount(std::int64_t Count) { FMappingCount = Count; }
    /// The mappings the block's objects hold as they stand
    /// (IUndoMappingUsage).
    std::int64_t ComputeMappingCount() const;

private:
    TBytes FStoredViewInfo;
    std::int64_t FMemoryUsage = 0;
    std::int64_t FMappingCount = 0;
    TUndoCaption FCaption;
    std::vector<TUndoItem> FItems;
};

} // namespace ovl
