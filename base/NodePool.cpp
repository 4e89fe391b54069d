#include "base/NodePool.h"

#include "base/BlockCache.h"
#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace ovl {

namespace {

constexpr std::int32_t SmallBlockSize = TBlockCache::BlockSize;
constexpr std::int32_t LargeBlockSize = 2 << 20; // one huge page
constexpr std::int64_t LargeBlocksFrom = 1 << 20;
constexpr std::int32_t MaxPieceSize = 1 << 24;
// A block takes at least this many pieces.
constexpr std::int64_t MinPiecesPerBlock = 16;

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
    /// Whether the block has huge-page alignment (else it came from new[]).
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
        Release(FSpare, true);
}

void TNodePool::SetPieceSize(std::int32_t Value)
{
    if (!FBlocks.empty())
        throw std::logic_error("TNodePool: piece size changed while pieces exist");
    const std::int64_t Piece =
        RoundUp(std::clamp<std::int32_t>(Value, 8, MaxPieceSize), PieceAlignment);
    if (Piece != FPieceSize && FSpare) {
        Release(FSpare, true);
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
        if (Large) {
            Block = static_cast<TBlock*>(
                ::operator new(static_cast<std::size_t>(Size), std::align_val_t(LargeBlockSize)));
            AdviseHugePages(Block, static_cast<std::size_t>(Size));
        } else {
            Block = reinterpret_cast<TBlock*>(
                (Size == SmallBlockSize
                     ? TBlockCache::Take()
                     : std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(Size)))
                    .release());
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
        Release(Block, false);
}

void TNodePool::Release(TBlock* Block, bool Keep)
{
    FAllocated -= Block->Size;
    if (Block->Large) {
        ::operator delete(Block, std::align_val_t(LargeBlockSize));
        return;
    }
    std::unique_ptr<std::byte[]> Memory(reinterpret_cast<std::byte*>(Block));
    if (Keep && Block->Size == SmallBlockSize)
        TBlockCache::Give(std::move(Memory));
}

} // namespace ovl
