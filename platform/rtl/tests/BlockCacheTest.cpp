#include "platform/rtl/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>

namespace ovl::test {
namespace {

// A block given back is the next one the thread takes, whole and aligned to
// its size; a block of another alignment is freed, not kept; another thread
// never sees this one's blocks.
TEST(BlockCache, TheThreadsNextTakeFindsTheBlockItGave)
{
    TAlignedBlock First = TBlockCache::Take();
    ASSERT_TRUE(First);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(First.get()) % TBlockCache::BlockSize, 0u);
    std::byte* const Address = First.get();
    TBlockCache::Give(std::move(First));
    TAlignedBlock Again = TBlockCache::Take();
    EXPECT_EQ(Again.get(), Address);
    Again[TBlockCache::BlockSize - 1] = std::byte{1};

    TBlockCache::Give(AllocateAlignedBlock(TBlockCache::BlockSize, 64));
    TBlockCache::Give(TAlignedBlock());
    TBlockCache::Give(std::move(Again));
    std::byte* Other = nullptr;
    std::thread([&] { Other = TBlockCache::Take().get(); }).join();
    EXPECT_NE(Other, Address);
    EXPECT_EQ(TBlockCache::Take().get(), Address);
}

} // namespace
} // namespace ovl::test
