#pragma once
// The address space a model's nodes and triangles live in. A triangle links
// its corners and neighbours by 32-bit slot numbers rather than 64-bit
// addresses, and a node the next of its duplicates: a third smaller triangle
// and a node of 56 bytes. A number names a segment of the arena and a slot
// in it; a segment is one mapping that holds a row of slots of one kind, and
// the arena is the table of their starts. An element finds that table
// without a pointer of its own: every segment starts on a window boundary
// of its kind with a head that names its arena, so that masking an
// element's address finds the head. A model takes the address space its
// segments hold, each at most as large as the model was when it was made,
// so about twice what the model fills at worst.
//
// Serves the InsertRandom/ovl rows of TriangulationBench and Build/ovl of
// TrnBuildBench (triangles a third smaller, read by number), and holds the
// limits TrnModelLimits checks (a model under a 4 GB address-space limit,
// ten thousand small models alive at once). Cost: a segment is placed in a
// window of its own, 4 GB for triangles and 2 GB for nodes (reserved
// without access, which the system does not charge, and only the bytes of
// the segment kept: the rest of the window serves other mappings, but no
// other segment), so that ten thousand models of one segment of each kind
// spread over 60 TB of the 128 TB a process addresses. A node
// window holds as many nodes as the triangles of a triangle window need
// (two per node), so a build or load is no smaller than the triangles
// allow. Committed pages are what the model fills, in steps of CommitStep.
// No threads, no lock.
//
// The side words: the few triangles with hard ribs or regions, and the few
// nodes with a height error, keep the record of them here rather than in a
// field of their own, which would make every element of a model larger. A
// segment gets its table of words, 8 bytes for each of its slots, when the
// first of its elements needs one, and names it in its head, where an
// element finds it by masking its address as it finds the arena. The table
// takes address space for the whole segment at once (zero pages that cost
// memory only where written), so it never moves and elements of one
// segment read and write their own words on several threads at once. No
// lock: a table made by two threads at once is kept by one of them. A word
// is read only while its element says it wrote one: a slot used again finds
// the word of the element before it and overwrites it first.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ovl {

/// The segment table of one model's nodes and triangles. Only the pages
/// committed take memory; the segments belong to the pools that made them
/// and go with them. Not thread-safe.
class TTrnModelArena {
public:
    /// The element kinds: the index of their segment tables.
    static constexpr std::size_t NodeKind = 0;
    static constexpr std::size_t TriangleKind = 1;
    /// Bits of a slot number that number the slot in its segment; the rest
    /// number the segment.
    static constexpr unsigned IndexBits = 26;
    static constexpr std::uint32_t IndexMask = (std::uint32_t{1} << IndexBits) - 1;
    /// Segments of one kind an arena holds.
    static constexpr std::size_t SegmentCount = std::size_t{1} << (32 - IndexBits);
    /// A segment of Kind starts on a multiple of this (a power of two) and
    /// ends within the window it starts: its head is found by masking.
    static constexpr std::size_t WindowSize(std::size_t Kind)
    {
        return Kind == TriangleKind ? std::size_t{4} << 30 : std::size_t{2} << 30;
    }
    /// Bytes before the first slot of a segment: its head.
    static constexpr std::size_t HeadBytes = 64;
    /// Bytes committed at a time by a pool that grows one element at a time
    /// past the first: whole huge pages. Room asked for exactly ends on a
    /// small page (PageSize), so that a model takes no more than it fills.
    static constexpr std::size_t CommitStep = std::size_t{2} << 20;
    /// Bytes of a small page of the system.
    static std::size_t PageSize();
    /// Slots of SlotSize bytes that one segment of Kind holds at most.
    static std::size_t MaxSegmentSlots(std::size_t Kind, std::size_t SlotSize);

    /// One segment: a reservation whose pages the pool commits as it fills
    /// the slots.
    struct TSegment {
        /// The segment's number in its kind's table; its slots' numbers
        /// start at Number << IndexBits.
        std::uint32_t Number = 0;
        /// The first slot (after the head).
        std::byte* Slots = nullptr;
        /// The end of the reservation: the slots may not go past it.
        std::byte* End = nullptr;
        /// The first byte not committed yet (a page boundary): a segment
        /// comes with the page of its head.
        std::byte* Committed = nullptr;
    };

    TTrnModelArena() = default;
    /// No segment may be left: their pools let them go first.
    ~TTrnModelArena() = default;
    TTrnModelArena(const TTrnModelArena&) = delete;
    TTrnModelArena& operator=(const TTrnModelArena&) = delete;

    /// The arena of the segment of Kind that holds address P (any byte of
    /// an element in one, or of its head).
    template <std::size_t Kind> static const TTrnModelArena& Of(const void* P)
    {
        return *HeadOf<Kind>(P).Arena;
    }
    /// The first slot of segment Number of Kind; nullptr for none.
    std::byte* SegmentSlots(std::size_t Kind, std::uint32_t Number) const
    {
        return FSlots[Kind][Number];
    }
    /// Sets Slot to the number of the slot of SlotSize bytes of Kind that
    /// starts at address P; false when no slot does. Every link a triangle
    /// takes comes through here: inline, with the slot's size a constant.
    template <std::size_t SlotSize>
    bool FindSlot(std::size_t Kind, const void* P, std::uint32_t& Slot) const
    {
        const auto* B = static_cast<const std::byte*>(P);
        const std::less<const std::byte*> Less;
        // Each segment is at least as large as all before it: the last
        // holds at least half the slots, so the search starts there.
        for (std::size_t n = FTop[Kind]; n-- > 0;) {
            const std::byte* Start = FSlots[Kind][n];
            if (!Start || Less(B, Start) || !Less(B, FEnds[Kind][n]))
                continue;
            const auto Distance = static_cast<std::size_t>(B - Start);
            if (Distance % SlotSize != 0)
                return false;
            Slot = static_cast<std::uint32_t>((n << IndexBits) | (Distance / SlotSize));
            return true;
        }
        return false;
    }

    /// Reserves a new segment of Kind for at least Slots slots of SlotSize
    /// bytes (at most MaxSegmentSlots), none of them usable yet. Raises
    /// ETrnModelTooLarge when the kind has no segment number left, and
    /// std::bad_alloc when the system has no address space for it.
    TSegment AddSegment(std::size_t Kind, std::size_t SlotSize, std::size_t Slots);
    /// Gives segment S of Kind back whole, with its pages committed up to
    /// S.Committed; no element may live in it any more.
    void RemoveSegment(std::size_t Kind, const TSegment& S) noexcept;
    /// Gives the reservation of S of Kind after S.Committed back, so that a
    /// segment no longer filled holds no more address space than its
    /// committed pages; S.End moves there.
    void ShrinkSegment(std::size_t Kind, TSegment& S) noexcept;
    /// Makes the bytes [From, To) of a segment readable and writable
    /// (From on a page boundary, To rounded up to one) and asks for huge
    /// pages in the whole ones within; raises std::bad_alloc when the system
    /// refuses the memory. With Populate the pages are also made resident
    /// at once, for room that is going to be filled whole.
    void Commit(std::byte* From, std::byte* To, bool Populate = false);
    /// Gives the pages [From, To) back to the system (both on page
    /// boundaries); their content is lost and they are no longer usable.
    void Decommit(std::byte* From, std::byte* To) noexcept;
    /// The side word of the element at Element, a slot of SlotSize bytes
    /// in a segment of Kind; 0 while none was written. Lock-free.
    template <std::size_t Kind>
    static std::uintptr_t SideWord(const void* Element, std::size_t SlotSize)
    {
        const THead& Head = HeadOf<Kind>(Element);
        const std::uintptr_t* Table = Head.Sides.load(std::memory_order_acquire);
        return Table ? Table[SlotIndex(Head, Element, SlotSize)] : 0;
    }
    /// The side word of that element to write; its segment's table is made
    /// on first use (std::bad_alloc when the system refuses it). Elements
    /// of one segment may write theirs on several threads, each its own.
    /// The words are no part of what the arena hands out, so a const arena
    /// (as an element finds it) writes them.
    template <std::size_t Kind>
    static std::uintptr_t& NeedSideWord(const void* Element, std::size_t SlotSize)
    {
        return NeedSideWord(Kind, HeadOf<Kind>(Element), Element, SlotSize);
    }
    /// Bytes committed now (what the arena's pages may take of memory), the
    /// side words' tables included.
    std::size_t Committed() const
    {
        return FCommitted + FSideBytes.load(std::memory_order_relaxed);
    }
    /// Bytes of address space the segments and the side words' tables hold
    /// now.
    std::size_t Reserved() const { return FReserved + FSideBytes.load(std::memory_order_relaxed); }
    /// Memory mappings of the process the arena holds now, at most: a
    /// segment is one, or two while its pages are not all committed, and a
    /// side words' table one.
    std::size_t Mappings() const;

private:
    /// The head of a segment (the first HeadBytes).
    struct THead {
        const TTrnModelArena* Arena;
        /// The segment's side words, a word for each of its slots (a
        /// mapping of SideBytes); nullptr until one is needed.
        std::atomic<std::uintptr_t*> Sides{nullptr};
        std::size_t SideBytes = 0;
    };
    static_assert(sizeof(THead) <= HeadBytes);
    template <std::size_t Kind> static THead& HeadOf(const void* P)
    {
        return *reinterpret_cast<THead*>(reinterpret_cast<std::uintptr_t>(P) &
                                         ~(std::uintptr_t{WindowSize(Kind)} - 1));
    }
    static std::size_t SlotIndex(const THead& Head, const void* Element, std::size_t SlotSize)
    {
        return static_cast<std::size_t>(static_cast<const std::byte*>(Element) -
                                        reinterpret_cast<const std::byte*>(&Head) - HeadBytes) /
               SlotSize;
    }

    /// NeedSideWord of the element at Element in the segment of Kind whose
    /// head is Head.
    static std::uintptr_t& NeedSideWord(std::size_t Kind, THead& Head, const void* Element,
                                        std::size_t SlotSize);

    /// The first slot of each segment by kind and number; nullptr for a
    /// number not in use.
    std::array<std::array<std::byte*, SegmentCount>, 2> FSlots{};
    /// The end of each segment's reservation, for FindSlot.
    std::array<std::array<std::byte*, SegmentCount>, 2> FEnds{};
    /// One past the highest segment number in use by kind, for FindSlot.
    std::array<std::size_t, 2> FTop{};
    /// The slot size each kind's segments were last made for.
    std::array<std::size_t, 2> FSlotBytes{};
    std::size_t FCommitted = 0;
    std::size_t FReserved = 0;
    /// The bytes the side words' tables take (written by the triangles
    /// that make them).
    mutable std::atomic<std::size_t> FSideBytes{0};
    /// The side words' tables made.
    mutable std::atomic<std::size_t> FSideTables{0};
};

} // namespace ovl
