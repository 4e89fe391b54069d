#pragma once
// Blocks a thread lets go, kept for the thread's next request of the same
// kind. A structure built and dropped again and again would otherwise hand
// its blocks back to the allocator, which returns large ones to the system,
// and pay a page fault for every 4 KB it fills again: what a kept block
// saves is its first touches, which on a virtual machine cost more than the
// work done in the memory.
//
// Cost: per thread and kind at most Limits.MaxCount blocks of at most
// Limits.MaxSize bytes stay allocated (address space and memory) while the
// thread lives; they go when it ends. No lock: every thread keeps its own.
// Under AddressSanitizer a kept block is poisoned but for its link, so a
// pointer that outlived its block is still reported when it is used.

#include "platform/rtl/AsanPoison.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace ovl {

/// Which blocks a kind keeps, per thread.
struct TKeptBlockLimits {
    /// Blocks of fewer bytes are not kept (at least LinkBytes).
    std::size_t MinSize;
    /// Blocks of more bytes are not kept.
    std::size_t MaxSize;
    /// Blocks kept at once; when that many are kept, a larger block
    /// replaces the first kept one and a block no larger is refused.
    int MaxCount;
};

/// The blocks of one kind a thread let go. TKind names the kind: a type
/// with `static constexpr TKeptBlockLimits Limits` and `static void
/// Free(std::byte* Block, std::size_t Size) noexcept`, which frees a block
/// the keeper lets go. A kept block is linked through its first LinkBytes.
template <class TKind> class TKeptBlocks {
public:
    /// Bytes at the start of a kept block that hold its link and size.
    static constexpr std::size_t LinkBytes = 16;
    static_assert(TKind::Limits.MinSize >= LinkBytes && TKind::Limits.MaxCount >= 1);

    /// A kept block of at least Size bytes (contents undefined), its size
    /// stored in Got; nullptr when this thread keeps none that large.
    static std::byte* Take(std::size_t Size, std::size_t& Got) noexcept
    {
        if constexpr (OneSize) {
            // Every kept block fits: the head serves without its memory read
            // but for the link.
            std::byte* Block = FHead;
            if (!Block || Size > TKind::Limits.MaxSize)
                return nullptr;
            FHead = *NextOf(Block);
            --FCount;
            Unpoison(Block, TKind::Limits.MaxSize);
            Got = TKind::Limits.MaxSize;
            return Block;
        }
        for (std::byte** At = &FHead; *At; At = NextOf(*At)) {
            std::byte* Block = *At;
            const std::size_t BlockSize = SizeOf(Block);
            if (BlockSize < Size)
                continue;
            *At = *NextOf(Block);
            --FCount;
            Unpoison(Block, BlockSize);
            Got = BlockSize;
            return Block;
        }
        return nullptr;
    }

    /// Keeps Block of Size bytes for a later Take: true when kept, false
    /// when the caller still owns it (its size is outside the limits, the
    /// thread is ending, or as many blocks no smaller are kept).
    static bool Give(std::byte* Block, std::size_t Size) noexcept
    {
        if (!Block || FClosed || Size < TKind::Limits.MinSize || Size > TKind::Limits.MaxSize)
            return false;
        if (FCount >= TKind::Limits.MaxCount) {
            // A full keeper of one size refuses without touching a kept
            // block, whose memory is cold by now.
            if (OneSize || SizeOf(FHead) >= Size)
                return false;
            std::byte* First = std::exchange(FHead, *NextOf(FHead));
            --FCount;
            Drop(First);
        }
        (void)&FCloser; // makes sure the blocks are freed when the thread ends
        *NextOf(Block) = FHead;
        std::memcpy(Block + sizeof(std::byte*), &Size, sizeof(Size));
        Poison(Block, Size);
        FHead = Block;
        ++FCount;
        return true;
    }

    /// Blocks this thread keeps now.
    static int KeptCount() noexcept { return FCount; }

private:
    static_assert(sizeof(std::byte*) + sizeof(std::size_t) <= LinkBytes);
    /// Whether the kind keeps blocks of one size only.
    static constexpr bool OneSize = TKind::Limits.MinSize == TKind::Limits.MaxSize;

    static std::byte** NextOf(std::byte* Block) noexcept
    {
        return reinterpret_cast<std::byte**>(Block);
    }
    static std::size_t SizeOf(const std::byte* Block) noexcept
    {
        std::size_t Size;
        std::memcpy(&Size, Block + sizeof(std::byte*), sizeof(Size));
        return Size;
    }
    static void Poison(std::byte* Block, std::size_t Size) noexcept
    {
        PoisonMemory(Block + LinkBytes, Size - LinkBytes);
    }
    static void Unpoison(std::byte* Block, std::size_t Size) noexcept
    {
        UnpoisonMemory(Block, Size);
    }
    static void Drop(std::byte* Block) noexcept
    {
        const std::size_t Size = SizeOf(Block);
        Unpoison(Block, Size);
        TKind::Free(Block, Size);
    }

    /// Frees the kept blocks when the thread ends. The plain thread-locals
    /// stay readable after it has run, so a structure that goes later in
    /// the thread's end finds the keeper closed and frees its own blocks.
    struct TCloser {
        ~TCloser()
        {
            FClosed = true;
            while (FHead)
                Drop(std::exchange(FHead, *NextOf(FHead)));
            FCount = 0;
        }
    };

    static thread_local std::byte* FHead;
    static thread_local int FCount;
    static thread_local bool FClosed;
    static thread_local TCloser FCloser;
};

template <class TKind> thread_local std::byte* TKeptBlocks<TKind>::FHead = nullptr;
template <class TKind> thread_local int TKeptBlocks<TKind>::FCount = 0;
template <class TKind> thread_local bool TKeptBlocks<TKind>::FClosed = false;
template <class TKind>
thread_local typename TKeptBlocks<TKind>::TCloser TKeptBlocks<TKind>::FCloser;

} // namespace ovl
