#pragma once
// Memory for large tables that grow with the data (indexes of a million
// items): requests from 2 MB up are aligned to 2 MB and offered to the kernel
// for huge pages, so that filling them costs one page fault per 2 MB instead
// of one per 4 KB. Smaller requests go to the general allocator.

#include <cstddef>
#include <new>
#include <string>
#include <utility>

namespace ovl {

/// Size from which requests are aligned and advised for huge pages, bytes.
inline constexpr std::size_t LargeAllocationSize = std::size_t{2} << 20;

/// Size bytes of uninitialised memory (at least one byte); raises
/// std::bad_alloc when memory is exhausted. Released with FreeLarge.
void* AllocateLarge(std::size_t Size);
/// Releases memory from AllocateLarge; nullptr does nothing.
void FreeLarge(void* P) noexcept;
/// Size bytes of zeroed memory aligned to Size (a power of two, at least
/// LargeAllocationSize), mapped fresh from the kernel and offered for huge
/// pages before any of it is touched: heap memory whose small pages were
/// touched before keeps them. Raises std::bad_alloc when no memory is left,
/// std::invalid_argument for another Size. Released with UnmapAligned.
void* MapAligned(std::size_t Size);
/// Releases memory from MapAligned of the same Size; nullptr does nothing.
void UnmapAligned(void* P, std::size_t Size) noexcept;
/// Offers the whole pages within Size bytes at Memory to the kernel for huge
/// pages. Only a hint: where huge pages are off the memory works as it is.
void AdviseHugePages(void* Memory, std::size_t Size) noexcept;

/// Standard allocator over AllocateLarge, for std::vector and its kin.
template <class T> struct TLargeAllocator {
    using value_type = T;

    TLargeAllocator() noexcept = default;
    template <class U> TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    /// Room for N values; raises std::bad_alloc.
    T* allocate(std::size_t N) { return static_cast<T*>(AllocateLarge(N * sizeof(T))); }
    void deallocate(T* P, std::size_t) noexcept { FreeLarge(P); }

    template <class U> bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

/// TLargeAllocator that leaves values it makes room for uninitialised, so
/// that a buffer about to be read into is not cleared first.
template <class T> struct TLargeBufferAllocator : TLargeAllocator<T> {
    TLargeBufferAllocator() noexcept = default;
    template <class U> TLargeBufferAllocator(const TLargeBufferAllocator<U>&) noexcept {}
    template <class U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
    template <class U, class... A> void construct(U* P, A&&... Args)
    {
        ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
    }
};

/// A string whose long texts live on TLargeAllocator's memory.
using TLargeString = std::basic_string<char, std::char_traits<char>, TLargeAllocator<char>>;

} // namespace ovl
