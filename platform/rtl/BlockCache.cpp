/*
 * Turns blocks into bare pointers for the thread's store on Give and wraps them in owning pointers
 * again on Take.
 */
#include "platform/rtl/BlockCache.h"

#include "platform/rtl/KeptBlocks.h"

namespace ovl {

namespace {

constexpr auto CacheBlockSize = static_cast<std::size_t>(TBlockCache::BlockSize);

/// The kind of blocks the cache keeps.
struct TCachedBlock {
    static constexpr TKeptBlockLimits Limits{CacheBlockSize, CacheBlockSize, 1024};
    static void Free(std::byte* Block, std::size_t) noexcept
    {
        TAlignedBlockDelete{CacheBlockSize}(Block);
    }
};

using TCache = TKeptBlocks<TCachedBlock>;

} // namespace

TAlignedBlock TBlockCache::Take()
{
    std::size_t Got = 0;
    if (std::byte* Block = TCache::Take(CacheBlockSize, Got))
        return TAlignedBlock(Block, TAlignedBlockDelete{CacheBlockSize});
    return AllocateAlignedBlock(CacheBlockSize, CacheBlockSize);
}

void TBlockCache::Give(TAlignedBlock Block)
{
    // A kept block loses its deleter and gets one of alignment 8192 later, so a block made with
    // another is freed here by its own.
    if (!Block || Block.get_deleter().Alignment != CacheBlockSize)
        return;
    // Ownership is let go only once the store has accepted the block; otherwise Block frees it on
    // return.
    if (TCache::Give(Block.get(), CacheBlockSize))
        static_cast<void>(Block.release());
}

} // namespace ovl
