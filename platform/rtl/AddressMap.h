#pragma once
// A map keyed by addresses for the few dozen keys that a hot member looks
// up on every call (a type's tag, a class descriptor): open addressing in a
// table of a power of two, so that a lookup is a multiplication and a probe
// or two, without the division and the node walk of a hashed container.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ovl {

/// Values by non-null address. Keys are never removed (a value may be
/// reset instead); the table keeps at most half of its slots used.
template <class TValue> class TAddressMap {
public:
    /// The value of `key`, or nullptr when it was never added.
    const TValue* Find(const void* key) const
    {
        if (FSlots.empty())
            return nullptr;
        for (std::size_t at = SlotOf(key);; at = (at + 1) & (FSlots.size() - 1)) {
            const TSlot& slot = FSlots[at];
            if (slot.Key == key)
                return &slot.Value;
            if (slot.Key == nullptr)
                return nullptr;
        }
    }
    TValue* Find(const void* key) { return const_cast<TValue*>(std::as_const(*this).Find(key)); }
    /// Adds `key` (not null) with `value` when it is absent and answers true;
    /// otherwise keeps the value it has and answers false.
    bool Add(const void* key, TValue value)
    {
        if (Find(key) != nullptr)
            return false;
        if ((FCount + 1) * 2 > FSlots.size())
            Grow();
        Place(key, std::move(value));
        ++FCount;
        return true;
    }
    /// Gives `key` (not null) the value `value`, adding it when absent.
    void Set(const void* key, TValue value)
    {
        if (TValue* found = Find(key))
            *found = std::move(value);
        else
            Add(key, std::move(value));
    }
    /// The number of keys.
    std::size_t Count() const { return FCount; }

private:
    struct TSlot {
        const void* Key = nullptr;
        TValue Value{};
    };

    /// Fibonacci hashing: the top bits of the address times 2^64 / phi.
    std::size_t SlotOf(const void* key) const
    {
        return std::size_t(
            (std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >>
            FShift);
    }
    void Place(const void* key, TValue value)
    {
        std::size_t at = SlotOf(key);
        while (FSlots[at].Key != nullptr)
            at = (at + 1) & (FSlots.size() - 1);
        FSlots[at] = TSlot{key, std::move(value)};
    }
    void Grow()
    {
        std::vector<TSlot> old = std::exchange(FSlots, {});
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        FSlots.resize(size);
        FShift = 64;
        for (std::size_t s = size; s > 1; s /= 2)
            --FShift;
        for (TSlot& slot : old)
            if (slot.Key != nullptr)
                Place(slot.Key, std::move(slot.Value));
    }

    std::vector<TSlot> FSlots;
    unsigned FShift = 64;
    std::size_t FCount = 0;
};

} // namespace ovl
