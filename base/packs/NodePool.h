#pragma once
// Storage for the nodes of one linked structure: pieces of one size, reused
// when freed, their blocks given back when every piece in them is free.
//
// Serves the pack rows of PackBench (PackInsert, PackDelete and PackChurn
// against std::multiset and the policy tree): nodes from aligned blocks with
// no header each, found back from a piece's address. A/B against
// std::pmr::unsynchronized_pool_resource (medians of three alternated
// processes on one core): PackInsert/ovl 1.23x at 10^4 and 1.40x at 10^5
// (its ratio to std::multiset 0.85 against 1.04, 0.47 against 0.68),
// PackDelete/ovl 1.33x and 1.30x, PackChurn/ovl ratio to std::multiset 0.82
// against 1.13. Cost: the blocks held plus one spare (8 KB each below 1 MB,
// then 2 MB mappings, address space as much as memory); small blocks go to
// the thread's TBlockCache. No threads, no lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovl {

/// Hands out zero-filled pieces of one size carved from blocks of its own.
/// A freed piece is handed out again before fresh memory is cut; a block
/// whose pieces are all free goes back to the allocator (one empty block is
/// kept, so that a structure that shrinks and grows across a block's edge
/// does not allocate every time), so memory follows the pieces alive. Blocks
/// hold 8 KB until the pool reaches 1 MB, then 2 MB mapped fresh for huge pages: a walk
/// through a large structure then seldom misses the address translation
/// cache. Every block is aligned to its size, and the pieces of a large one
/// are laid out in frames of a small block's size, each starting with a head
/// that names the block (TBlockFrame): a freed piece finds its block by its
/// address alone. Blocks of 8 KB that go with Clear() or the pool's end are
/// kept in the thread's TBlockCache. A piece's address stays valid until it is
/// freed. Not thread-safe.
class TNodePool {
public:
    /// Every piece starts at a multiple of this many bytes, unless a smaller
    /// alignment was set with the piece size.
    static constexpr std::int32_t PieceAlignment = alignof(std::max_align_t);

    /// Empty pool whose pieces have PieceSize bytes (see SetPieceSize).
    explicit TNodePool(std::int32_t PieceSize = 0);
    ~TNodePool();
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;

    /// Byte size of a piece: what was set, rounded up to the alignment it was
    /// set with; 0 until set.
    std::int32_t PieceSize() const { return FPieceSize; }
    /// Sets the size of pieces (at least 8 bytes, at most 16 MB) and the
    /// multiple of bytes every piece starts at: a power of two from
    /// alignof(void*) to PieceAlignment, else std::invalid_argument. Only
    /// while the pool holds no blocks, raises std::logic_error otherwise.
    void SetPieceSize(std::int32_t Value, std::int32_t Alignment = PieceAlignment);

    /// A zero-filled piece. Raises std::bad_alloc when memory is exhausted
    /// and std::logic_error when no piece size is set.
    void* Allocate();
    /// Takes back a piece that Allocate() handed out and that was not freed
    /// since (anything else is undefined); nullptr does nothing. Only the
    /// first 8 bytes of the piece are written, until its block goes.
    void Free(void* P);
    /// Gives back every block; every piece becomes invalid.
    void Clear();

    /// Whether P is where a piece starts in a block the pool holds (a piece
    /// handed out, or freed and not yet given back with its block). Reads no
    /// memory at P, nor in a block the pool does not hold, so it is safe for
    /// pointers that may have gone stale.
    bool IsPiece(const void* P) const;

    /// Pieces handed out and not freed.
    std::int64_t LiveCount() const { return FLiveCount; }
    /// Bytes of the blocks held, the kept empty block included.
    std::int64_t AllocatedMemory() const { return FAllocated; }
    /// Blocks in use (the kept empty block excluded).
    int BlockCount() const { return static_cast<int>(FBlocks.size()); }

private:
    struct TBlock;

    /// The block holding P, a piece handed out and not freed.
    TBlock* PieceBlock(const void* P) const;
    /// The block the pool holds that P lies in, or nullptr; reads no memory
    /// outside the blocks held.
    TBlock* FindBlock(const void* P) const;
    /// The block fresh pieces are cut from once the frame being cut is
    /// used up: the next frame of the same block, else a new block.
    TBlock* FreshRoom();
    TBlock* NewBlock();
    /// Lists Block among those with freed pieces.
    void List(TBlock* Block);
    void Retire(TBlock* Block);
    void Unlist(TBlock* Block);
    /// Frees Block; with Keep, a small one goes to the thread's block cache.
    void Release(TBlock* Block, bool Keep);

    std::int32_t FPieceSize = 0;
    // Block sizes for this piece size, powers of two: while the pool holds
    // less than 1 MB, and from then on. A small block is one frame.
    std::int64_t FSmallBlockSize = 0;
    std::int64_t FLargeBlockSize = 0;
    std::int64_t FLiveCount = 0;
    std::int64_t FAllocated = 0;
    // The blocks held, in the order of their addresses: IsPiece looks a
    // pointer up here before it reads a block.
    std::vector<TBlock*> FBlocks;
    // Blocks with freed pieces; the last one serves first.
    std::vector<TBlock*> FPartial;
    // The block fresh pieces are cut from, and the offset in it where the
    // frame being cut ends.
    TBlock* FFresh = nullptr;
    std::int64_t FFreshLimit = 0;
    TBlock* FSpare = nullptr;
};

} // namespace ovl
