#pragma once
// Memory for the large temporary tables of one call (an overlay's
// arrangement, a buffer's outline), carved from one block that the thread
// keeps for its next call.
//
// Serves the buffer and union rows of PolygonOverlayBench (ring regions and
// buffers of 10^5 points and more): a dozen tables of a few MB each went back
// to the kernel after every call and came again as fresh pages, one fault
// per 4 KB, which cost a large arrangement more than all its arithmetic.
// A/B against std::pmr::monotonic_buffer_resource of the same initial size
// (medians of five alternated processes on one core): PolygonBuffer/ovl's
// ratio to GEOS 1.13 against 1.17 at 10^5 points, 0.85 against 0.87 at
// 10^4; the ragged and holed buffers alike. The kept block takes part from
// 32 MB on, beyond these rows. Cost: one kept block of 32 to 128 MB per
// thread that ran a large call (memory and address space), freed when the
// thread ends; no lock.

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace ovl {

/// Memory for the tables of one call: carved one after another from a block
/// of a size given up front, and from the general allocator table by table
/// once the block is used up. Unlike std::pmr::monotonic_buffer_resource,
/// a table beyond the block goes back to the general allocator when it is
/// freed (a vector that outgrows the block does not leave every size it
/// passed through behind), and no chunk larger than asked is taken: the
/// block is sized for the call, so what spills is little. Tables carved
/// from the block stay there until the arena goes; a block of 32 MB or more
/// is then kept for the thread's next arena (TKeptBlocks, one block per
/// thread), so arenas that follow one another in a call, and calls that
/// follow one another, find its pages there. Smaller blocks are left to the
/// general allocator: freeing one raises its mmap threshold, so the next
/// comes from its heap, with the call's other large tables. Not for use by
/// two threads.
class TScratchArena final : public std::pmr::memory_resource {
public:
    /// Blocks of at least this many bytes are kept for the thread's next arena.
    static constexpr std::size_t KeptBlockMin = std::size_t(32) << 20;
    /// The largest block kept, bytes.
    static constexpr std::size_t KeptBlockLimit = std::size_t(128) << 20;

    /// An arena with a block of at least Size bytes, which it owns until it
    /// goes.
    explicit TScratchArena(std::size_t Size);
    ~TScratchArena() override;
    TScratchArena(const TScratchArena&) = delete;
    TScratchArena& operator=(const TScratchArena&) = delete;

private:
    void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
    void do_deallocate(void* P, std::size_t Bytes, std::size_t Alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override;

    std::size_t FSize = 0;
    std::unique_ptr<std::byte[]> FBlock;
    std::size_t FUsed = 0;
};

} // namespace ovl
