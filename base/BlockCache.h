#pragma once
// Blocks of 8 KB that the heaps and pools of a thread let go, kept for the
// next one of the same thread.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovl {

/// Per-thread cache of blocks of BlockSize bytes. A structure built and
/// dropped again and again (a pack filled and freed in a loop) would
/// otherwise hand its blocks back to the allocator, which returns them to the
/// system, and pay a page fault for every 4 KB it fills again. Two kinds are
/// kept apart: plain blocks from new[], and blocks aligned to BlockSize, whose
/// owner finds a block's start from any address inside it. Holds at most 8 MB
/// per thread; emptied when the thread ends. Needs no lock.
class TBlockCache {
public:
    /// Byte size of the blocks the cache keeps.
    static constexpr std::int32_t BlockSize = 8192;

    /// A block of BlockSize bytes (contents undefined): a kept one, or a
    /// fresh one from the allocator.
    static std::unique_ptr<std::byte[]> Take();
    /// Keeps Block (of BlockSize bytes, from Take() or new[]) for a later
    /// Take(), or frees it when the cache is full or its thread is ending.
    static void Give(std::unique_ptr<std::byte[]> Block);

    /// A block of BlockSize bytes aligned to BlockSize (contents undefined);
    /// raises std::bad_alloc. The caller gives it back with GiveAligned or
    /// frees it with FreeAligned.
    static void* TakeAligned();
    /// Keeps Block (from TakeAligned) for a later TakeAligned(), or frees it.
    static void GiveAligned(void* Block) noexcept;
    /// Frees Block (from TakeAligned) at once; nullptr does nothing.
    static void FreeAligned(void* Block) noexcept;
};

} // namespace ovl
