#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace ovl {

void* AllocateLarge(std::size_t Size)
{
    if (Size < LargeAllocationSize) {
        if (void* P = std::malloc(Size ? Size : 1))
            return P;
        throw std::bad_alloc();
    }
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t Rounded =
        (Size + LargeAllocationSize - 1) / LargeAllocationSize * LargeAllocationSize;
    if (Rounded < Size)
        throw std::bad_alloc();
    void* P = std::aligned_alloc(LargeAllocationSize, Rounded);
    if (!P)
        throw std::bad_alloc();
    AdviseHugePages(P, Rounded);
    return P;
}

void FreeLarge(void* P) noexcept
{
    std::free(P);
}

void AdviseHugePages(void* Memory, std::size_t Size) noexcept
{
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto First = reinterpret_cast<std::uintptr_t>(Memory);
    const auto Start = (First + Page - 1) & ~(Page - 1);
    const auto End = (First + Size) & ~(Page - 1);
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
}

} // namespace ovl
