/*
 * Replaces the global operator new and delete with versions built on malloc and free, and makes
 * one chosen allocation of a thread fail. The new operators lead to AllocateOrFail, which first
 * consults a thread-local countdown that TFailingAllocations arms and disarms.
 */
#include "figures/tests/FailingAllocations.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace ovl::test {
namespace {

// The allocations of this thread still to come before the one that fails;
// negative while disarmed.
thread_local std::int64_t AllocationCountdown = -1;
// Outlives the countdown and the disarming; only the next arming resets it.
thread_local bool AllocationFailed = false;

// Whether this allocation is the one to fail.
bool FailsThisAllocation()
{
    if (AllocationCountdown < 0)
        return false;
    // With Index 2 the calls see 2, 1 and 0: two pass and the third fails. The decrement then
    // leaves -1, so later allocations succeed again.
    if (AllocationCountdown-- > 0)
        return false;
    AllocationFailed = true;
    return true;
}

void* AllocateOrFail(std::size_t Size, std::size_t Alignment, bool Throws)
{
    void* P = nullptr;
    if (!FailsThisAllocation()) {
        // malloc(0) may return null, which would be taken for a failure here.
        Size = std::max<std::size_t>(Size, 1);
        // The plain forms pass 0 and so use malloc. For aligned_alloc the size is rounded up to a
        // multiple of the alignment: 100 bytes at 64 become 128.
        P = Alignment <= alignof(std::max_align_t)
                ? std::malloc(Size)
                : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    }
    // A real shortage of memory takes the same path as the planned failure.
    if (!P && Throws)
        throw std::bad_alloc();
    return P;
}

} // namespace

TFailingAllocations::TFailingAllocations(std::int64_t Index)
{
    AllocationCountdown = Index;
    AllocationFailed = false;
}

TFailingAllocations::~TFailingAllocations()
{
    AllocationCountdown = -1;
}

bool TFailingAllocations::Failed() const
{
    // Must be asked on the thread that armed the failure.
    return AllocationFailed;
}

} // namespace ovl::test

using ovl::test::AllocateOrFail;

void* operator new(std::size_t Size)
{
    return AllocateOrFail(Size, 0, true);
}
void* operator new[](std::size_t Size)
{
    return AllocateOrFail(Size, 0, true);
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return AllocateOrFail(Size, std::size_t(Alignment), true);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return AllocateOrFail(Size, std::size_t(Alignment), true);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    // Asks for null instead of an exception, which would end the program in a noexcept function.
    return AllocateOrFail(Size, 0, false);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return AllocateOrFail(Size, 0, false);
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrFail(Size, std::size_t(Alignment), false);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrFail(Size, std::size_t(Alignment), false);
}
void operator delete(void* P) noexcept
{
    // free releases memory from both malloc and aligned_alloc, so the size and alignment forms can
    // ignore their extra arguments.
    std::free(P);
}
void operator delete[](void* P) noexcept
{
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept
{
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept
{
    std::free(P);
}
void operator delete(void* P, std::align_val_t) noexcept
{
    std::free(P);
}
void operator delete[](void* P, std::align_val_t) noexcept
{
    std::free(P);
}
void operator delete(void* P, std::size_t, std::align_val_t) noexcept
{
    std::free(P);
}
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept
{
    std::free(P);
}
