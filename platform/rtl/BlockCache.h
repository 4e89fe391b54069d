#pragma once
// Blocks of 8 KB that the heaps and pools of a thread let go, kept for the
// next one of the same thread.
//
// Serves the pack rows of PackBench (a pack filled and freed in a loop):
// without it each round's blocks went back to the allocator and came again
// as fresh pages. A/B against a plain aligned operator new and delete per
// block (medians of three alternated processes on one core): PackInsert/ovl
// 1.33x at 10^4, 1.15x at 10^5, 1.11x at 10^6 (its ratio to std::multiset
// 0.85 against 1.08, 0.44 against 0.50, 0.41 against 0.42), PackDelete/ovl
// 1.06x to 1.14x; RTreeInsert/ovl (the trees' local heaps) shows no
// difference beyond the noise (ratio to Boost's 1.67 against 1.66 at 10^5).
// Cost: at most 1024 blocks (8 MB of memory and address space) per thread,
// freed when the thread ends; no lock.

#include "platform/rtl/BlockFrame.h"

#include <cstdint>

namespace ovl {

/// Per-thread cache of blocks of BlockSize bytes aligned to BlockSize, over
/// TKeptBlocks. A structure built and dropped again and again (a pack filled
/// and freed in a loop) would otherwise hand its blocks back to the
/// allocator and pay a page fault for every 4 KB it fills again.
class TBlockCache {
public:
    /// Byte size of the blocks the cache keeps.
    static constexpr std::int32_t BlockSize = 8192;

    /// A block of BlockSize bytes aligned to BlockSize (contents undefined):
    /// a kept one, or a fresh one from the allocator.
    static TAlignedBlock Take();
    /// Keeps Block (of BlockSize bytes, from Take()) for a later Take(), or
    /// frees it when the cache is full, its thread is ending, or it is not
    /// aligned to BlockSize.
    static void Give(TAlignedBlock Block);
};

} // namespace ovl
