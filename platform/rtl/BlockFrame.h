#pragma once
// Which block holds a piece, answered from the piece's address alone: blocks
// are aligned to a power-of-two frame size (or a multiple of it), and every
// frame of a block starts with a head that names the block.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovl {

/// The head every frame of a block starts with. A block is aligned to the
/// frame size and spans one frame or several; its first frame's head is the
/// start of the block's own head, and no piece crosses into the next frame.
/// The head of a piece's frame is then where the piece's address, its low
/// bits cleared, points.
struct TBlockFrame {
    /// The block this frame lies in (its first frame's address).
    void* Block;

    /// The block holding the piece at Piece, in blocks of frames of
    /// FrameSize bytes (a power of two): read from the head of its frame.
    /// Piece must lie in a frame whose head was written.
    template <class TBlock> static TBlock* BlockOf(const void* Piece, std::size_t FrameSize)
    {
        const auto Frame = reinterpret_cast<std::uintptr_t>(Piece) & ~(FrameSize - 1);
        return static_cast<TBlock*>(reinterpret_cast<const TBlockFrame*>(Frame)->Block);
    }
};

/// Frees memory from AllocateAlignedBlock with the alignment it was made with.
struct TAlignedBlockDelete {
    /// Bytes the memory was aligned to.
    std::size_t Alignment = alignof(std::max_align_t);
    void operator()(std::byte* Memory) const noexcept;
};

/// Memory of a block made by AllocateAlignedBlock; frees it when it goes.
using TAlignedBlock = std::unique_ptr<std::byte[], TAlignedBlockDelete>;

/// Size bytes of uninitialised memory starting at a multiple of Alignment (a
/// power of two). Raises std::bad_alloc when memory is exhausted.
TAlignedBlock AllocateAlignedBlock(std::size_t Size, std::size_t Alignment);

} // namespace ovl
