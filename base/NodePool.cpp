#include "base/NodePool.h"

#include "base/BlockCache.h"
#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

std::int64_t RoundUp(std::int64_t Value, std::int64_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

std::uintptr_t Address(const void* P)
{
    return reinterpret_cast<std::uintptr_t>(P);
}

} // namespace

// The head of every block; pieces follow from HeaderSize on.
struct TNodePool::TBlock {
    /// Freed pieces, linked through their first bytes.
    void* FreeHead;
    /// Bytes of the block, this head included: a power of two, and the
    /// block starts at a multiple of it.
    std::int64_t Size;
    /// Offset of the first byte never handed out.
    std::int32_t Used;
    /// Pieces handed out and not freed.
    std::int32_t Live;
    /// Where the block stands in FPartial; -1 when it is not there.
    std::int32_t PartialIndex;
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

void TNodePool::SetPieceSize(std::int32_t Value)
{
    if (FBlockCount > 0)
        throw std::logic_error("TNodePool: piece size changed while pieces exist");
    const std::int64_t Piece =
        RoundUp(std::clamp<std::int32_t>(Value, 8, MaxPieceSize), PieceAlignment);
    if (Piece != FPieceSize && FSpare) {
        Release(FSpare, true);
        FSpare = nullptr;
    }
    FPieceSize = static_cast<std::int32_t>(Piece);
    const auto Least = static_cast<std::uint64_t>(HeaderSize + MinPiecesPerBlock * Piece);
    FSmallBlockSize = std::max<std::int64_t>(SmallBlockSize, std::bit_ceil(Least));
    // Kept above the small size, so that a block's size tells its kind.
    FLargeBlockSize = std::max(LargeBlockSize, 2 * FSmallBlockSize);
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
    if (--Block->Live == 0) {
        Retire(Block);
    } else if (Block->PartialIndex < 0) {
        Block->PartialIndex = static_cast<std::int32_t>(FPartial.size());
        FPartial.push_back(Block);
    }
}

void TNodePool::Clear()
{
    // Small blocks go to the thread's cache: a pack emptied and filled again
    // then finds them without a page fault.
    for (std::uintptr_t& Start : FTable) {
        if (Start)
            Release(reinterpret_cast<TBlock*>(Start), true);
        Start = 0;
    }
    FBlockCount = 0;
    FLargeCount = 0;
    FPartial.clear();
    FFresh = nullptr;
    FLiveCount = 0;
}

bool TNodePool::IsPiece(const void* P) const
{
    const TBlock* Block = nullptr;
    if (FLargeCount > 0)
        Block = HeldBlock(Address(P) & ~std::uintptr_t(FLargeBlockSize - 1), FLargeBlockSize);
    if (!Block && FBlockCount > FLargeCount)
        Block = HeldBlock(Address(P) & ~std::uintptr_t(FSmallBlockSize - 1), FSmallBlockSize);
    if (!Block)
        return false;
    const auto Offset = static_cast<std::int64_t>(Address(P) - Address(Block));
    return Offset >= HeaderSize && Offset < Block->Used && (Offset - HeaderSize) % FPieceSize == 0;
}

inline TNodePool::TBlock* TNodePool::PieceBlock(const void* P) const
{
    // A small block may start where a large one would, so the size decides.
    if (FLargeCount > 0) {
        if (TBlock* Block =
                HeldBlock(Address(P) & ~std::uintptr_t(FLargeBlockSize - 1), FLargeBlockSize))
            return Block;
    }
    return reinterpret_cast<TBlock*>(Address(P) & ~std::uintptr_t(FSmallBlockSize - 1));
}

TNodePool::TBlock* TNodePool::HeldBlock(std::uintptr_t Start, std::int64_t SizeBytes) const
{
    if (!TableHas(Start))
        return nullptr;
    auto* Block = reinterpret_cast<TBlock*>(Start);
    return Block->Size == SizeBytes ? Block : nullptr;
}

TNodePool::TBlock* TNodePool::NewBlock()
{
    if (FPieceSize == 0)
        throw std::logic_error("TNodePool: no piece size");
    const std::int64_t Size = FAllocated >= LargeBlocksFrom ? FLargeBlockSize : FSmallBlockSize;
    // Room in the table first: a failure then leaves nothing to undo.
    TableReserve();
    TBlock* Block = FSpare;
    if (Block && Block->Size == Size) {
        FSpare = nullptr;
    } else {
        if (Size == SmallBlockSize) {
            Block = static_cast<TBlock*>(TBlockCache::TakeAligned());
        } else {
            Block = static_cast<TBlock*>(
                ::operator new(static_cast<std::size_t>(Size), std::align_val_t(Size)));
            if (Size >= LargeBlockSize)
                AdviseHugePages(Block, static_cast<std::size_t>(Size));
        }
        Block->Size = Size;
        FAllocated += Size;
    }
    Block->FreeHead = nullptr;
    Block->Used = HeaderSize;
    Block->Live = 0;
    Block->PartialIndex = -1;
    TableAdd(Address(Block));
    ++FBlockCount;
    FLargeCount += Size == FLargeBlockSize;
    FFresh = Block;
    return Block;
}

void TNodePool::Retire(TBlock* Block)
{
    Unlist(Block);
    TableRemove(Address(Block));
    --FBlockCount;
    FLargeCount -= Block->Size == FLargeBlockSize;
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
    if (Block->Size == SmallBlockSize) {
        if (Keep)
            TBlockCache::GiveAligned(Block);
        else
            TBlockCache::FreeAligned(Block);
    } else {
        ::operator delete(Block, std::align_val_t(Block->Size));
    }
}

// ---- The table of block starts ----------------------------------------------

std::size_t TNodePool::TableSlot(std::uintptr_t Start) const
{
    // Starts are multiples of 8 KB; a multiplicative hash spreads them.
    return static_cast<std::size_t>(((Start >> 13) * 0x9E3779B97F4A7C15ull) >> FTableShift);
}

bool TNodePool::TableHas(std::uintptr_t Start) const
{
    if (FTable.empty() || Start == 0)
        return false;
    const std::size_t Mask = FTable.size() - 1;
    for (std::size_t I = TableSlot(Start);; I = (I + 1) & Mask) {
        if (FTable[I] == Start)
            return true;
        if (FTable[I] == 0)
            return false;
    }
}

void TNodePool::TableReserve()
{
    // At most half full, so that probes stay short.
    if (2 * (static_cast<std::size_t>(FBlockCount) + 1) <= FTable.size())
        return;
    std::vector<std::uintptr_t> Old(std::max(MinTableSize, 2 * FTable.size()), 0);
    Old.swap(FTable);
    FTableShift = 64 - std::countr_zero(FTable.size());
    for (std::uintptr_t Start : Old)
        if (Start)
            TableAdd(Start);
}

void TNodePool::TableAdd(std::uintptr_t Start)
{
    const std::size_t Mask = FTable.size() - 1;
    std::size_t I = TableSlot(Start);
    while (FTable[I])
        I = (I + 1) & Mask;
    FTable[I] = Start;
}

void TNodePool::TableRemove(std::uintptr_t Start)
{
    const std::size_t Mask = FTable.size() - 1;
    std::size_t Hole = TableSlot(Start);
    while (FTable[Hole] != Start)
        Hole = (Hole + 1) & Mask;
    // Moves back every later entry of the run that the hole would cut off
    // from its home slot.
    for (std::size_t I = (Hole + 1) & Mask; FTable[I]; I = (I + 1) & Mask) {
        const std::size_t Home = TableSlot(FTable[I]);
        if (((I - Home) & Mask) >= ((I - Hole) & Mask)) {
            FTable[Hole] = FTable[I];
            Hole = I;
        }
    }
    FTable[Hole] = 0;
}

} // namespace ovl
