#pragma once
// The address space a model's nodes and triangles live in. A triangle links
// its corners and neighbours by 32-bit slot numbers rather than 64-bit
// addresses; a number turns back into an address without a table because
// both kinds live in fixed ranges of one reservation aligned to its size: an
// element finds the reservation's start by masking its own address. Pages
// are made usable as the model grows and the reservation goes whole.

#include <cstddef>
#include <cstdint>

namespace ovl {

/// One reservation of address space: nodes in the first NodeBytes, triangles
/// in the rest. Only the pages committed take memory. Not thread-safe; the
/// pools carved from it belong to the model's sets.
class TTrnModelArena {
public:
    /// Bytes reserved, a power of two; the reservation is aligned to it.
    static constexpr std::size_t Size = std::size_t{1} << 35;
    /// The nodes' range: 8 GB, 2^27 nodes of 64 bytes.
    static constexpr std::size_t NodeOffset = 0;
    static constexpr std::size_t NodeBytes = std::size_t{8} << 30;
    /// The triangles' range: the other 24 GB.
    static constexpr std::size_t TriangleOffset = NodeOffset + NodeBytes;
    static constexpr std::size_t TriangleBytes = Size - TriangleOffset;
    /// Bytes committed at a time by a pool that grows one element at a time
    /// past the first: whole huge pages. Room asked for exactly ends on a
    /// small page (PageSize), so that a model takes no more than it fills.
    static constexpr std::size_t CommitStep = std::size_t{2} << 20;
    /// Bytes of a small page of the system.
    static std::size_t PageSize();

    /// Reserves the address space, none of it usable yet; raises
    /// std::bad_alloc when there is no room for it.
    TTrnModelArena();
    /// Returns the whole reservation; no element may live in it any more.
    ~TTrnModelArena();
    TTrnModelArena(const TTrnModelArena&) = delete;
    TTrnModelArena& operator=(const TTrnModelArena&) = delete;

    /// The first byte of the reservation.
    std::byte* Base() const { return FBase; }
    /// The first byte of the reservation that holds address P (any byte of
    /// an element in one).
    static std::byte* BaseOf(const void* P)
    {
        return reinterpret_cast<std::byte*>(reinterpret_cast<std::uintptr_t>(P) & ~(Size - 1));
    }
    /// Makes the bytes [From, To) of the reservation readable and writable
    /// (From on a page boundary, To rounded up to one) and asks for huge
    /// pages in the whole ones within; raises std::bad_alloc when the system
    /// refuses the memory. With Populate the pages are also made resident
    /// at once, for room that is going to be filled whole.
    void Commit(std::byte* From, std::byte* To, bool Populate = false);
    /// Gives the pages [From, To) back to the system (both on page
    /// boundaries); their content is lost and they are no longer usable.
    void Decommit(std::byte* From, std::byte* To) noexcept;
    /// Bytes committed now (what the arena's pages may take of memory).
    std::size_t Committed() const { return FCommitted; }

private:
    std::byte* FBase = nullptr;
    std::size_t FCommitted = 0;
};

} // namespace ovl
