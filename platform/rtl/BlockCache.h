#pragma once
// Blocks of 8 KB that the heaps and pools of a thread let go, kept for the
// next one of the same thread.
//
// Serves the pack rows of PackBench (a pack filled and freed in a loop) and
// the R-tree rows of RTreeBench: without it each round's blocks went back to
// the allocator and came again as fresh pages. Cost: at most 1024 blocks
// (8 MB of memory and address space) per thread, freed when the thread ends;
// no lock.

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
