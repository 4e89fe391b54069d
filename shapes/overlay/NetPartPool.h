#pragma once
// The memory of a geometric net's nodes or ribs (see GeometricNet.h): pieces
// of one size carved from blocks of the thread's TBlockCache, a freed piece
// handed out again first. A piece costs a pointer bump, not a search of
// free lists and a zero-fill of its own (the net's constructors set every
// member). Cost: blocks of TBlockCache::BlockSize (8 KB) bytes while the
// pool lives, at most one of them partly used, kept by the thread's cache
// for its next net when the pool goes. No threads, no lock.

#include "platform/rtl/AsanPoison.h"
#include "platform/rtl/BlockCache.h"
#include "platform/rtl/BlockFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ovl {

/// Pieces for objects of type T. Not thread-safe; belongs to one net.
template <class T> class TNetPartPool {
public:
    TNetPartPool() = default;
    TNetPartPool(const TNetPartPool&) = delete;
    TNetPartPool& operator=(const TNetPartPool&) = delete;
    ~TNetPartPool()
    {
        // The cache takes the blocks whole, freed pieces and all.
        for (TAlignedBlock& Block : FBlocks) {
            UnpoisonMemory(Block.get(), static_cast<std::size_t>(TBlockCache::BlockSize));
            TBlockCache::Give(std::move(Block));
        }
    }

    /// Uninitialised memory for one T, valid until Put or the pool's end.
    /// Raises std::bad_alloc when memory is exhausted.
    void* Get()
    {
        if (FFree) {
            void* Piece = FFree;
            UnpoisonMemory(Piece, PieceSize());
            std::memcpy(&FFree, Piece, sizeof(void*));
            return Piece;
        }
        if (FNext == FEnd)
            TakeBlock();
        void* Piece = FNext;
        FNext += PieceSize();
        return Piece;
    }
    /// Takes back a piece that Get handed out (its T destroyed), to be
    /// handed out again.
    void Put(void* Piece)
    {
        std::memcpy(Piece, &FFree, sizeof(void*));
        FFree = Piece;
        // Under the sanitizer a stale pointer to a freed piece is reported at
        // its first use.
        PoisonMemory(static_cast<std::byte*>(Piece) + sizeof(void*), PieceSize() - sizeof(void*));
    }

private:
    /// A piece keeps T's alignment and room for the free list's link (a
    /// function: T is complete only where pieces are handed out).
    static constexpr std::size_t PieceSize()
    {
        constexpr std::size_t Size =
            (std::max(sizeof(T), sizeof(void*)) + alignof(T) - 1) / alignof(T) * alignof(T);
        static_assert(Size <= static_cast<std::size_t>(TBlockCache::BlockSize));
        return Size;
    }

    void TakeBlock()
    {
        FBlocks.push_back(TBlockCache::Take());
        FNext = FBlocks.back().get();
        constexpr std::size_t Pieces =
            static_cast<std::size_t>(TBlockCache::BlockSize) / PieceSize();
        FEnd = FNext + Pieces * PieceSize();
    }

    std::vector<TAlignedBlock> FBlocks;
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
    /// Pieces given back, linked through their first bytes.
    void* FFree = nullptr;
};

} // namespace ovl
