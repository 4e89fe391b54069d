#include "triangulation/kernel/TrnModelArena.h"

#include "platform/rtl/LargeAllocator.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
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

std::size_t RoundUp(std::size_t Bytes, std::size_t Step)
{
    return (Bytes + Step - 1) / Step * Step;
}

// A well-mixed number of Seed and Step (splitmix64).
std::uint64_t Mix(std::uint64_t Seed, std::uint64_t Step)
{
    std::uint64_t Z = Seed + (Step + 1) * 0x9E3779B97F4A7C15ULL;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// Bytes reserved at a boundary of windows of Window bytes. A window's worth
// more is asked for and the ends given back; where that much address space
// is not allowed (a limit on it, as batch systems and containers set), the
// boundaries below where the system would place the bytes are tried: the
// nearest first, then boundaries anywhere below in an order of Seed's own,
// so that thousands of models find free windows among those taken without
// walking past them one by one.
std::byte* ReserveAtWindow(std::size_t Bytes, std::uintptr_t Window, std::uint64_t Seed)
{
    if (void* Raw = ReserveNone(nullptr, Bytes + Window, 0); Raw != MAP_FAILED) {
        const auto Start = reinterpret_cast<std::uintptr_t>(Raw);
        const std::uintptr_t Aligned = (Start + Window - 1) & ~(Window - 1);
        if (Aligned > Start)
            ::munmap(Raw, Aligned - Start);
        if (const std::uintptr_t End = Start + Bytes + Window; End > Aligned + Bytes)
            ::munmap(reinterpret_cast<void*>(Aligned + Bytes), End - Aligned - Bytes);
        return reinterpret_cast<std::byte*>(Aligned);
    }
    void* Probe = ReserveNone(nullptr, Bytes, 0);
    if (Probe == MAP_FAILED)
        throw std::bad_alloc();
    ::munmap(Probe, Bytes);
    constexpr int Tries = 1024;
    constexpr int Nearest = 16;
    const std::uintptr_t Top = reinterpret_cast<std::uintptr_t>(Probe) & ~(Window - 1);
    const std::uintptr_t Below = Top / Window;
    for (int i = 0; i < Tries && Below > 0; ++i) {
        const std::uintptr_t At =
            i < Nearest ? Top - std::min<std::uintptr_t>(std::uintptr_t(i), Below - 1) * Window
                        : Window * (1 + Mix(Seed, std::uint64_t(i)) % Below);
        void* Got = ReserveNone(reinterpret_cast<void*>(At), Bytes, MAP_FIXED_NOREPLACE);
        if (Got == reinterpret_cast<void*>(At))
            return static_cast<std::byte*>(Got);
        // A system older than the flag takes the address as a hint only.
        if (Got != MAP_FAILED)
            ::munmap(Got, Bytes);
    }
    throw std::bad_alloc();
}

} // namespace

std::size_t TTrnModelArena::PageSize()
{
    static const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return Page;
}

std::size_t TTrnModelArena::MaxSegmentSlots(std::size_t Kind, std::size_t SlotSize)
{
    // The last number of the last segment is the link to nothing: no
    // segment holds a slot of that index.
    const std::size_t Numbered = IndexMask;
    return std::min(Numbered, (WindowSize(Kind) - HeadBytes) / SlotSize);
}

TTrnModelArena::TSegment TTrnModelArena::AddSegment(std::size_t Kind, std::size_t SlotSize,
                                                    std::size_t Slots)
{
    const auto Free = std::find(FSlots[Kind].begin(), FSlots[Kind].end(), nullptr);
    const std::size_t Most = MaxSegmentSlots(Kind, SlotSize);
    FSlotBytes[Kind] = SlotSize;
    if (Free == FSlots[Kind].end() || Slots > Most) {
        // The other kind's limit by the size of its slots, once known.
        const auto AtOnce = [&](std::size_t K) {
            return MaxSegmentSlots(K, FSlotBytes[K] ? FSlotBytes[K] : SlotSize);
        };
        throw ETrnModelTooLarge(AtOnce(NodeKind), AtOnce(TriangleKind), SegmentCount);
    }
    constexpr std::size_t Head = HeadBytes;
    const std::size_t Bytes = RoundUp(Head + Slots * SlotSize, PageSize());
    const auto Number = static_cast<std::uint32_t>(Free - FSlots[Kind].begin());
    std::byte* Start =
        ReserveAtWindow(Bytes, WindowSize(Kind),
                        reinterpret_cast<std::uintptr_t>(this) + Kind * SegmentCount + Number);
    try {
        Commit(Start, Start + Head);
    } catch (...) {
        ::munmap(Start, Bytes);
        throw;
    }
    new (Start) THead{this};
    FReserved += Bytes;
    TSegment S{Number, Start + Head, Start + Bytes, Start + RoundUp(Head, PageSize())};
    // Slots past the numbered ones never serve, whatever the rounding left.
    if (static_cast<std::size_t>(S.End - S.Slots) / SlotSize > Most)
        S.End = S.Slots + Most * SlotSize;
    FSlots[Kind][Number] = S.Slots;
    FEnds[Kind][Number] = S.End;
    FTop[Kind] = std::max(FTop[Kind], std::size_t{Number} + 1);
    return S;
}

void TTrnModelArena::RemoveSegment(std::size_t Kind, const TSegment& S) noexcept
{
    std::byte* Start = S.Slots - HeadBytes;
    // Every element is gone, and its side word with it.
    if (THead& Head = *reinterpret_cast<THead*>(Start); std::uintptr_t* Table = Head.Sides.load()) {
        ::munmap(Table, Head.SideBytes);
        FSideBytes -= Head.SideBytes;
        --FSideTables;
    }
    const std::size_t Bytes = RoundUp(static_cast<std::size_t>(S.End - Start), PageSize());
    FCommitted -= static_cast<std::size_t>(S.Committed - Start);
    ::munmap(Start, Bytes);
    FReserved -= Bytes;
    FSlots[Kind][S.Number] = nullptr;
    FEnds[Kind][S.Number] = nullptr;
}

std::uintptr_t& TTrnModelArena::NeedSideWord(std::size_t Kind, THead& Head, const void* Element,
                                             std::size_t SlotSize)
{
    std::uintptr_t* Table = Head.Sides.load(std::memory_order_acquire);
    if (!Table) {
        // A word for every slot the segment may hold, so that the table
        // never moves under a reader; the pages cost memory only once
        // written.
        const TTrnModelArena& Arena = *Head.Arena;
        std::size_t Slots = 0;
        for (std::size_t n = 0; n < Arena.FTop[Kind]; ++n)
            if (Arena.FSlots[Kind][n] == reinterpret_cast<std::byte*>(&Head) + HeadBytes)
                Slots = static_cast<std::size_t>(Arena.FEnds[Kind][n] - Arena.FSlots[Kind][n]) /
                        SlotSize;
        const std::size_t Bytes = RoundUp(Slots * sizeof(std::uintptr_t), PageSize());
        void* Raw =
            ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Raw == MAP_FAILED)
            throw std::bad_alloc();
        auto* Made = static_cast<std::uintptr_t*>(Raw);
        if (Head.Sides.compare_exchange_strong(Table, Made, std::memory_order_acq_rel)) {
            Table = Made;
            Head.SideBytes = Bytes;
            Arena.FSideBytes += Bytes;
            ++Arena.FSideTables;
        } else {
            ::munmap(Made, Bytes);
        }
    }
    return Table[SlotIndex(Head, Element, SlotSize)];
}

std::size_t TTrnModelArena::Mappings() const
{
    std::size_t Count = FSideTables.load(std::memory_order_relaxed);
    for (std::size_t Kind : {NodeKind, TriangleKind})
        for (std::size_t n = 0; n < FTop[Kind]; ++n)
            if (FSlots[Kind][n])
                Count += 2;
    return Count;
}

void TTrnModelArena::ShrinkSegment(std::size_t Kind, TSegment& S) noexcept
{
    std::byte* End =
        reinterpret_cast<std::byte*>(RoundUp(reinterpret_cast<std::uintptr_t>(S.End), PageSize()));
    if (S.Committed >= End)
        return;
    ::munmap(S.Committed, static_cast<std::size_t>(End - S.Committed));
    FReserved -= static_cast<std::size_t>(End - S.Committed);
    S.End = std::max(S.Slots, S.Committed);
    FEnds[Kind][S.Number] = S.End;
}

void TTrnModelArena::Commit(std::byte* From, std::byte* To, bool Populate)
{
    const std::size_t Page = PageSize();
    const std::size_t Bytes = RoundUp(static_cast<std::size_t>(To - From), Page);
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
