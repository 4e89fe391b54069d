#include "base/NodePool.h"

#include "base/BlockCache.h"
#include "base/RoundUp.h"
#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace ovl {

namespace {

constexpr std::int64_t SmallBlockSize = TBlockCache::BlockSize;
constexpr std::int64_t LargeBlockSize = 2 << 20; // one huge page
constexpr std::int64_t LargeBlocksFrom = 1 << 20;
constexpr std::int32_t MaxPieceSize = 1 << 24;
// A block takes at least this many pieces.
constexpr std::int64_t MinPiecesPerBlock = 16;
constexpr std::size_t MinTableSize = 16;
constexpr std::uintptr_t LargeKey = std::uintptr_t{1} << 63;

std::uintptr_t Address(const void* P)
{
    return reinterpret_cast<std::uintptr_t>(P);
}

} // namespace

// The head of every block; pieces follow from HeaderSize on.
struct TNodePool::TBlock {
    /// Freed pieces, linked through their first bytes.
    void* FreeHead;
    /// Bytes of the block, this head included (a power of two).
    std::int64_t Size;
    /// Offset of the first byte never handed out.
    std::int32_t Used;
    /// Pieces handed out and not freed.
    std::int32_t Live;
    /// Where the block stands in FPartial; -1 when it is not there.
    std::int32_t PartialIndex;
    /// Whether the block is aligned to its size (else it came from new[]).
    bool Large;
};

namespace {
constexpr std::int32_t HeaderSize = 64;
static_assert(HeaderSize % TNodePool::PieceAlignment == 0);
} // namespace

TNodePool::TNodePool(std::int32_t PieceSize)
{
    if (PieceSize > 0)
        SetPieceSize(PieceSize);
}

TNodePool::~TNodePool()
{
    Clear();
    if (FSpare)
        Release(FSpare, true);
}

void TNodePool::SetPieceSize(std::int32_t Value, std::int32_t Alignment)
{
    if (Alignment < static_cast<std::int32_t>(alignof(void*)) || Alignment > PieceAlignment ||
        !std::has_single_bit(static_cast<std::uint32_t>(Alignment)))
        throw std::invalid_argument("TNodePool: piece alignment out of range");
    if (FBlockCount > 0)
        throw std::logic_error("TNodePool: piece size changed while pieces exist");
    // Blocks start at multiples of PieceAlignment and their pieces after a
    // head of a multiple of it, so a size that is a multiple of Alignment
    // keeps every piece aligned.
    const std::int64_t Piece = RoundUp(std::clamp<std::int32_t>(Value, 8, MaxPieceSize), Alignment);
    if (Piece != FPieceSize && FSpare) {
        Release(FSpare, true);
        FSpare = nullptr;
    }
    FPieceSize = static_cast<std::int32_t>(Piece);
    const auto Least = static_cast<std::uint64_t>(HeaderSize + MinPiecesPerBlock * Piece);
    FSmallBlockSize = std::max<std::int64_t>(SmallBlockSize, std::bit_ceil(Least));
    FLargeBlockSize = std::max<std::int64_t>(LargeBlockSize, std::bit_ceil(Least));
    FSmallShift = std::countr_zero(static_cast<std::uint64_t>(FSmallBlockSize));
    FLargeShift = std::countr_zero(static_cast<std::uint64_t>(FLargeBlockSize));
}

void* TNodePool::Allocate()
{
    TBlock* Block;
    void* Piece;
    if (!FPartial.empty()) {
        Block = FPartial.back();
        Piece = Block->FreeHead;
        std::memcpy(&Block->FreeHead, Piece, sizeof(void*));
        if (!Block->FreeHead) {
            Block->PartialIndex = -1;
            FPartial.pop_back();
        }
    } else {
        Block = FFresh;
        if (!Block || Block->Size - Block->Used < FPieceSize)
            Block = NewBlock();
        Piece = reinterpret_cast<std::byte*>(Block) + Block->Used;
        Block->Used += FPieceSize;
    }
    ++Block->Live;
    ++FLiveCount;
    std::memset(Piece, 0, static_cast<std::size_t>(FPieceSize));
    return Piece;
}

void TNodePool::Free(void* P)
{
    if (!P)
        return;
    TBlock* Block = PieceBlock(P);
    std::memcpy(P, &Block->FreeHead, sizeof(void*));
    Block->FreeHead = P;
    --FLiveCount;
    if (--Block->Live == 0)
        Retire(Block);
    else if (Block->PartialIndex < 0)
        List(Block);
}

// Out of line, as Retire, so that a plain Free stays a short call.
[[gnu::noinline]] void TNodePool::List(TBlock* Block)
{
    Block->PartialIndex = static_cast<std::int32_t>(FPartial.size());
    FPartial.push_back(Block);
}

void TNodePool::Clear()
{
    // Small blocks go to the thread's cache: a pack emptied and filled again
    // then finds them without a page fault.
    for (TSlot& Slot : FTable) {
        if (Slot.Start)
            Release(reinterpret_cast<TBlock*>(Slot.Start), true);
        Slot = {};
    }
    FSlotCount = 0;
    FBlockCount = 0;
    FLargeCount = 0;
    FPartial.clear();
    FFresh = nullptr;
    FLiveCount = 0;
}

bool TNodePool::IsPiece(const void* P) const
{
    const TBlock* Block = FindBlock(P);
    if (!Block)
        return false;
    const auto Offset = static_cast<std::int64_t>(Address(P) - Address(Block));
    return Offset >= HeaderSize && Offset < Block->Used && (Offset - HeaderSize) % FPieceSize == 0;
}

inline TNodePool::TBlock* TNodePool::FindLargeBlock(std::uintptr_t At) const
{
    if (FLargeCount == 0)
        return nullptr;
    const TSlot* Slot = TableFind((At >> FLargeShift) | LargeKey);
    return Slot ? reinterpret_cast<TBlock*>(Slot->Start) : nullptr;
}

inline TNodePool::TBlock* TNodePool::PieceBlock(const void* P) const
{
    const std::uintptr_t At = Address(P);
    if (TBlock* Block = FindLargeBlock(At))
        return Block;
    // The piece lies in the small block that starts in its frame when that
    // one starts at or before it, else in the one reaching in from the frame
    // before. Which of the two is a coin toss for pieces freed in no order:
    // picked without a branch. (A start of 0, no block, wraps above At.)
    const TSlot* Slot = TableFind(At >> FSmallShift);
    const std::uintptr_t Start = Slot->Start;
    const std::uintptr_t Prev = Slot->Prev;
    return reinterpret_cast<TBlock*>(Start - 1 < At ? Start : Prev);
}

inline TNodePool::TBlock* TNodePool::FindBlock(const void* P) const
{
    const std::uintptr_t At = Address(P);
    if (TBlock* Block = FindLargeBlock(At))
        return Block;
    if (FBlockCount > FLargeCount) {
        if (const TSlot* Slot = TableFind(At >> FSmallShift)) {
            if (Slot->Start && Slot->Start <= At)
                return reinterpret_cast<TBlock*>(Slot->Start);
            if (Slot->Prev && At - Slot->Prev < static_cast<std::uintptr_t>(FSmallBlockSize))
                return reinterpret_cast<TBlock*>(Slot->Prev);
        }
    }
    return nullptr;
}

TNodePool::TBlock* TNodePool::NewBlock()
{
    if (FPieceSize == 0)
        throw std::logic_error("TNodePool: no piece size");
    const bool Large = FAllocated >= LargeBlocksFrom;
    const std::int64_t Size = Large ? FLargeBlockSize : FSmallBlockSize;
    // Room in the table first: a failure then leaves nothing to undo.
    TableReserve();
    TBlock* Block = FSpare;
    if (Block && Block->Size == Size && Block->Large == Large) {
        FSpare = nullptr;
    } else {
        if (Large) {
            // Fresh from the kernel: heap memory touched before would keep
            // its small pages, and a walk through them misses the address
            // translation cache at every level.
            Block = static_cast<TBlock*>(MapAligned(static_cast<std::size_t>(Size)));
        } else {
            Block = reinterpret_cast<TBlock*>(
                (Size == SmallBlockSize
                     ? TBlockCache::Take()
                     : std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(Size)))
                    .release());
        }
        Block->Size = Size;
        Block->Large = Large;
        FAllocated += Size;
    }
    Block->FreeHead = nullptr;
    Block->Used = HeaderSize;
    Block->Live = 0;
    Block->PartialIndex = -1;
    const std::uintptr_t Start = Address(Block);
    if (Large) {
        TableSlot((Start >> FLargeShift) | LargeKey).Start = Start;
    } else {
        TableSlot(Start >> FSmallShift).Start = Start;
        if (Start & (FSmallBlockSize - 1))
            TableSlot((Start >> FSmallShift) + 1).Prev = Start;
    }
    ++FBlockCount;
    FLargeCount += Large;
    FFresh = Block;
    return Block;
}

[[gnu::noinline]] void TNodePool::Retire(TBlock* Block)
{
    Unlist(Block);
    const std::uintptr_t Start = Address(Block);
    if (Block->Large) {
        TableClear((Start >> FLargeShift) | LargeKey, &TSlot::Start);
    } else {
        TableClear(Start >> FSmallShift, &TSlot::Start);
        if (Start & (FSmallBlockSize - 1))
            TableClear((Start >> FSmallShift) + 1, &TSlot::Prev);
    }
    --FBlockCount;
    FLargeCount -= Block->Large;
    if (FFresh == Block)
        FFresh = nullptr;
    if (!FSpare)
        FSpare = Block;
    else
        Release(Block, false);
}

void TNodePool::Unlist(TBlock* Block)
{
    const std::int32_t Index = Block->PartialIndex;
    if (Index < 0)
        return;
    TBlock* Last = FPartial.back();
    FPartial[static_cast<std::size_t>(Index)] = Last;
    Last->PartialIndex = Index;
    FPartial.pop_back();
    Block->PartialIndex = -1;
}

void TNodePool::Release(TBlock* Block, bool Keep)
{
    FAllocated -= Block->Size;
    if (Block->Large) {
        UnmapAligned(Block, static_cast<std::size_t>(Block->Size));
        return;
    }
    std::unique_ptr<std::byte[]> Memory(reinterpret_cast<std::byte*>(Block));
    if (Keep && Block->Size == SmallBlockSize)
        TBlockCache::Give(std::move(Memory));
}

// ---- The table of blocks ----------------------------------------------------

inline std::size_t TNodePool::TableHome(std::uintptr_t Key) const
{
    return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> FTableShift);
}

inline const TNodePool::TSlot* TNodePool::TableFind(std::uintptr_t Key) const
{
    // Asked only while the pool holds blocks, so the table is not empty.
    for (std::size_t I = TableHome(Key);; I = (I + 1) & FTableMask) {
        const TSlot& Slot = FTable[I];
        if (Slot.Key == Key)
            return &Slot;
        if (!Slot.Key)
            return nullptr;
    }
}

void TNodePool::TableReserve()
{
    // At most half full, so that probes stay short; a block takes up to two.
    if (2 * (FSlotCount + 2) <= FTable.size())
        return;
    std::vector<TSlot> Old(std::max(MinTableSize, 2 * FTable.size()));
    Old.swap(FTable);
    FTableShift = 64 - std::countr_zero(FTable.size());
    FTableMask = FTable.size() - 1;
    FSlotCount = 0;
    for (const TSlot& Slot : Old)
        if (Slot.Key)
            TableSlot(Slot.Key) = Slot;
}

TNodePool::TSlot& TNodePool::TableSlot(std::uintptr_t Key)
{
    const std::size_t Mask = FTableMask;
    std::size_t I = TableHome(Key);
    for (; FTable[I].Key; I = (I + 1) & Mask)
        if (FTable[I].Key == Key)
            return FTable[I];
    ++FSlotCount;
    FTable[I] = {Key, 0, 0};
    return FTable[I];
}

void TNodePool::TableClear(std::uintptr_t Key, std::uintptr_t TSlot::*Field)
{
    const std::size_t Mask = FTableMask;
    std::size_t Hole = TableHome(Key);
    while (FTable[Hole].Key != Key)
        Hole = (Hole + 1) & Mask;
    FTable[Hole].*Field = 0;
    if (FTable[Hole].Start || FTable[Hole].Prev)
        return;
    --FSlotCount;
    // Moves back every later slot of the run that the hole would cut off
    // from its home.
    for (std::size_t I = (Hole + 1) & Mask; FTable[I].Key; I = (I + 1) & Mask) {
        const std::size_t Home = TableHome(FTable[I].Key);
        if (((I - Home) & Mask) >= ((I - Hole) & Mask)) {
            FTable[Hole] = FTable[I];
            Hole = I;
        }
    }
    FTable[Hole] = {};
}

} // namespace ovl
