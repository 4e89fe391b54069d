#pragma once
// Memory for the large temporary tables of one overlay or buffer call,
// carved from one block that the thread keeps for its next call.

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace ovl {

/// Memory for the tables of one call: carved one after another from a block
/// of a size given up front, and from the general allocator table by table
/// once the block is used up. The general allocator keeps a freed block
/// that large for the next one; a dozen tables of a few MB each went back to
/// the kernel and came again as fresh pages, one fault per 4 KB, which cost
/// a large arrangement more than all its arithmetic. Tables carved from the
/// block stay there until the arena goes; a large block is then kept for
/// the thread's next arena (one block per thread, freed when the thread
/// ends), so arenas that follow one another in a call, and calls that
/// follow one another, find its pages there. Not for use by two threads.
class TScratchArena final : public std::pmr::memory_resource {
public:
    /// An arena with a block of at least Size bytes, which it owns until it
    /// goes.
    explicit TScratchArena(std::size_t Size);
    ~TScratchArena() override;
    TScratchArena(const TScratchArena&) = delete;
    TScratchArena& operator=(const TScratchArena&) = delete;

private:
    void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
    void do_deallocate(void* P, std::size_t Bytes, std::size_t Alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override;

    std::size_t FSize = 0;
    std::unique_ptr<std::byte[]> FBlock;
    std::size_t FUsed = 0;
};

} // namespace ovl
