#include "platform/rtl/LargeBlock.h"

#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace ovl {

namespace {

/// Size rounded up to whole huge pages (0 when that overflows).
std::size_t WholeLargePages(std::size_t Size)
{
    const std::size_t Rounded =
        (Size + LargeAllocationSize - 1) / LargeAllocationSize * LargeAllocationSize;
    return Rounded < Size ? 0 : Rounded;
}

/// Size bytes (whole huge pages) mapped at a huge page boundary, or
/// MAP_FAILED: only aligned pages can be huge ones.
void* MapHugeAligned(std::size_t Size)
{
    void* Mapped = ::mmap(nullptr, Size + LargeAllocationSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapped == MAP_FAILED)
        return MAP_FAILED;
    const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
    const auto Aligned = (Start + LargeAllocationSize - 1) & ~(LargeAllocationSize - 1);
    if (Aligned > Start)
        ::munmap(Mapped, Aligned - Start);
    if (Aligned + Size < Start + Size + LargeAllocationSize)
        ::munmap(reinterpret_cast<void*>(Aligned + Size), Start + LargeAllocationSize - Aligned);
    // Advised before anything touches the pages, which would make them small.
    AdviseHugePages(reinterpret_cast<void*>(Aligned), Size);
    return reinterpret_cast<void*>(Aligned);
}

} // namespace

void TLargeBlock::Grow(std::size_t Capacity, std::size_t Used)
{
    if (Capacity <= FCapacity)
        return;
    if (Capacity < LargeAllocationSize) {
        // realloc copies at most what a small block holds.
        void* P = std::realloc(FData, Capacity);
        if (!P)
            throw std::bad_alloc();
        FData = P;
        FCapacity = Capacity;
        return;
    }
    const std::size_t Size = WholeLargePages(Capacity);
    if (Size == 0)
        throw std::bad_alloc();
    void* P = MAP_FAILED;
    if (FMapped) {
        // In place when the addresses after the block are free; else the
        // pages move as they are to an aligned place: nothing is copied or
        // cleared again.
        P = ::mremap(FData, FCapacity, Size, 0);
        if (P == MAP_FAILED) {
            void* To = MapHugeAligned(Size);
            if (To != MAP_FAILED) {
                P = ::mremap(FData, FCapacity, Size, MREMAP_MAYMOVE | MREMAP_FIXED, To);
                if (P == MAP_FAILED)
                    ::munmap(To, Size);
            }
        }
    } else {
        P = MapHugeAligned(Size);
        if (P != MAP_FAILED && Used != 0)
            std::memcpy(P, FData, Used);
    }
    if (P == MAP_FAILED)
        throw std::bad_alloc();
    if (!FMapped)
        std::free(FData);
    // The pages a move or growth in place adds.
    AdviseHugePages(P, Size);
    FData = P;
    FCapacity = Size;
    FMapped = true;
}

void TLargeBlock::Release() noexcept
{
    if (FMapped)
        ::munmap(FData, FCapacity);
    else
        std::free(FData);
    FData = nullptr;
    FCapacity = 0;
    FMapped = false;
}

} // namespace ovl
