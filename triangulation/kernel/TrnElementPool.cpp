#include "triangulation/kernel/TrnElementPool.h"

#include "platform/rtl/BlockFrame.h"
#include "platform/rtl/LargeAllocator.h"
#include "triangulation/kernel/TrnModelArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

namespace ovl {

namespace {

// Slots per block when nothing was reserved: about a megabyte of triangles.
constexpr std::size_t BlockSlots = 8192;

} // namespace

TTrnElementPool::TTrnElementPool(std::size_t SlotSize)
    : FSlotSize((std::max(SlotSize, sizeof(void*)) + sizeof(void*) - 1) / sizeof(void*) *
                sizeof(void*))
{
}

TTrnElementPool::TTrnElementPool(std::size_t SlotSize, std::shared_ptr<TTrnModelArena> Arena,
                                 std::size_t Kind)
    : TTrnElementPool(SlotSize)
{
    FArena = std::move(Arena);
    FKind = Kind;
}

TTrnElementPool::~TTrnElementPool()
{
    // The arena may outlive the pool with another kind's pool in it.
    if (FArena)
        RemoveSegments(SIZE_MAX);
}

void* TTrnElementPool::Allocate()
{
    if (FFree) {
        void* Slot = FFree;
        FFree = *static_cast<void**>(Slot);
        return Slot;
    }
    if (FNext == FEnd) {
        if (FArena)
            CommitRoom(1, true);
        else
            AddBlock(BlockSlots);
    }
    void* Slot = FNext;
    FNext += FSlotSize;
    return Slot;
}

void TTrnElementPool::Release(void* Slot) noexcept
{
    *static_cast<void**>(Slot) = FFree;
    FFree = Slot;
}

bool TTrnElementPool::OwnsInBlocks(const void* P) const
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
    if (Count > Left)
        AddRoom(Count);
}

void TTrnElementPool::Extend(std::size_t Count)
{
    const std::size_t Left = static_cast<std::size_t>(FEnd - FNext) / FSlotSize;
    if (Count <= Left)
        return;
    // An arena's room goes on where it stands: no rest to use up first.
    if (FArena)
        CommitRoom(Count, false);
    else
        AddRoom(Count - Left);
}

void TTrnElementPool::AddRoom(std::size_t Count)
{
    if (FArena) {
        CommitRoom(Count, false);
        return;
    }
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

std::byte* TTrnElementPool::ReserveRun(std::size_t Count)
{
    if (Count == 0)
        return nullptr;
    Reserve(Count);
    return FNext;
}

std::byte* TTrnElementPool::TakeRun(std::size_t Count)
{
    std::byte* Run = ReserveRun(Count);
    FNext += Count * FSlotSize;
    return Run;
}

void TTrnElementPool::Clear(bool KeepSpare)
{
    if (FArena) {
        // The slots start over in one segment; its pages stay for the next
        // model when they are to be kept.
        std::size_t Keep = SIZE_MAX;
        if (KeepSpare && !FSegments.empty()) {
            Keep = 0;
            for (std::size_t i = 1; i < FSegments.size(); ++i)
                if (FSegments[i].Committed - FSegments[i].Slots >
                    FSegments[Keep].Committed - FSegments[Keep].Slots)
                    Keep = i;
        }
        RemoveSegments(Keep);
        FNext = FEnd = nullptr;
        if (!FSegments.empty()) {
            FNext = FSegments.back().Slots;
            EndAtCommitted();
        }
        FFree = nullptr;
        return;
    }
    if (KeepSpare) {
        for (TBlock& Block : FBlocks)
            if (Block.Size > FSpare.Size)
                std::swap(Block, FSpare);
    }
    FBlocks.clear();
    FNext = FEnd = nullptr;
    FFree = nullptr;
}

void TTrnElementPool::RemoveSegments(std::size_t Keep) noexcept
{
    for (std::size_t i = 0; i < FSegments.size(); ++i)
        if (i != Keep)
            FArena->RemoveSegment(FKind, FSegments[i]);
    if (Keep < FSegments.size()) {
        const TTrnModelArena::TSegment Kept = FSegments[Keep];
        FSegments.assign(1, Kept);
    } else {
        FSegments.clear();
    }
}

void TTrnElementPool::ReleaseSpare()
{
    if (!FArena) {
        FSpare = {};
        return;
    }
    if (FSegments.empty())
        return;
    TTrnModelArena::TSegment& S = FSegments.back();
    const std::size_t Step = TTrnModelArena::PageSize();
    auto* Used = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(FNext) + Step - 1) /
                                              Step * Step);
    if (Used < S.Committed) {
        FArena->Decommit(Used, S.Committed);
        S.Committed = Used;
        EndAtCommitted();
    }
}

void TTrnElementPool::EndAtCommitted()
{
    const TTrnModelArena::TSegment& S = FSegments.back();
    const std::byte* Limit = std::min(S.Committed, S.End);
    FEnd = Limit < S.Slots
               ? S.Slots
               : S.Slots + static_cast<std::size_t>(Limit - S.Slots) / FSlotSize * FSlotSize;
}

void TTrnElementPool::AddSegment(std::size_t Slots)
{
    std::size_t Held = 0;
    for (const TTrnModelArena::TSegment& S : FSegments)
        Held += static_cast<std::size_t>(S.End - S.Slots) / FSlotSize;
    // At least a page, and as large as all before: the segments of a model
    // grown one element at a time double, so that they stay few.
    const std::size_t Most = TTrnModelArena::MaxSegmentSlots(FKind, FSlotSize);
    std::size_t Want = std::max({Slots, Held, TTrnModelArena::PageSize() / FSlotSize + 1});
    Want = std::max(Slots, std::min(Want, Most));
    FSegments.reserve(FSegments.size() + 1);
    TTrnModelArena::TSegment S = FArena->AddSegment(FKind, FSlotSize, Want);
    if (!FSegments.empty()) {
        // The rest of the segment before is handed out first.
        while (FEnd != FNext) {
            FEnd -= FSlotSize;
            Release(FEnd);
        }
        FArena->ShrinkSegment(FKind, FSegments.back());
    }
    FSegments.push_back(S);
    FNext = S.Slots;
    EndAtCommitted();
}

void TTrnElementPool::CommitRoom(std::size_t Slots, bool Spare)
{
    if (FSegments.empty() ||
        Slots > static_cast<std::size_t>(FSegments.back().End - FNext) / FSlotSize)
        AddSegment(Slots);
    TTrnModelArena::TSegment& S = FSegments.back();
    const auto Left = static_cast<std::size_t>(S.End - FNext);
    std::size_t Bytes = Slots * FSlotSize;
    // Growing one slot at a time, the pages come a quarter of the segment
    // at a time: few system calls, little committed to spare.
    if (Spare && S.Committed > S.Slots)
        Bytes = std::max(Bytes, static_cast<std::size_t>(S.Committed - S.Slots) / 4);
    Bytes = std::min(Bytes, Left);
    std::byte* Want = FNext + Bytes;
    if (Want > S.Committed) {
        // Room asked for exactly ends on a small page: the pages past the
        // last whole huge page stay small, and the model takes no more than
        // it fills. Growth goes on in whole huge pages.
        const std::size_t Used = static_cast<std::size_t>(Want - S.Slots);
        const std::size_t Page = TTrnModelArena::PageSize();
        const std::size_t Step =
            Spare && Used >= TTrnModelArena::CommitStep ? TTrnModelArena::CommitStep : Page;
        const auto RoundUp = [](std::uintptr_t A, std::size_t To) {
            return (A + To - 1) / To * To;
        };
        auto* To =
            reinterpret_cast<std::byte*>(RoundUp(reinterpret_cast<std::uintptr_t>(Want), Step));
        auto* Reserved =
            reinterpret_cast<std::byte*>(RoundUp(reinterpret_cast<std::uintptr_t>(S.End), Page));
        if (To > Reserved)
            To = Reserved;
        // Room asked for exactly is about to be filled (a build's scratch
        // tables and records, a load's slots): its pages come in at once.
        FArena->Commit(S.Committed, To, !Spare);
        S.Committed = To;
    }
    EndAtCommitted();
}

void TTrnElementPool::AddBlock(std::size_t Slots)
{
    std::size_t Size = Slots * FSlotSize;
    // Large blocks are backed by huge pages where the system offers them: a
    // model of millions of elements then takes a few hundred page faults
    // instead of a hundred thousand, and fewer TLB misses when it is walked.
    // Aligned to a huge page and filling its last one, a block has no small
    // pages at its ends; the slots of that rounding serve later elements.
    const bool Large = Size >= LargeAllocationSize;
    if (Large)
        Size = (Size + LargeAllocationSize - 1) / LargeAllocationSize * LargeAllocationSize;
    void* Memory =
        Large ? ::operator new(Size, std::align_val_t(LargeAllocationSize)) : ::operator new(Size);
    TBlock Block{{static_cast<std::byte*>(Memory), TBlockDelete{Large}}, Size};
    if (Large)
        AdviseHugePages(Memory, Size);
    AddBlock(std::move(Block));
}

void TTrnElementPool::TBlockDelete::operator()(std::byte* P) const noexcept
{
    if (Large)
        ::operator delete(P, std::align_val_t(LargeAllocationSize));
    else
        ::operator delete(P);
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

// The head of a shared block, at the start of its first frame: the frame's
// head, the block's frames, and the elements made in it with the maker's
// hold while it fills it. The other frames start with a frame head alone,
// written as the maker reaches them. The slots of each frame follow at
// SharedHead.
struct TTrnSharedSlots::TBlock {
    TBlockFrame Frame{this};
    std::size_t Frames = 1;
    std::atomic<std::size_t> Live{1};
};

namespace {

constexpr std::size_t SharedHead = 64;
static_assert(sizeof(TBlockFrame) + sizeof(std::size_t) + sizeof(std::atomic<std::size_t>) <=
              SharedHead);
constexpr std::size_t FramesPerBlock = TTrnSharedSlots::BlockSize / TTrnSharedSlots::FrameSize;
static_assert(FramesPerBlock * TTrnSharedSlots::FrameSize == TTrnSharedSlots::BlockSize);
static_assert((TTrnSharedSlots::FrameSize & (TTrnSharedSlots::FrameSize - 1)) == 0);

std::size_t SlotBytes(std::size_t SlotSize)
{
    return (std::max(SlotSize, sizeof(void*)) + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
}

std::size_t SlotsPerFrame(std::size_t SlotBytes)
{
    return (TTrnSharedSlots::FrameSize - SharedHead) / SlotBytes;
}

// A whole block is a mapping of its own, offered for huge pages: the heap
// would keep the advice on its pages after the block went, and hand huge
// pages to the small blocks made there later.
void FreeBlock(void* Block, std::size_t Frames) noexcept
{
    if (Frames == FramesPerBlock)
        UnmapAligned(Block, TTrnSharedSlots::BlockSize);
    else
        std::free(Block);
}

} // namespace

TTrnSharedSlots::TSpares::~TSpares()
{
    Clear();
}

void TTrnSharedSlots::TSpares::Clear() noexcept
{
    std::vector<void*> Blocks;
    {
        std::lock_guard<std::mutex> Hold(FLock);
        Blocks.swap(FBlocks);
    }
    for (void* Block : Blocks)
        FreeBlock(Block, FramesPerBlock);
}

std::size_t TTrnSharedSlots::TSpares::Count() const
{
    std::lock_guard<std::mutex> Hold(FLock);
    return FBlocks.size();
}

void TTrnSharedSlots::TSpares::Put(void* Block) noexcept
{
    try {
        std::lock_guard<std::mutex> Hold(FLock);
        FBlocks.push_back(Block);
        return;
    } catch (...) {
        // Swallowed: with no room to note it (or no lock) the block goes
        // back to the system below, as it would have without spares.
    }
    FreeBlock(Block, FramesPerBlock);
}

void* TTrnSharedSlots::TSpares::Take() noexcept
{
    std::lock_guard<std::mutex> Hold(FLock);
    if (FBlocks.empty())
        return nullptr;
    void* Block = FBlocks.back();
    FBlocks.pop_back();
    return Block;
}

TTrnSharedSlots::TTrnSharedSlots(std::size_t SlotSize, TSpares* Spares, std::size_t Expected)
    : FSlotSize(SlotBytes(SlotSize)), FSpares(Spares), FExpected(Expected)
{
}

TTrnSharedSlots::~TTrnSharedSlots()
{
    LetGo();
}

std::size_t TTrnSharedSlots::SlotsPerBlock(std::size_t SlotSize)
{
    return FramesPerBlock * SlotsPerFrame(SlotBytes(SlotSize));
}

bool TTrnSharedSlots::SameBlock(const void* A, const void* B)
{
    return TBlockFrame::BlockOf<TBlock>(A, FrameSize) == TBlockFrame::BlockOf<TBlock>(B, FrameSize);
}

std::size_t TTrnSharedSlots::BlockBytes(const void* Slot)
{
    return TBlockFrame::BlockOf<TBlock>(Slot, FrameSize)->Frames * FrameSize;
}

void TTrnSharedSlots::StartBlock()
{
    const std::size_t PerFrame = SlotsPerFrame(FSlotSize);
    const std::size_t Frames =
        FExpected == 0 ? FramesPerBlock
                       : std::min((FExpected + PerFrame - 1) / PerFrame, FramesPerBlock);
    void* Memory = nullptr;
    if (Frames == FramesPerBlock) {
        Memory = FSpares ? FSpares->Take() : nullptr;
        if (!Memory)
            Memory = MapAligned(BlockSize, BlockSize);
    } else {
        Memory = std::aligned_alloc(FrameSize, Frames * FrameSize);
        if (!Memory)
            throw std::bad_alloc();
    }
    LetGo();
    // Every slot counts as handed out from the start, so that taking one
    // costs no atomic step; LetGo takes back those never handed out.
    const std::size_t Slots = Frames * PerFrame;
    FBlock = new (Memory) TBlock;
    FBlock->Frames = Frames;
    FBlock->Live.store(1 + Slots, std::memory_order_relaxed);
    FNext = static_cast<std::byte*>(Memory) + SharedHead;
    FEnd = FNext + PerFrame * FSlotSize;
    FFramesLeft = Frames - 1;
    FExpected = FExpected > Slots ? FExpected - Slots : 0;
}

void* TTrnSharedSlots::Allocate()
{
    if (FNext == FEnd) {
        if (FFramesLeft > 0) {
            // The next frame of the block: its head first.
            std::byte* Frame = reinterpret_cast<std::byte*>(
                                   reinterpret_cast<std::uintptr_t>(FEnd - 1) & ~(FrameSize - 1)) +
                               FrameSize;
            new (Frame) TBlockFrame{FBlock};
            FNext = Frame + SharedHead;
            FEnd = FNext + SlotsPerFrame(FSlotSize) * FSlotSize;
            --FFramesLeft;
        } else {
            StartBlock();
        }
    }
    void* Slot = FNext;
    FNext += FSlotSize;
    return Slot;
}

void TTrnSharedSlots::Release(void* Slot) noexcept
{
    Release(Slot, 1);
}

void TTrnSharedSlots::Release(void* Slot, std::size_t Count, TSpares* Keep) noexcept
{
    Drop(*TBlockFrame::BlockOf<TBlock>(Slot, FrameSize), Count, Keep);
}

void TTrnSharedSlots::Drop(TBlock& Block, std::size_t Count, TSpares* Keep) noexcept
{
    if (Block.Live.fetch_sub(Count, std::memory_order_acq_rel) == Count) {
        const std::size_t Frames = Block.Frames;
        Block.~TBlock();
        if (Keep && Frames == FramesPerBlock)
            Keep->Put(&Block);
        else
            FreeBlock(&Block, Frames);
    }
}

void TTrnSharedSlots::LetGo() noexcept
{
    // The hold, and the slots counted but never handed out.
    if (FBlock)
        Drop(*FBlock, 1 + static_cast<std::size_t>(FEnd - FNext) / FSlotSize +
                          FFramesLeft * SlotsPerFrame(FSlotSize));
    FBlock = nullptr;
    FNext = FEnd = nullptr;
    FFramesLeft = 0;
}

} // namespace ovl
