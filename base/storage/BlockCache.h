#pragma once
// Blocks of 8 KB that the heaps and pools of a thread let go, kept for the
// next one of the same thread.

#include "base/storage/BlockFrame.h"

#include <cstdint>

namespace ovl {

/// Per-thread cache of blocks of BlockSize bytes. A structure built and
/// dropped again and again (a pack filled and freed in a loop) would
/// otherwise hand its blocks back to the allocator, which returns them to the
/// system, and pay a page fault for every 4 KB it fills again. Holds at most
/// 8 MB per thread; emptied when the thread ends. Needs no lock.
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
