#include "base/packs/LocalHeap.h"

#include "base/RoundUp.h"
#include "platform/rtl/AsanPoison.h"
#include "platform/rtl/BlockCache.h"
#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ovl {

namespace {

constexpr std::int64_t MaxBlockSize = INT32_MAX / 4096 * 4096;

void GiveBlock(TLocalBlock& Block)
{
    // Freed pieces are poisoned; whoever has the memory next finds it usable.
    UnpoisonMemory(Block.Memory.get(), static_cast<std::size_t>(Block.Size));
    if (Block.Size == TBlockCache::BlockSize)
        TBlockCache::Give(std::move(Block.Memory));
    else
        Block.Memory.reset();
}

} // namespace

TLocalHeap::TLocalHeap() = default;

TLocalHeap::~TLocalHeap()
{
    Clear();
}

void* TLocalHeap::GetMem(std::int32_t MemSize)
{
    if (MemSize <= 0)
        return nullptr;
    // Pieces are laid end to end; rounding each to the alignment keeps the
    // next one aligned.
    const std::int64_t Piece = RoundUp(MemSize, PieceAlignment);
    for (TFreeList& List : FFree) {
        if (List.Piece == Piece && List.Head) {
            void* Result = List.Head;
            UnpoisonMemory(Result, static_cast<std::size_t>(Piece));
            std::memcpy(&List.Head, Result, sizeof(void*));
            std::memset(Result, 0, static_cast<std::size_t>(Piece));
            FUsedMemory += MemSize;
            return Result;
        }
    }
    if (!FBlocks.empty()) {
        TLocalBlock& Last = *FBlocks.back();
        if (Last.Size - Last.Used >= Piece) {
            std::byte* Result = Last.Memory.get() + Last.Used;
            Last.Used += static_cast<std::int32_t>(Piece);
            FUsedMemory += MemSize;
            std::memset(Result, 0, static_cast<std::size_t>(Piece));
            return Result;
        }
    }
    // The free tail of the previous block is never used again.
    const std::int64_t Size = Piece > FBlockSize ? RoundUp(Piece, 4096) : FBlockSize;
    if (Size > MaxBlockSize)
        throw std::bad_alloc();
    auto Block = std::make_unique<TLocalBlock>();
    // Pieces are zeroed as they are handed out: memory never used is never touched.
    // Large blocks go on huge pages where the system offers them: a heap of
    // megabytes then takes a page fault a block, not one every 4 KB.
    const bool Large = Size >= static_cast<std::int64_t>(LargeAllocationSize);
    Block->Memory = Size == TBlockCache::BlockSize
                        ? TBlockCache::Take()
                        : AllocateAlignedBlock(static_cast<std::size_t>(Size),
                                               Large ? LargeAllocationSize
                                                     : static_cast<std::size_t>(PieceAlignment));
    if (Large)
        AdviseHugePages(Block->Memory.get(), static_cast<std::size_t>(Size));
    std::memset(Block->Memory.get(), 0, static_cast<std::size_t>(Piece));
    Block->Size = static_cast<std::int32_t>(Size);
    Block->Used = static_cast<std::int32_t>(Piece);
    FBlocks.push_back(std::move(Block));
    FBlockBytes += FBlockSize;
    FUsedMemory += MemSize;
    return FBlocks.back()->Memory.get();
}

void TLocalHeap::FreeMem(void* P, std::int32_t MemSize)
{
    if (!P || MemSize <= 0)
        return;
    const std::int64_t Piece = RoundUp(MemSize, PieceAlignment);
    FUsedMemory -= MemSize;
    for (TFreeList& List : FFree) {
        if (List.Piece == Piece) {
            std::memcpy(P, &List.Head, sizeof(void*));
            List.Head = P;
            PoisonMemory(P, static_cast<std::size_t>(Piece));
            return;
        }
    }
    std::memset(P, 0, sizeof(void*));
    FFree.push_back({Piece, P});
    // Under the sanitizer a stale pointer to a freed piece is reported at
    // its first use, as one to freed heap memory would be.
    PoisonMemory(P, static_cast<std::size_t>(Piece));
}

void* TLocalHeap::GetMem(TLocalHeap* Heap, std::int32_t MemSize)
{
    if (Heap)
        return Heap->GetMem(MemSize);
    if (MemSize <= 0)
        return nullptr;
    void* P = std::calloc(1, static_cast<std::size_t>(MemSize));
    if (!P)
        throw std::bad_alloc();
    return P;
}

void TLocalHeap::Clear()
{
    FUsedMemory = 0;
    FBlockBytes = 0;
    FFree.clear();
    for (auto& Block : FBlocks)
        GiveBlock(*Block);
    FBlocks.clear();
}

void TLocalHeap::Swap(TLocalHeap& Other) noexcept
{
    std::swap(FUsedMemory, Other.FUsedMemory);
    std::swap(FBlockBytes, Other.FBlockBytes);
    FFree.swap(Other.FFree);
    FBlocks.swap(Other.FBlocks);
    std::swap(FBlockSize, Other.FBlockSize);
}

std::int64_t TLocalHeap::AllocatedMemory() const
{
    return FBlockBytes;
}

void TLocalHeap::SetBlockSize(std::int32_t Value)
{
    FBlockSize =
        Value < 32
            ? 32
            : static_cast<std::int32_t>(std::min<std::int64_t>(RoundUp(Value, 32), MaxBlockSize));
}

bool TLocalHeap::IsPieceStart(const void* P, std::int32_t PieceSize) const
{
    if (PieceSize <= 0)
        return false;
    const std::int64_t Piece = RoundUp(PieceSize, PieceAlignment);
    const auto Address = reinterpret_cast<std::uintptr_t>(P);
    for (const auto& Block : FBlocks) {
        const auto Begin = reinterpret_cast<std::uintptr_t>(Block->Memory.get());
        if (Address >= Begin && Address < Begin + static_cast<std::uintptr_t>(Block->Used))
            return (Address - Begin) % static_cast<std::uintptr_t>(Piece) == 0;
    }
    return false;
}

} // namespace ovl
