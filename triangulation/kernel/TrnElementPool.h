#pragma once
// Storage for the elements of a built model. A model holds millions of nodes,
// ribs and triangles; taken one by one from the heap, each costs a call and a
// header, and a cleared model frees them one by one again. A pool hands out
// slots of one size from large blocks, takes freed slots back for the next
// element and lets all its blocks go at once.
//
// Serves the InsertRandom/ovl rows of TriangulationBench and Build/ovl of
// TrnBuildBench (a model of 10^6 points freed at once, reloaded without new
// pages). Cost: a pool of blocks holds its blocks and one spare (address
// space as much as memory); a pool in an arena holds its segments there
// (TrnModelArena.h). TTrnSharedSlots holds blocks of 64 KB frames, as many
// as its slots need up to 2 MB, and its TSpares those of 2 MB kept for the
// next maker; giving slots back is for any thread (an atomic count per
// block), taking them for one per maker.

#include "triangulation/kernel/TrnModelArena.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ovl {

/// Slots of one size carved from blocks. Not thread-safe; a pool belongs to
/// the set whose elements live in it.
class TTrnElementPool {
public:
    /// Slots of SlotSize bytes (rounded up to a multiple of the pointer
    /// size, at least one pointer), aligned for any element class.
    explicit TTrnElementPool(std::size_t SlotSize);
    /// Slots of SlotSize bytes (a multiple of the pointer size) in segments
    /// of kind Kind (TTrnModelArena::NodeKind or TriangleKind) of Arena,
    /// which the pool shares with the pools of the model's other element
    /// kinds. A segment is made as large as the room asked for and at
    /// least as large as the pool's segments before it, so that the address
    /// space taken stays within about twice what the pool fills.
    TTrnElementPool(std::size_t SlotSize, std::shared_ptr<TTrnModelArena> Arena, std::size_t Kind);
    ~TTrnElementPool();
    TTrnElementPool(const TTrnElementPool&) = delete;
    TTrnElementPool& operator=(const TTrnElementPool&) = delete;

    /// Bytes of one slot.
    std::size_t SlotSize() const { return FSlotSize; }
    /// Uninitialised storage for one element: a slot given back before, or
    /// the next one of the last block. Raises std::bad_alloc when memory is
    /// exhausted.
    void* Allocate();
    /// Takes back a slot of this pool whose element was destroyed.
    void Release(void* Slot) noexcept;
    /// Whether P is a slot of one of this pool's blocks.
    bool Owns(const void* P) const
    {
        // In an arena a check of the few segments, asked for every element
        // of a model that goes.
        if (!FArena)
            return OwnsInBlocks(P);
        const auto* B = static_cast<const std::byte*>(P);
        const std::less<const std::byte*> Less;
        for (const TTrnModelArena::TSegment& S : FSegments)
            if (!Less(B, S.Slots) && Less(B, S.End))
                return true;
        return false;
    }
    /// Makes room for Count more slots in one block, so that a known number
    /// of elements takes no more than it needs.
    void Reserve(std::size_t Count);
    /// Makes room for Count more slots with as little to spare as it can:
    /// the rest of the last block first, then a block of the slots missing.
    void Extend(std::size_t Count);
    /// Makes room for Count slots in a row of one block (as Reserve) and
    /// answers where the room starts, which is where the next TakeRun
    /// starts (nullptr for none). Until slots are taken from it, the room's
    /// bytes may serve as scratch memory: a build keeps its tables in the
    /// room of the triangles it is going to make.
    std::byte* ReserveRun(std::size_t Count);
    /// Count slots in a row of one block, never slots given back before:
    /// slot i lies i × SlotSize bytes after the first, which is answered
    /// (nullptr for none). Slots of the run never used go back with Release.
    std::byte* TakeRun(std::size_t Count);
    /// Lets every block go; every element in them must have been destroyed.
    /// With KeepSpare the largest block stays as spare storage, which the
    /// next Reserve takes instead of fresh memory when it fits (and is at
    /// most twice the room asked), and lets go otherwise: a reloaded model
    /// then costs no new pages. ReleaseSpare lets it go.
    void Clear(bool KeepSpare = false);
    /// Lets the spare block go, if any (in an arena: the pages committed
    /// after the last slot handed out, and the segments but the current).
    void ReleaseSpare();
    /// The arena the slots lie in; nullptr for a pool of blocks.
    const std::shared_ptr<TTrnModelArena>& Arena() const { return FArena; }

private:
    /// Frees a block's memory with the alignment it was taken with.
    struct TBlockDelete {
        /// Aligned to LargeAllocationSize (value-initialised: false).
        bool Large;
        void operator()(std::byte* P) const noexcept;
    };
    struct TBlock {
        std::unique_ptr<std::byte[], TBlockDelete> Memory;
        std::size_t Size = 0;
    };
    /// Owns for a pool of blocks.
    bool OwnsInBlocks(const void* P) const;
    /// A new last block of at least Slots slots: the spare when it fits,
    /// fresh memory otherwise.
    void AddRoom(std::size_t Slots);
    void AddBlock(std::size_t Slots);
    void AddBlock(TBlock Block);
    /// Commits the arena's pages up to room for Slots more slots after
    /// FNext, in a new segment when the current one has no such room, and
    /// with Spare some more to grow into.
    void CommitRoom(std::size_t Slots, bool Spare);
    /// Starts a segment for at least Slots slots; the rest of the current
    /// one is handed out first, and its reservation past its committed
    /// pages goes back.
    void AddSegment(std::size_t Slots);
    /// Gives every segment back but Keep (none for SIZE_MAX).
    void RemoveSegments(std::size_t Keep) noexcept;
    /// Puts FEnd after the last whole slot of the current segment's
    /// committed pages.
    void EndAtCommitted();

    std::size_t FSlotSize;
    /// Blocks in the order of their addresses, for Owns.
    std::vector<TBlock> FBlocks;
    /// The unused rest of the block made last.
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
    /// Released slots, each holding the next one.
    void* FFree = nullptr;
    /// The block Clear kept; no memory when none.
    TBlock FSpare{};
    /// In an arena: its segments, the current one last (FEnd is the last
    /// whole slot of its committed pages). No blocks then.
    std::shared_ptr<TTrnModelArena> FArena;
    std::size_t FKind = 0;
    std::vector<TTrnModelArena::TSegment> FSegments;
};

/// Slots for elements that may outlive the set that made them: input
/// elements that an undo record keeps after they left their set. A block
/// is one frame of FrameSize bytes or a row of them, aligned to a frame,
/// and every frame starts with a head that names the block (TBlockFrame),
/// so that a slot finds its block; no slot crosses a frame. A maker takes
/// blocks as large as the slots it expects need, up to BlockSize: a small
/// model's sources take a frame of the heap, and only a block of BlockSize
/// is aligned and offered for huge pages, as it is filled whole. Each block
/// counts the elements made in it and goes with the last of them (and the
/// maker's hold; the maker counts every slot when it makes the block and
/// takes back the unused ones when it lets go). Taking slots is for one
/// thread per maker; giving them back is for any thread.
class TTrnSharedSlots {
public:
    /// Bytes of one frame: a power of two.
    static constexpr std::size_t FrameSize = std::size_t(64) << 10;
    /// Bytes of the largest block: a whole number of frames.
    static constexpr std::size_t BlockSize = std::size_t(2) << 20;

    /// Blocks of BlockSize whose elements all went, kept for the makers
    /// that follow instead of going back to the system: their pages are
    /// there already, where fresh ones would be cleared by the system page
    /// by page as they are first written. Taking and giving are for any
    /// thread.
    class TSpares {
    public:
        TSpares() = default;
        /// Lets every block kept go.
        ~TSpares();
        TSpares(const TSpares&) = delete;
        TSpares& operator=(const TSpares&) = delete;
        /// Lets every block kept go.
        void Clear() noexcept;
        /// Number of blocks kept.
        std::size_t Count() const;

    private:
        friend class TTrnSharedSlots;
        /// Keeps Block's memory (BlockSize bytes, no element in it); lets
        /// it go when there is no room to note it.
        void Put(void* Block) noexcept;
        /// A block's memory kept; nullptr when none is.
        void* Take() noexcept;

        mutable std::mutex FLock;
        std::vector<void*> FBlocks;
    };

    /// Slots of SlotSize bytes (rounded up to a multiple of the pointer
    /// size), in blocks of Spares first (may be nullptr; it must outlive
    /// the maker's Allocate calls). Expected: the slots the maker is going
    /// to hand out, which sizes its blocks (0: unknown, blocks of
    /// BlockSize).
    explicit TTrnSharedSlots(std::size_t SlotSize, TSpares* Spares = nullptr,
                             std::size_t Expected = 0);
    /// Lets go of the block being filled: it goes now when no element lives
    /// in it.
    ~TTrnSharedSlots();
    TTrnSharedSlots(const TTrnSharedSlots&) = delete;
    TTrnSharedSlots& operator=(const TTrnSharedSlots&) = delete;

    /// Slots of SlotSize bytes that a block of BlockSize holds.
    static std::size_t SlotsPerBlock(std::size_t SlotSize);
    /// Uninitialised storage for one element, counted in its block until
    /// Release. Raises std::bad_alloc when memory is exhausted.
    void* Allocate();
    /// Gives back a slot of any maker whose element was destroyed.
    static void Release(void* Slot) noexcept;
    /// Gives back Count slots of the block that holds Slot at once, as
    /// Count calls of Release would (Slot is not touched). A block left
    /// without elements goes to Keep when given and of BlockSize (none of
    /// the maker's holds it any more), to the system otherwise.
    static void Release(void* Slot, std::size_t Count, TSpares* Keep = nullptr) noexcept;
    /// Whether the slots A and B lie in one block.
    static bool SameBlock(const void* A, const void* B);
    /// Bytes of the block that holds Slot.
    static std::size_t BlockBytes(const void* Slot);

private:
    struct TBlock;
    /// Starts a block for the slots still expected; raises std::bad_alloc.
    void StartBlock();
    /// Drops the maker's hold on the block being filled.
    void LetGo() noexcept;
    /// Takes Count from Block's live count; the block goes at zero, to
    /// Keep when given.
    static void Drop(TBlock& Block, std::size_t Count, TSpares* Keep = nullptr) noexcept;

    std::size_t FSlotSize;
    TSpares* FSpares;
    /// Slots the maker still expects to hand out (0: unknown).
    std::size_t FExpected;
    TBlock* FBlock = nullptr;
    /// The rest of the frame being filled, and the frames of the block
    /// after it.
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
    std::size_t FFramesLeft = 0;
};

} // namespace ovl
