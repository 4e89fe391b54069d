#pragma once
// Block sub-allocator for many small pieces: freed pieces are handed out
// again, and everything goes at once when the heap is cleared.
//
// Serves the RTreeInsert/ovl rows of RTreeBench (the rectangle trees' nodes)
// and the builders' records behind Build/ovl of TrnBuildBench: pieces of a
// few dozen bytes from blocks instead of a heap call and header each, all
// freed at once. A/B against std::pmr::unsynchronized_pool_resource for its
// pieces and free lists (medians of three alternated processes on one core):
// Build/ovl of TrnBuildBench 1.30x at 10^6 points (1448 against 1882 ms),
// 1.23x at 10^5; RTreeInsert/ovl 1.08x at 10^6 and 1.02x at 10^5, within
// the noise of those processes. Cost: blocks of BlockSize() bytes (8 KB by
// default, taken from and given back to the thread's TBlockCache) while the
// heap lives; a block's tail that a piece did not fit in stays unused. No
// threads, no lock.

#include "platform/rtl/BlockFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

/// One block of a TLocalHeap: storage handed out front to back, each piece
/// zero-filled as it goes. Invariant: Used <= Size().
struct TLocalBlock {
    /// Bytes of Memory already handed out.
    std::int32_t Used = 0;
    /// The block's storage.
    TAlignedBlock Memory;
    /// Length of Memory in bytes.
    std::int32_t Size = 0;
};

/// Hands out zero-filled pieces carved one after another from large blocks.
/// A piece given back with FreeMem() is handed out again for a request of the
/// same rounded size, so memory follows the most pieces alive at once; blocks
/// go by Clear() or with the heap. Blocks of 8192 bytes that go are kept (up
/// to 8 MB per thread) for the next heap of the same thread. Not thread-safe;
/// a heap belongs to the object that created it.
class TLocalHeap {
public:
    /// Every piece starts at a multiple of this many bytes, so doubles and
    /// pointers inside pieces are aligned.
    static constexpr std::int32_t PieceAlignment = alignof(std::max_align_t);

    /// Empty heap with blocks of 8192 bytes.
    TLocalHeap();
    ~TLocalHeap();
    TLocalHeap(const TLocalHeap&) = delete;
    TLocalHeap& operator=(const TLocalHeap&) = delete;

    /// A zero-filled piece of MemSize bytes, valid until Clear() or the
    /// heap's end; nullptr when MemSize <= 0. Raises std::bad_alloc when
    /// memory is exhausted (the heap keeps what it had).
    void* GetMem(std::int32_t MemSize);

    /// Gives back a piece that GetMem(MemSize) handed out on this heap (the same
    /// MemSize), to be handed out again. nullptr does nothing.
    void FreeMem(void* P, std::int32_t MemSize);

    /// As GetMem(MemSize) on Heap; with a null Heap, a zero-filled piece from
    /// the general allocator that outlives every heap and that the caller
    /// releases with std::free.
    static void* GetMem(TLocalHeap* Heap, std::int32_t MemSize);

    /// GetMem that stores the piece in P.
    template <class T> void GetMem_(T*& P, std::int32_t MemSize)
    {
        P = static_cast<T*>(GetMem(MemSize));
    }

    /// Frees every block; every piece handed out becomes invalid.
    void Clear();
    /// Exchanges the blocks, the pieces given back and the block size of
    /// this heap and Other.
    void Swap(TLocalHeap& Other) noexcept;

    /// Sum of the sizes of the pieces in use (requested and not freed), bytes.
    std::int64_t UsedMemory() const { return FUsedMemory; }
    /// Bytes of the blocks held, each counted at the BlockSize() it was made
    /// under (an oversized block counts as one normal block).
    std::int64_t AllocatedMemory() const;
    /// Number of blocks held.
    int BlockCount() const { return static_cast<int>(FBlocks.size()); }

    /// Size of a normal block in bytes; a multiple of 32, at least 32.
    std::int32_t BlockSize() const { return FBlockSize; }
    /// Sets the size of blocks created afterwards: below 32 becomes 32, any
    /// other value is rounded up to a multiple of 32.
    void SetBlockSize(std::int32_t Value);

    /// Whether P is where a piece starts, for a heap whose pieces were all
    /// requested with PieceSize bytes. Reads no memory at P, so it is safe
    /// for pointers that may have gone stale.
    bool IsPieceStart(const void* P, std::int32_t PieceSize) const;

private:
    /// Freed pieces of one rounded size, linked through their first bytes.
    struct TFreeList {
        std::int64_t Piece;
        void* Head;
    };

    std::int64_t FUsedMemory = 0;
    /// What AllocatedMemory answers.
    std::int64_t FBlockBytes = 0;
    std::vector<TFreeList> FFree;
    std::vector<std::unique_ptr<TLocalBlock>> FBlocks;
    std::int32_t FBlockSize = 8192;
};

} // namespace ovl
