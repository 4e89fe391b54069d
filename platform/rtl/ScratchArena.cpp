#include "platform/rtl/ScratchArena.h"

#include "platform/rtl/KeptBlocks.h"

#include <cstdint>
#include <utility>

namespace ovl {

namespace {

/// The kind of blocks arenas keep: one per thread, however small the next
/// arena (a buffer's outline takes the block that the arrangement of the
/// previous buffer left). glibc's allocator gives blocks above its largest
/// mmap threshold (32 MB, the arena of an outline of some 3 x 10^5 points)
/// fresh from the kernel every time; a kept block's pages are there already.
struct TArenaBlock {
    static constexpr TKeptBlockLimits Limits{TScratchArena::KeptBlockMin,
                                             TScratchArena::KeptBlockLimit, 1};
    static void Free(std::byte* Block, std::size_t) noexcept { delete[] Block; }
};

using TKept = TKeptBlocks<TArenaBlock>;

std::unique_ptr<std::byte[]> TakeBlock(std::size_t Size, std::size_t& Got)
{
    if (std::byte* Kept = TKept::Take(Size, Got))
        return std::unique_ptr<std::byte[]>(Kept);
    Got = Size;
    return std::make_unique_for_overwrite<std::byte[]>(Size);
}

} // namespace

TScratchArena::TScratchArena(std::size_t Size) : FBlock(TakeBlock(Size, FSize)) {}

TScratchArena::~TScratchArena()
{
    if (TKept::Give(FBlock.get(), FSize))
        static_cast<void>(FBlock.release());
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
