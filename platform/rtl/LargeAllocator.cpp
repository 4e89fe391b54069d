/*
 * Gets memory for large tables and offers it to the kernel for huge pages, by two routes that must
 * not be mixed. AllocateLarge takes heap memory, plain below 2 MB and aligned from there on, and
 * FreeLarge gives either kind back to the heap. MapAligned carves an aligned run out of a fresh
 * mapping, which UnmapAligned returns. Large requests of both routes end in AdviseHugePages.
 */
#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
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
    // A Size within 2 MB of SIZE_MAX wraps in the sum above and comes out smaller.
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

void* MapAligned(std::size_t Size, std::size_t Alignment)
{
    if (Size == 0 || Size % LargeAllocationSize != 0)
        throw std::invalid_argument("MapAligned: size is not a multiple of 2 MB");
    if (Alignment < LargeAllocationSize || (Alignment & (Alignment - 1)) != 0)
        throw std::invalid_argument("MapAligned: alignment is not a power of two of 2 MB or more");
    // An alignment more, so that an aligned run lies within; the rest goes back.
    if (Size > SIZE_MAX - Alignment)
        throw std::bad_alloc();
    void* Mapped = ::mmap(nullptr, Size + Alignment, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
    const auto Aligned = (Start + Alignment - 1) & ~(Alignment - 1);
    // With a 2 MB alignment and Start at 3 MB, Aligned is 4 MB: 1 MB goes back in front and 1 MB
    // behind. munmap refuses a length of zero, hence the test.
    if (Aligned > Start)
        ::munmap(Mapped, Aligned - Start);
    // Aligned lies below Start + Alignment, so a tail always remains.
    ::munmap(reinterpret_cast<void*>(Aligned + Size), Start + Alignment - Aligned);
    void* P = reinterpret_cast<void*>(Aligned);
    AdviseHugePages(P, Size);
    return P;
}

void UnmapAligned(void* P, std::size_t Size) noexcept
{
    if (P)
        ::munmap(P, Size);
}

void AdviseHugePages(void* Memory, std::size_t Size) noexcept
{
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto First = reinterpret_cast<std::uintptr_t>(Memory);
    const auto Start = (First + Page - 1) & ~(Page - 1);
    const auto End = (First + Size) & ~(Page - 1);
    // Start was rounded up and End down, so a range without a whole page leaves nothing to advise.
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
}

} // namespace ovl
