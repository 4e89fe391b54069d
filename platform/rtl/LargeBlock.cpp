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
            // Only aligned pages can be huge ones.
            void* To = MapAligned(Size, LargeAllocationSize);
            P = ::mremap(FData, FCapacity, Size, MREMAP_MAYMOVE | MREMAP_FIXED, To);
            if (P == MAP_FAILED)
                UnmapAligned(To, Size);
        }
    } else {
        P = MapAligned(Size, LargeAllocationSize);
        if (Used != 0)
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
