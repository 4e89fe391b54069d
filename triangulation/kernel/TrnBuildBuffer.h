#pragma once
// Memory for the scratch tables of a build (one entry per node or triangle:
// millions of entries, filled once and let go). Each fresh 4 KB page costs a
// page fault, and on a virtual machine a fault costs microseconds: the
// tables of a build of 10^6 points took more time in faults than in use.
// Tables from 2 MB up are aligned to 2 MB and offered for huge pages (one
// fault per 2 MB); they come from operator new like any other memory, so
// that whoever counts the heap counts them.

#include "platform/rtl/LargeAllocator.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace ovl {

/// Standard allocator for a build's scratch tables: from LargeAllocationSize
/// bytes up, memory aligned to it and offered for huge pages; values it makes
/// room for are left uninitialised, so that resizing a table to be filled
/// does not clear it first.
template <class T> struct TTrnBuildAllocator {
    // Small tables take the plain operator new, whose alignment must do.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;

    TTrnBuildAllocator() noexcept = default;
    template <class U> TTrnBuildAllocator(const TTrnBuildAllocator<U>&) noexcept {}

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
    /// Gives back the room for N values at P.
    void deallocate(T* P, std::size_t N) noexcept
    {
        if (N * sizeof(T) < LargeAllocationSize)
            ::operator delete(P);
        else
            ::operator delete(P, std::align_val_t(LargeAllocationSize));
    }

    /// Default construction leaves the value uninitialised.
    template <class U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
    template <class U, class... A> void construct(U* P, A&&... Args)
    {
        ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
    }

    template <class U> bool operator==(const TTrnBuildAllocator<U>&) const noexcept { return true; }
};

/// A scratch table of a build.
template <class T> using TTrnBuildVector = std::vector<T, TTrnBuildAllocator<T>>;

} // namespace ovl
