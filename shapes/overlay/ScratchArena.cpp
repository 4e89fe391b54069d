#include "shapes/overlay/ScratchArena.h"

#include <cstdint>
#include <utility>

namespace ovl {
namespace {

/// The block of a finished large arena, kept for the thread's next one,
/// however small: a buffer's outline takes the block that the arrangement
/// of the previous buffer left, and gives it back for its own. glibc's allocator gives blocks above
/// its largest mmap threshold (32 MB, the arena of an outline of some 3 x 10^5 points) fresh from
/// the kernel every time, faulted in once per 4 KB, which cost a large buffer more than its
/// arithmetic; a kept block's pages are there already. Smaller blocks are left to the allocator:
/// freeing one raises its mmap threshold, so the next comes from its heap, and the other large
/// tables of the call (outline, result) with it - a kept small block would hold the threshold low
/// and send those to the kernel on every call. Holds one block per thread, freed when the thread
/// ends. Needs no lock.
class TKeptBlock {
public:
    /// Blocks of fewer bytes than this are not kept.
    static constexpr std::size_t KeptBlockMin = std::size_t(32) << 20;
    /// The largest block kept, bytes.
    static constexpr std::size_t KeptBlockLimit = std::size_t(128) << 20;

    /// A block of at least Size bytes (contents undefined) and its size: the
    /// kept one when it is that large, else a fresh one of Size bytes.
    static std::unique_ptr<std::byte[]> Take(std::size_t Size, std::size_t& Got)
    {
        if (Kept && KeptSize >= Size) {
            Got = KeptSize;
            return std::unique_ptr<std::byte[]>(std::exchange(Kept, nullptr));
        }
        Got = Size;
        return std::make_unique_for_overwrite<std::byte[]>(Size);
    }
    /// Keeps Block of Size bytes for a later Take, unless the thread is
    /// ending, it is outside the kept sizes or a larger one is kept already.
    static void Give(std::unique_ptr<std::byte[]> Block, std::size_t Size)
    {
        if (Closed || Size < KeptBlockMin || Size > KeptBlockLimit || (Kept && KeptSize >= Size))
            return;
        (void)&Closer; // makes sure the block is freed when the thread ends
        delete[] Kept;
        Kept = Block.release();
        KeptSize = Size;
    }

private:
    /// Frees the kept block when its thread ends; an arrangement that ends
    /// later in the thread's end then frees its own. The plain pointer stays
    /// readable after that.
    struct TCloser {
        ~TCloser()
        {
            Closed = true;
            delete[] std::exchange(Kept, nullptr);
        }
    };
    static thread_local std::byte* Kept;
    static thread_local std::size_t KeptSize;
    static thread_local bool Closed;
    static thread_local TCloser Closer;
};

thread_local std::byte* TKeptBlock::Kept = nullptr;
thread_local std::size_t TKeptBlock::KeptSize = 0;
thread_local bool TKeptBlock::Closed = false;
thread_local TKeptBlock::TCloser TKeptBlock::Closer;

} // namespace

TScratchArena::TScratchArena(std::size_t Size) : FBlock(TKeptBlock::Take(Size, FSize)) {}

TScratchArena::~TScratchArena()
{
    TKeptBlock::Give(std::move(FBlock), FSize);
}

void* TScratchArena::do_allocate(std::size_t Bytes, std::size_t Alignment)
{
    const std::size_t Start = (FUsed + Alignment - 1) / Alignment * Alignment;
    if (Start <= FSize && Bytes <= FSize - Start) {
        FUsed = Start + Bytes;
        return FBlock.get() + Start;
    }
    return std::pmr::new_delete_resource()->allocate(Bytes, Alignment);
}

void TScratchArena::do_deallocate(void* P, std::size_t Bytes, std::size_t Alignment)
{
    const auto Address = reinterpret_cast<std::uintptr_t>(P);
    const auto First = reinterpret_cast<std::uintptr_t>(FBlock.get());
    if (Address - First >= FSize)
        std::pmr::new_delete_resource()->deallocate(P, Bytes, Alignment);
}

bool TScratchArena::do_is_equal(const std::pmr::memory_resource& Other) const noexcept
{
    return this == &Other;
}

} // namespace ovl
