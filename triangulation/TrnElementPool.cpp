#include "triangulation/TrnElementPool.h"

#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

namespace ovl {

namespace {

// Slots per block when nothing was reserved: about a megabyte of triangles.
constexpr std::size_t BlockSlots = 8192;

// Blocks from this size on are backed by huge pages where the system offers
// them: a model of millions of elements then takes a few hundred page faults
// instead of a hundred thousand, and fewer TLB misses when it is walked.
constexpr std::size_t HugePageBlock = std::size_t(8) << 20;

} // namespace

TTrnElementPool::TTrnElementPool(std::size_t SlotSize)
    : FSlotSize((std::max(SlotSize, sizeof(void*)) + sizeof(void*) - 1) / sizeof(void*) *
                sizeof(void*))
{
}

TTrnElementPool::~TTrnElementPool() = default;

void* TTrnElementPool::Allocate()
{
    if (FFree) {
        void* Slot = FFree;
        FFree = *static_cast<void**>(Slot);
        return Slot;
    }
    if (FNext == FEnd)
        AddBlock(BlockSlots);
    void* Slot = FNext;
    FNext += FSlotSize;
    return Slot;
}

void TTrnElementPool::Release(void* Slot) noexcept
{
    *static_cast<void**>(Slot) = FFree;
    FFree = Slot;
}

bool TTrnElementPool::Owns(const void* P) const
{
    const auto* B = static_cast<const std::byte*>(P);
    // The last block that starts at or before P.
    auto It = std::upper_bound(FBlocks.begin(), FBlocks.end(), B,
                               [](const std::byte* Value, const TBlock& Block) {
                                   return std::less<const std::byte*>()(Value, Block.Memory.get());
                               });
    if (It == FBlocks.begin())
        return false;
    --It;
    return std::less<const std::byte*>()(B, It->Memory.get() + It->Size);
}

void TTrnElementPool::Reserve(std::size_t Count)
{
    const std::size_t Left = static_cast<std::size_t>(FEnd - FNext) / FSlotSize;
    if (Count <= Left)
        return;
    // The spare serves when it fits and is not more than twice too large;
    // otherwise it goes first, so that a load needs no more memory at its
    // peak than it did without the spare, and a small model keeps no large
    // block.
    if (const std::size_t Spare = FSpare.Size / FSlotSize; Spare >= Count && Spare / 2 <= Count) {
        AddBlock(std::exchange(FSpare, {}));
        return;
    }
    FSpare = {};
    AddBlock(Count);
}

void TTrnElementPool::Clear(bool KeepSpare)
{
    if (KeepSpare) {
        for (TBlock& Block : FBlocks)
            if (Block.Size > FSpare.Size)
                std::swap(Block, FSpare);
    }
    FBlocks.clear();
    FNext = FEnd = nullptr;
    FFree = nullptr;
}

void TTrnElementPool::AddBlock(std::size_t Slots)
{
    const std::size_t Size = Slots * FSlotSize;
    TBlock Block{std::make_unique_for_overwrite<std::byte[]>(Size), Size};
    if (Size >= HugePageBlock)
        AdviseHugePages(Block.Memory.get(), Size);
    AddBlock(std::move(Block));
}

void TTrnElementPool::AddBlock(TBlock Block)
{
    std::byte* Start = Block.Memory.get();
    const std::size_t Size = Block.Size / FSlotSize * FSlotSize;
    // The rest of the block made before is handed out first.
    while (FEnd != FNext) {
        FEnd -= FSlotSize;
        Release(FEnd);
    }
    auto At = std::upper_bound(FBlocks.begin(), FBlocks.end(), Start,
                               [](const std::byte* Value, const TBlock& B) {
                                   return std::less<const std::byte*>()(Value, B.Memory.get());
                               });
    FBlocks.insert(At, std::move(Block));
    FNext = Start;
    FEnd = Start + Size;
}

} // namespace ovl
