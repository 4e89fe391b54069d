#include "triangulation/kernel/TrnModelArena.h"

#include "platform/rtl/LargeAllocator.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace ovl {

namespace {

// Address space that holds nothing and costs no memory: pages that cannot
// be written are not counted against the system's commit limit, so a
// reservation works under strict overcommit as well; Commit's mprotect is
// what charges the pages made writable (no MAP_NORESERVE, which would let
// them go uncounted and fail only when touched).
void* ReserveNone(void* At, std::size_t Bytes, int Flags)
{
    return ::mmap(At, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | Flags, -1, 0);
}

} // namespace

std::size_t TTrnModelArena::PageSize()
{
    static const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return Page;
}

TTrnModelArena::TTrnModelArena()
{
    // Twice the size, then the unaligned ends go back.
    void* Raw = ReserveNone(nullptr, 2 * Size, 0);
    if (Raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto Start = reinterpret_cast<std::uintptr_t>(Raw);
    const std::uintptr_t Aligned = (Start + Size - 1) & ~(std::uintptr_t{Size} - 1);
    if (Aligned > Start)
        ::munmap(Raw, Aligned - Start);
    if (const std::uintptr_t End = Start + 2 * Size; End > Aligned + Size)
        ::munmap(reinterpret_cast<void*>(Aligned + Size), End - Aligned - Size);
    FBase = reinterpret_cast<std::byte*>(Aligned);
}

TTrnModelArena::~TTrnModelArena()
{
    ::munmap(FBase, Size);
}

void TTrnModelArena::Commit(std::byte* From, std::byte* To, bool Populate)
{
    const std::size_t Page = PageSize();
    const std::size_t Bytes = (static_cast<std::size_t>(To - From) + Page - 1) / Page * Page;
    if (Bytes == 0)
        return;
    if (::mprotect(From, Bytes, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
    FCommitted += Bytes;
    AdviseHugePages(From, Bytes);
    // Touched one by one, every page is a fault of its own, and on a
    // virtual machine a fault costs far more than clearing the page: a
    // model of 10^4 points spent a third of its build in them. One call
    // takes them all in a row. A system that does not know the request
    // (before Linux 5.14) or cannot satisfy it now refuses it; the pages
    // then come as they are touched, as they would without it, and a real
    // lack of memory shows there.
    if (Populate)
        ::madvise(From, Bytes, MADV_POPULATE_WRITE);
}

void TTrnModelArena::Decommit(std::byte* From, std::byte* To) noexcept
{
    if (To <= From)
        return;
    const auto Bytes = static_cast<std::size_t>(To - From);
    FCommitted -= Bytes;
    // A fresh mapping in place drops the pages and their commit charge at
    // once. Should the system refuse it, the pages are at least emptied and
    // stay usable: the pool commits them again before using them anyway.
    if (ReserveNone(From, Bytes, MAP_FIXED) == MAP_FAILED)
        ::madvise(From, Bytes, MADV_DONTNEED);
}

} // namespace ovl
