#pragma once
// The sets of values an R-tree keeps beside its nodes (the values stored,
// the values queued), asked on every insertion and deletion: a hashed table
// of the addresses, so that a question is a multiplication and a probe or
// two in one cache line, rather than a walk down an ordered tree of a node
// per value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

/// A set of non-null addresses: open addressing with linear probing in a
/// table of a power of two slots, kept at most half full; a removal shifts
/// the entries that follow back, so that no slot is left marked. The order
/// of the addresses is none: callers that need one sort them.
///
/// Cost: 8 bytes a slot, 16 to 32 bytes a value (the table doubles when
/// half full and never shrinks but on Clear), taken from operator new in one
/// block aligned to a cache line; nothing while empty. No threads, no lock.
class TRectTreeValueSet {
public:
    TRectTreeValueSet() = default;
    TRectTreeValueSet(const TRectTreeValueSet&) = delete;
    TRectTreeValueSet& operator=(const TRectTreeValueSet&) = delete;
    ~TRectTreeValueSet();

    /// Whether Value (not null) is in the set.
    bool Contains(const void* Value) const
    {
        if (FCount == 0)
            return false;
        for (std::size_t At = SlotOf(Value);; At = (At + 1) & FMask) {
            if (FSlots[At] == Value)
                return true;
            if (FSlots[At] == nullptr)
                return false;
        }
    }
    /// Adds Value (not null) and answers true; false when it was there.
    /// Raises std::bad_alloc when the table cannot grow, the set unchanged.
    bool Add(void* Value)
    {
        if ((FCount + 1) * 2 > Capacity())
            Grow(FCount + 1);
        std::size_t At = SlotOf(Value);
        for (; FSlots[At] != nullptr; At = (At + 1) & FMask) {
            if (FSlots[At] == Value)
                return false;
        }
        FSlots[At] = Value;
        ++FCount;
        return true;
    }
    /// Adds every one of Values (none null), as Add would one by one, with
    /// room made once. Meant for many values at once: it asks for the slots
    /// of the values a little ahead, so that their cache misses overlap
    /// rather than follow one another. Raises std::bad_alloc when the table
    /// cannot grow, the set unchanged.
    void AddAll(std::span<void* const> Values);
    /// Takes Value (not null) out; true when it was there.
    bool Remove(const void* Value);
    /// Makes room for Count values in all without growing again.
    void Reserve(std::size_t Count);
    /// Takes every value out and gives the table back.
    void Clear();
    /// Exchanges the values of this set and Other.
    void Swap(TRectTreeValueSet& Other) noexcept;

    /// Values in the set.
    std::int32_t Count() const { return std::int32_t(FCount); }
    /// Whether the set holds no value.
    bool IsEmpty() const { return FCount == 0; }
    /// Appends every value to List, in no particular order.
    void AppendTo(std::vector<void*>& List) const;
    /// Bytes of the table.
    std::int64_t AllocatedMemory() const { return std::int64_t(Capacity() * sizeof(void*)); }

private:
    std::size_t Capacity() const { return FSlots ? FMask + 1 : 0; }
    /// The home slot of Value: the top bits of its address times 2^64 / phi,
    /// which spreads addresses in steps of any power of two.
    std::size_t SlotOf(const void* Value) const
    {
        return std::size_t(
            (std::uint64_t(reinterpret_cast<std::uintptr_t>(Value)) * 0x9E3779B97F4A7C15ull) >>
            FShift);
    }
    /// Moves the values into a table with room for Count of them.
    void Grow(std::size_t Count);

    /// The slots, nullptr where free; nullptr before the first Add.
    void** FSlots = nullptr;
    /// Slots less one.
    std::size_t FMask = 0;
    /// 64 less the bits of a slot's index.
    unsigned FShift = 64;
    std::size_t FCount = 0;
};

} // namespace ovl
