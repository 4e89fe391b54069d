#pragma once
// The memory of a TLargeArray: on the general heap while small, in a mapping
// of its own from LargeAllocationSize on, grown by remapping its pages
// rather than copying them. What it serves and costs: see LargeArray.h.

#include <cstddef>
#include <utility>

namespace ovl {

/// Room for bytes of a TLargeArray: malloc'd below LargeAllocationSize,
/// mapped from there on.
class TLargeBlock {
public:
    TLargeBlock() = default;
    ~TLargeBlock() { Release(); }
    TLargeBlock(const TLargeBlock&) = delete;
    TLargeBlock& operator=(const TLargeBlock&) = delete;

    /// The first byte; nullptr while there is no room.
    void* Data() const { return FData; }
    /// Bytes of room.
    std::size_t Capacity() const { return FCapacity; }
    /// Makes room for Capacity bytes in all (never less than there is),
    /// keeping the first Used bytes; raises std::bad_alloc.
    void Grow(std::size_t Capacity, std::size_t Used);
    /// Gives the room back.
    void Release() noexcept;
    /// Exchanges the rooms of two blocks.
    void Swap(TLargeBlock& Other) noexcept
    {
        std::swap(FData, Other.FData);
        std::swap(FCapacity, Other.FCapacity);
        std::swap(FMapped, Other.FMapped);
    }

private:
    void* FData = nullptr;
    std::size_t FCapacity = 0;
    bool FMapped = false;
};

} // namespace ovl
