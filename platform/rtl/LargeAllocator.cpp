#include "platform/rtl/LargeAllocator.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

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
    // Only advice: where huge pages are off, the memory works as it is.
    ::madvise(P, Rounded, MADV_HUGEPAGE);
    return P;
}

void FreeLarge(void* P) noexcept
{
    std::free(P);
}

} // namespace ovl
