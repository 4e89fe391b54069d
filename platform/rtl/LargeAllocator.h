#pragma once
// Memory for large tables that grow with the data (indexes of a million
// items, the scratch tables of a surface model's build): requests from 2 MB
// up are aligned to 2 MB and offered to the kernel for huge pages, so that
// filling them costs one page fault per 2 MB instead of one per 4 KB.
// Smaller requests go to the general allocator.
//
// Serves the Build/ovl rows of TrnBuildBench (sort keys, plain records and
// positions of 10^6 points: more time went into faults than into use) and the
// large-file rows of PropertyStreamFileBench. A/B against std::allocator
// (medians of three alternated processes on one core): WriteDoublesBinary/ovl
// 1.13x (its ratio to QDataStream 0.79 against 0.91); Build/ovl of 10^6
// points within the noise (1463 against 1441 ms); ReadDoublesXml/ovl 0.76x,
// where the plain allocator is the faster. Cost: a request is rounded up
// to whole 2 MB (address space of at most 2 MB - 1 byte more per table; the
// kernel backs only what is touched); no threads, no lock, nothing kept.

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

/// Size from which requests are aligned and advised for huge pages, bytes.
inline constexpr std::size_t LargeAllocationSize = std::size_t{2} << 20;

/// Size bytes of uninitialised memory (at least one byte); raises
/// std::bad_alloc when memory is exhausted. Released with FreeLarge.
void* AllocateLarge(std::size_t Size);
/// Releases memory from AllocateLarge; nullptr does nothing.
void FreeLarge(void* P) noexcept;
/// Size bytes (a positive multiple of LargeAllocationSize) of zeroed memory
/// starting at a multiple of Alignment (a power of two, at least
/// LargeAllocationSize), mapped fresh from the kernel and offered for huge
/// pages before any of it is touched: heap memory whose small pages were
/// touched before keeps them. Raises std::bad_alloc when no memory is left,
/// std::invalid_argument for another Size or Alignment. Released with
/// UnmapAligned.
void* MapAligned(std::size_t Size, std::size_t Alignment);
/// Releases memory from MapAligned of the same Size; nullptr does nothing.
void UnmapAligned(void* P, std::size_t Size) noexcept;
/// Offers the whole pages within Size bytes at Memory to the kernel for huge
/// pages. Only a hint: where huge pages are off the memory works as it is.
void AdviseHugePages(void* Memory, std::size_t Size) noexcept;

/// Standard allocator for std::vector and its kin: from LargeAllocationSize
/// bytes up, memory aligned to it and offered for huge pages. The memory
/// comes from operator new like any other, so that whoever counts the heap
/// counts it.
template <class T> struct TLargeAllocator {
    // Small tables take the plain operator new, whose alignment must do.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;

    TLargeAllocator() noexcept = default;
    template <class U> TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    /// Room for N values; raises std::bad_alloc.
    T* allocate(std::size_t N)
    {
        if (N > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t Bytes = N * sizeof(T);
        if (Bytes < LargeAllocationSize)
            return static_cast<T*>(::operator new(Bytes));
        void* P = ::operator new(Bytes, std::align_val_t(LargeAllocationSize));
        AdviseHugePages(P, Bytes);
        return static_cast<T*>(P);
    }
    /// Gives back the room for N values at P (N as allocated).
    void deallocate(T* P, std::size_t N) noexcept
    {
        if (N * sizeof(T) < LargeAllocationSize)
            ::operator delete(P);
        else
            ::operator delete(P, std::align_val_t(LargeAllocationSize));
    }

    template <class U> bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

/// TLargeAllocator that leaves values it makes room for uninitialised, so
/// that a buffer about to be read into, or a table about to be filled, is
/// not cleared first.
template <class T> struct TLargeBufferAllocator : TLargeAllocator<T> {
    TLargeBufferAllocator() noexcept = default;
    template <class U> TLargeBufferAllocator(const TLargeBufferAllocator<U>&) noexcept {}

    /// Default construction leaves the value uninitialised.
    template <class U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
    template <class U, class... A> void construct(U* P, A&&... Args)
    {
        ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
    }
};

/// A large table whose values are left uninitialised when it is resized.
template <class T> using TLargeBuffer = std::vector<T, TLargeBufferAllocator<T>>;

/// A string whose long texts live on TLargeAllocator's memory.
using TLargeString = std::basic_string<char, std::char_traits<char>, TLargeAllocator<char>>;

} // namespace ovl
