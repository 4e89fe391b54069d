#pragma once
// Storage for the elements of a built model. A model holds millions of nodes,
// ribs and triangles; taken one by one from the heap, each costs a call and a
// header, and a cleared model frees them one by one again. A pool hands out
// slots of one size from large blocks, takes freed slots back for the next
// element and lets all its blocks go at once.

#include <cstddef>
#include <memory>
#include <vector>

namespace ovl {

/// Slots of one size carved from blocks. Not thread-safe; a pool belongs to
/// the set whose elements live in it.
class TTrnElementPool {
public:
    /// Slots of SlotSize bytes (rounded up to a multiple of the pointer
    /// size, at least one pointer), aligned for any element class.
    explicit TTrnElementPool(std::size_t SlotSize);
    ~TTrnElementPool();
    TTrnElementPool(const TTrnElementPool&) = delete;
    TTrnElementPool& operator=(const TTrnElementPool&) = delete;

    /// Bytes of one slot.
    std::size_t SlotSize() const { return FSlotSize; }
    /// Uninitialised storage for one element: a slot given back before, or
    /// the next one of the last block. Raises std::bad_alloc when memory is
    /// exhausted.
    void* Allocate();
    /// Takes back a slot of this pool whose element was destroyed.
    void Release(void* Slot) noexcept;
    /// Whether P is a slot of one of this pool's blocks.
    bool Owns(const void* P) const;
    /// Makes room for Count more slots in one block, so that a known number
    /// of elements takes no more than it needs.
    void Reserve(std::size_t Count);
    /// Lets every block go; every element in them must have been destroyed.
    /// With KeepSpare the largest block stays as spare storage, which the
    /// next Reserve takes instead of fresh memory when it fits (and is at
    /// most twice the room asked), and lets go otherwise: a reloaded model
    /// then costs no new pages. ReleaseSpare lets it go.
    void Clear(bool KeepSpare = false);
    /// Lets the spare block go, if any.
    void ReleaseSpare() { FSpare = {}; }

private:
    struct TBlock {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size = 0;
    };
    void AddBlock(std::size_t Slots);
    void AddBlock(TBlock Block);

    std::size_t FSlotSize;
    /// Blocks in the order of their addresses, for Owns.
    std::vector<TBlock> FBlocks;
    /// The unused rest of the block made last.
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
    /// Released slots, each holding the next one.
    void* FFree = nullptr;
    /// The block Clear kept; no memory when none.
    TBlock FSpare{};
};

} // namespace ovl
