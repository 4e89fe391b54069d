#include "base/storage/BlockCache.h"

#include <cstring>

namespace ovl {

namespace {

constexpr int CacheLimit = 1024;

// Plain thread-locals, so that they stay readable after the closer below has
// run (a heap destroyed late in a thread's end then frees its blocks itself).
// The kept blocks are linked through their first bytes.
thread_local std::byte* CacheHead = nullptr;
thread_local int CacheCount = 0;
thread_local bool CacheClosed = false;

struct TCacheCloser {
    ~TCacheCloser()
    {
        CacheClosed = true;
        while (CacheHead) {
            std::byte* Next;
            std::memcpy(&Next, CacheHead, sizeof(Next));
            TAlignedBlockDelete{static_cast<std::size_t>(TBlockCache::BlockSize)}(CacheHead);
            CacheHead = Next;
        }
        CacheCount = 0;
    }
};
thread_local TCacheCloser CacheCloser;

} // namespace

TAlignedBlock TBlockCache::Take()
{
    std::byte* Block = CacheHead;
    if (!Block)
        return AllocateAlignedBlock(static_cast<std::size_t>(BlockSize),
                                    static_cast<std::size_t>(BlockSize));
    std::memcpy(&CacheHead, Block, sizeof(CacheHead));
    --CacheCount;
    return TAlignedBlock(Block, TAlignedBlockDelete{static_cast<std::size_t>(BlockSize)});
}

void TBlockCache::Give(TAlignedBlock Block)
{
    if (!Block || Block.get_deleter().Alignment != static_cast<std::size_t>(BlockSize) ||
        CacheClosed || CacheCount >= CacheLimit)
        return;
    (void)&CacheCloser; // makes sure the cache is emptied when the thread ends
    std::byte* Memory = Block.release();
    std::memcpy(Memory, &CacheHead, sizeof(CacheHead));
    CacheHead = Memory;
    ++CacheCount;
}

} // namespace ovl
