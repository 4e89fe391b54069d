#include "base/BlockCache.h"

#include <cstring>
#include <new>

namespace ovl {

namespace {

constexpr int CacheLimit = 1024;

// Plain thread-locals, so that they stay readable after the closer below has
// run (a heap destroyed late in a thread's end then frees its blocks itself).
// The kept blocks are linked through their first bytes.
thread_local std::byte* CacheHead = nullptr;
thread_local std::byte* AlignedHead = nullptr;
thread_local int CacheCount = 0;
thread_local bool CacheClosed = false;

std::byte* Pop(std::byte*& Head)
{
    std::byte* Block = Head;
    if (Block) {
        std::memcpy(&Head, Block, sizeof(Head));
        --CacheCount;
    }
    return Block;
}

struct TCacheCloser {
    ~TCacheCloser()
    {
        CacheClosed = true;
        while (std::byte* Block = Pop(CacheHead))
            delete[] Block;
        while (std::byte* Block = Pop(AlignedHead))
            TBlockCache::FreeAligned(Block);
    }
};
thread_local TCacheCloser CacheCloser;

// Links Block in front of Head unless the cache is full or closing.
bool Push(std::byte*& Head, std::byte* Block)
{
    if (CacheClosed || CacheCount >= CacheLimit)
        return false;
    (void)&CacheCloser; // makes sure the cache is emptied when the thread ends
    std::memcpy(Block, &Head, sizeof(Head));
    Head = Block;
    ++CacheCount;
    return true;
}

} // namespace

std::unique_ptr<std::byte[]> TBlockCache::Take()
{
    if (std::byte* Block = Pop(CacheHead))
        return std::unique_ptr<std::byte[]>(Block);
    return std::make_unique_for_overwrite<std::byte[]>(BlockSize);
}

void TBlockCache::Give(std::unique_ptr<std::byte[]> Block)
{
    if (Block && Push(CacheHead, Block.get()))
        Block.release();
}

void* TBlockCache::TakeAligned()
{
    if (std::byte* Block = Pop(AlignedHead))
        return Block;
    return ::operator new(BlockSize, std::align_val_t(BlockSize));
}

void TBlockCache::GiveAligned(void* Block) noexcept
{
    if (Block && !Push(AlignedHead, static_cast<std::byte*>(Block)))
        FreeAligned(Block);
}

void TBlockCache::FreeAligned(void* Block) noexcept
{
    ::operator delete(Block, std::align_val_t(BlockSize));
}

} // namespace ovl
