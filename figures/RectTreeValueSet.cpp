#include "figures/RectTreeValueSet.h"

#include <cstring>
#include <new>
#include <utility>

namespace ovl {

namespace {

// The table starts on a cache line, so that a probe and the few after it
// mostly read one line.
constexpr std::align_val_t TableAlignment{64};

} // namespace

TRectTreeValueSet::~TRectTreeValueSet()
{
    ::operator delete(FSlots, TableAlignment);
}

void TRectTreeValueSet::Swap(TRectTreeValueSet& Other) noexcept
{
    std::swap(FSlots, Other.FSlots);
    std::swap(FMask, Other.FMask);
    std::swap(FShift, Other.FShift);
    std::swap(FCount, Other.FCount);
}

bool TRectTreeValueSet::Remove(const void* Value)
{
    if (FCount == 0)
        return false;
    std::size_t Hole = SlotOf(Value);
    for (;; Hole = (Hole + 1) & FMask) {
        if (FSlots[Hole] == nullptr)
            return false;
        if (FSlots[Hole] == Value)
            break;
    }
    // Every value after the hole up to the next free slot moves into it when
    // its home lies no further on than the hole, cyclically: each stays
    // reachable from its home without a gap on the way.
    for (std::size_t At = (Hole + 1) & FMask; FSlots[At] != nullptr; At = (At + 1) & FMask) {
        const std::size_t Home = SlotOf(FSlots[At]);
        if (((At - Home) & FMask) >= ((At - Hole) & FMask)) {
            FSlots[Hole] = FSlots[At];
            Hole = At;
        }
    }
    FSlots[Hole] = nullptr;
    --FCount;
    return true;
}

void TRectTreeValueSet::AddAll(std::span<void* const> Values)
{
    Reserve(FCount + Values.size());
    // Far enough ahead for the misses of a table beyond the caches to
    // overlap, near enough that the lines asked for are still there.
    constexpr std::size_t Ahead = 16;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i + Ahead < Values.size())
            __builtin_prefetch(FSlots + SlotOf(Values[i + Ahead]), 1);
        Add(Values[i]);
    }
}

void TRectTreeValueSet::Reserve(std::size_t Count)
{
    if (Count * 2 > Capacity())
        Grow(Count);
}

void TRectTreeValueSet::Clear()
{
    ::operator delete(FSlots, TableAlignment);
    FSlots = nullptr;
    FMask = 0;
    FShift = 64;
    FCount = 0;
}

void TRectTreeValueSet::AppendTo(std::vector<void*>& List) const
{
    List.reserve(List.size() + FCount);
    for (std::size_t At = 0; At < Capacity(); ++At) {
        if (FSlots[At] != nullptr)
            List.push_back(FSlots[At]);
    }
}

void TRectTreeValueSet::Grow(std::size_t Count)
{
    std::size_t Slots = 16;
    unsigned Shift = 60;
    while (Slots < Count * 2) {
        if (Slots > SIZE_MAX / (2 * sizeof(void*)))
            throw std::bad_alloc();
        Slots *= 2;
        --Shift;
    }
    auto** Table = static_cast<void**>(::operator new(Slots * sizeof(void*), TableAlignment));
    std::memset(Table, 0, Slots * sizeof(void*));
    void** Old = FSlots;
    const std::size_t OldSlots = Capacity();
    FSlots = Table;
    FMask = Slots - 1;
    FShift = Shift;
    for (std::size_t From = 0; From < OldSlots; ++From) {
        if (Old[From] == nullptr)
            continue;
        std::size_t At = SlotOf(Old[From]);
        while (FSlots[At] != nullptr)
            At = (At + 1) & FMask;
        FSlots[At] = Old[From];
    }
    ::operator delete(Old, TableAlignment);
}

} // namespace ovl
