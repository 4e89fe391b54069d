#include "base/BlockCache.h"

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
            delete[] CacheHead;
            CacheHead = Next;
        }
        CacheCount = 0;
    }
};
thread_local TCacheCloser CacheCloser;

} // namespace

std::unique_ptr<std::byte[]> TBlockCache::Take()
{
    std::byte* Block = CacheHead;
    if (!Block)
        return std::make_unique_for_overwrite<std::byte[]>(BlockSize);
    std::memcpy(&CacheHead, Block, sizeof(CacheHead));
    --CacheCount;
    return std::unique_ptr<std::byte[]>(Block);
}

void TBlockCache::Give(std::unique_ptr<std::byte[]> Block)
{
    if (!Block || CacheClosed || CacheCount >= CacheLimit)
        return;
    (void)&CacheCloser; // makes sure the cache is emptied when the thread ends
    std::byte* Memory = Block.release();
    std::memcpy(Memory, &CacheHead, sizeof(CacheHead));
    CacheHead = Memory;
    ++CacheCount;
}

} // namespace ovl
