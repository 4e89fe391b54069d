#include "base/packs/NodePool.h"

#include "base/RoundUp.h"
#include "platform/rtl/AsanPoison.h"
#include "platform/rtl/BlockCache.h"
#include "platform/rtl/BlockFrame.h"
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

std::uintptr_t Address(const void* P)
{
    return reinterpret_cast<std::uintptr_t>(P);
}

} // namespace

// The head of every block, starting with the head of its first frame; pieces
// follow from HeaderSize on.
struct TNodePool::TBlock {
    /// Names this block, for the pieces of the first frame.
    TBlockFrame Frame;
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
    /// Whether the block was mapped from the kernel (else it came from the heap).
    bool Large;
};

namespace {
constexpr std::int32_t HeaderSize = 64;
// The head of every later frame of a large block, rounded so that the pieces
// after it keep their alignment.
constexpr std::int32_t FrameHeadSize = TNodePool::PieceAlignment;
static_assert(HeaderSize % TNodePool::PieceAlignment == 0);
static_assert(sizeof(TBlockFrame) <= FrameHeadSize);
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
    if (!FBlocks.empty())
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
}

void* TNodePool::Allocate()
{
    TBlock* Block;
    void* Piece;
    if (!FPartial.empty()) {
        Block = FPartial.back();
        Piece = Block->FreeHead;
        UnpoisonMemory(Piece, static_cast<std::size_t>(FPieceSize));
        std::memcpy(&Block->FreeHead, Piece, sizeof(void*));
        if (!Block->FreeHead) {
            Block->PartialIndex = -1;
            FPartial.pop_back();
        }
    } else {
        Block = FFresh;
        if (!Block || Block->Used + FPieceSize > FFreshLimit)
            Block = FreshRoom();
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
    // Under the sanitizer a stale pointer to a freed piece is reported at
    // its first use, as one to freed heap memory would be.
    PoisonMemory(P, static_cast<std::size_t>(FPieceSize));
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
    for (TBlock* Block : FBlocks)
        Release(Block, true);
    FBlocks.clear();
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
    if (Offset >= Block->Used)
        return false;
    // Pieces lie whole in their frame, from after its head on.
    const std::int64_t InFrame = Offset & (FSmallBlockSize - 1);
    const std::int64_t First = Offset < FSmallBlockSize ? HeaderSize : FrameHeadSize;
    return InFrame >= First && (InFrame - First) % FPieceSize == 0 &&
           InFrame + FPieceSize <= FSmallBlockSize;
}

inline TNodePool::TBlock* TNodePool::PieceBlock(const void* P) const
{
    return TBlockFrame::BlockOf<TBlock>(P, static_cast<std::size_t>(FSmallBlockSize));
}

TNodePool::TBlock* TNodePool::FindBlock(const void* P) const
{
    const std::uintptr_t At = Address(P);
    // The last block that starts at or before P.
    auto It = std::upper_bound(FBlocks.begin(), FBlocks.end(), At,
                               [](std::uintptr_t A, const TBlock* B) { return A < Address(B); });
    if (It == FBlocks.begin())
        return nullptr;
    --It;
    return At - Address(*It) < static_cast<std::uintptr_t>((*It)->Size) ? *It : nullptr;
}

[[gnu::noinline]] TNodePool::TBlock* TNodePool::FreshRoom()
{
    if (FFresh && FFreshLimit < FFresh->Size) {
        std::byte* Frame = reinterpret_cast<std::byte*>(FFresh) + FFreshLimit;
        new (Frame) TBlockFrame{FFresh};
        FFresh->Used = static_cast<std::int32_t>(FFreshLimit + FrameHeadSize);
        FFreshLimit += FSmallBlockSize;
        return FFresh;
    }
    return NewBlock();
}

TNodePool::TBlock* TNodePool::NewBlock()
{
    if (FPieceSize == 0)
        throw std::logic_error("TNodePool: no piece size");
    const bool Large = FAllocated >= LargeBlocksFrom;
    const std::int64_t Size = Large ? FLargeBlockSize : FSmallBlockSize;
    // Room in the list first: a failure then leaves nothing to undo.
    FBlocks.reserve(FBlocks.size() + 1);
    TBlock* Block = FSpare;
    if (Block && Block->Size == Size && Block->Large == Large) {
        FSpare = nullptr;
        // Its freed pieces are cut fresh again.
        UnpoisonMemory(Block, static_cast<std::size_t>(Size));
    } else {
        // Every block is aligned to its size, so that its frames are.
        if (Large) {
            // Fresh from the kernel: heap memory touched before would keep
            // its small pages, and a walk through them misses the address
            // translation cache at every level.
            Block = static_cast<TBlock*>(
                MapAligned(static_cast<std::size_t>(Size), static_cast<std::size_t>(Size)));
        } else {
            Block = reinterpret_cast<TBlock*>(
                (Size == SmallBlockSize ? TBlockCache::Take()
                                        : AllocateAlignedBlock(static_cast<std::size_t>(Size),
                                                               static_cast<std::size_t>(Size)))
                    .release());
        }
        Block->Frame.Block = Block;
        Block->Size = Size;
        Block->Large = Large;
        FAllocated += Size;
    }
    Block->FreeHead = nullptr;
    Block->Used = HeaderSize;
    Block->Live = 0;
    Block->PartialIndex = -1;
    FBlocks.insert(
        std::upper_bound(FBlocks.begin(), FBlocks.end(), Block,
                         [](const TBlock* A, const TBlock* B) { return Address(A) < Address(B); }),
        Block);
    FFresh = Block;
    FFreshLimit = FSmallBlockSize;
    return Block;
}

[[gnu::noinline]] void TNodePool::Retire(TBlock* Block)
{
    Unlist(Block);
    FBlocks.erase(
        std::lower_bound(FBlocks.begin(), FBlocks.end(), Block,
                         [](const TBlock* A, const TBlock* B) { return Address(A) < Address(B); }));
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
    // Whoever has the memory next finds it usable.
    UnpoisonMemory(Block, static_cast<std::size_t>(Block->Size));
    FAllocated -= Block->Size;
    if (Block->Large) {
        UnmapAligned(Block, static_cast<std::size_t>(Block->Size));
        return;
    }
    const auto Size = static_cast<std::size_t>(Block->Size);
    TAlignedBlock Memory(reinterpret_cast<std::byte*>(Block), TAlignedBlockDelete{Size});
    if (Keep && Block->Size == SmallBlockSize)
        TBlockCache::Give(std::move(Memory));
}

} // namespace ovl
