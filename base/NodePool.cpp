#include "base/NodePool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace ovl {

namespace {

constexpr std::int32_t SmallBlockSize = 8192;
constexpr std::int32_t LargeBlockSize = 2 << 20; // one huge page
constexpr std::int64_t LargeBlocksFrom = 1 << 20;
constexpr std::int32_t MaxPieceSize = 1 << 24;
// A block takes at least this many pieces.
constexpr std::int64_t MinPiecesPerBlock = 16;
// Small blocks start on a cache line, so that pieces sit alike in every block.
constexpr std::size_t SmallBlockAlignment = 64;

std::int64_t RoundUp(std::int64_t Value, std::int64_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

// Blocks are kept in the order of their addresses.
bool Before(const void* A, const void* B)
{
    return reinterpret_cast<std::uintptr_t>(A) < reinterpret_cast<std::uintptr_t>(B);
}

} // namespace

// The head of every block; pieces follow from HeaderSize on.
struct TNodePool::TBlock {
    /// Freed pieces, linked through their first bytes.
    void* FreeHead;
    /// Bytes of the block, this head included.
    std::int32_t Size;
    /// Offset of the first byte never handed out.
    std::int32_t Used;
    /// Pieces handed out and not freed.
    std::int32_t Live;
    /// Whether the block is in FPartial.
    bool Listed;
    /// Whether the block has huge-page alignment.
    bool Large;
};

namespace {
constexpr std::int32_t HeaderSize = 64;
}

TNodePool::TNodePool(std::int32_t PieceSize)
{
    if (PieceSize > 0)
        SetPieceSize(PieceSize);
}

TNodePool::~TNodePool()
{
    Clear();
    if (FSpare)
        Release(FSpare);
}

void TNodePool::SetPieceSize(std::int32_t Value)
{
    if (!FBlocks.empty())
        throw std::logic_error("TNodePool: piece size changed while pieces exist");
    const std::int64_t Piece =
        RoundUp(std::clamp<std::int32_t>(Value, 8, MaxPieceSize), PieceAlignment);
    if (Piece != FPieceSize && FSpare) {
        Release(FSpare);
        FSpare = nullptr;
    }
    FPieceSize = static_cast<std::int32_t>(Piece);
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
            Block->Listed = false;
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
    TBlock* Block = P ? BlockOf(P) : nullptr;
    if (!Block)
        return;
    std::memcpy(P, &Block->FreeHead, sizeof(void*));
    Block->FreeHead = P;
    --FLiveCount;
    if (--Block->Live == 0) {
        Retire(Block);
    } else if (!Block->Listed) {
        Block->Listed = true;
        FPartial.push_back(Block);
    }
}

void TNodePool::Clear()
{
    for (TBlock* Block : FBlocks) {
        // One small block stays for the next use: a pack emptied and filled
        // again then allocates nothing.
        if (!FSpare && Block->Size == SmallBlockSize)
            FSpare = Block;
        else
            Release(Block);
    }
    FBlocks.clear();
    FPartial.clear();
    FFresh = nullptr;
    FLiveCount = 0;
}

bool TNodePool::IsPiece(const void* P) const
{
    const TBlock* Block = BlockOf(P);
    if (!Block)
        return false;
    const auto Offset = static_cast<std::int64_t>(static_cast<const std::byte*>(P) -
                                                  reinterpret_cast<const std::byte*>(Block));
    return Offset >= HeaderSize && Offset < Block->Used && (Offset - HeaderSize) % FPieceSize == 0;
}

TNodePool::TBlock* TNodePool::BlockOf(const void* P) const
{
    if (FBlocks.empty())
        return nullptr;
    // Addresses of unrelated objects compare as integers; the search halves
    // without branches, as the side it takes is a coin toss.
    const auto Address = reinterpret_cast<std::uintptr_t>(P);
    TBlock* const* First = FBlocks.data();
    for (std::size_t Count = FBlocks.size(); Count > 1;) {
        const std::size_t Half = Count / 2;
        First = reinterpret_cast<std::uintptr_t>(First[Half]) <= Address ? First + Half : First;
        Count -= Half;
    }
    TBlock* Block = *First;
    const auto Begin = reinterpret_cast<std::uintptr_t>(Block);
    return Address >= Begin && Address - Begin < static_cast<std::uintptr_t>(Block->Size) ? Block
                                                                                          : nullptr;
}

TNodePool::TBlock* TNodePool::NewBlock()
{
    if (FPieceSize == 0)
        throw std::logic_error("TNodePool: no piece size");
    TBlock* Block = FSpare;
    if (Block && Block->Size - HeaderSize >= FPieceSize) {
        FSpare = nullptr;
    } else {
        const bool Large = FAllocated >= LargeBlocksFrom;
        const std::int64_t Least = RoundUp(HeaderSize + MinPiecesPerBlock * FPieceSize, 4096);
        const std::int64_t Size =
            std::max<std::int64_t>(Large ? LargeBlockSize : SmallBlockSize,
                                   Large ? RoundUp(Least, LargeBlockSize) : Least);
        const std::size_t Alignment = Large ? LargeBlockSize : SmallBlockAlignment;
        Block = static_cast<TBlock*>(
            ::operator new(static_cast<std::size_t>(Size), std::align_val_t(Alignment)));
        if (Large) {
            // A hint only: without huge pages the block works the same.
            (void)madvise(Block, static_cast<std::size_t>(Size), MADV_HUGEPAGE);
        }
        Block->Size = static_cast<std::int32_t>(Size);
        Block->Large = Large;
        FAllocated += Size;
    }
    Block->FreeHead = nullptr;
    Block->Used = HeaderSize;
    Block->Live = 0;
    Block->Listed = false;
    FBlocks.insert(std::upper_bound(FBlocks.begin(), FBlocks.end(), Block, Before), Block);
    FFresh = Block;
    return Block;
}

void TNodePool::Retire(TBlock* Block)
{
    if (Block->Listed)
        FPartial.erase(std::find(FPartial.rbegin(), FPartial.rend(), Block).base() - 1);
    FBlocks.erase(std::lower_bound(FBlocks.begin(), FBlocks.end(), Block, Before));
    if (FFresh == Block)
        FFresh = nullptr;
    if (!FSpare)
        FSpare = Block;
    else
        Release(Block);
}

void TNodePool::Release(TBlock* Block)
{
    FAllocated -= Block->Size;
    ::operator delete(Block, std::align_val_t(Block->Large ? LargeBlockSize : SmallBlockAlignment));
}

} // namespace ovl
