#include "platform/rtl/KeptBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace ovl::test {
namespace {

/// Blocks of 64 to 4096 bytes, two per thread, counted as they are freed.
struct TTestBlock {
    static constexpr TKeptBlockLimits Limits{64, 4096, 2};
    static inline std::atomic<int> Freed{0};
    static void Free(std::byte* Block, std::size_t) noexcept
    {
        ++Freed;
        ::operator delete(Block);
    }
};
using TKept = TKeptBlocks<TTestBlock>;

std::byte* NewBlock(std::size_t Size)
{
    return static_cast<std::byte*>(::operator new(Size));
}

/// Takes back every block the thread keeps, so that cases start empty.
void Empty()
{
    std::size_t Got = 0;
    while (std::byte* Block = TKept::Take(0, Got))
        ::operator delete(Block);
}

// What a thread keeps: sizes within the limits, as many as the count allows,
// a larger block in place of a kept one when full; a take finds a block
// large enough or nothing. Refused blocks stay the caller's.
TEST(KeptBlocks, KeepsWithinTheLimitsAndTakesLargeEnough)
{
    Empty();
    const int FreedBefore = TTestBlock::Freed;
    struct TGive {
        std::size_t Size;
        bool Kept;
    };
    std::vector<std::byte*> Refused;
    for (const TGive& G : {TGive{32, false}, TGive{8192, false}, TGive{256, true}, TGive{128, true},
                           TGive{128, false}, TGive{1024, true}}) {
        SCOPED_TRACE(G.Size);
        std::byte* Block = NewBlock(G.Size);
        EXPECT_EQ(TKept::Give(Block, G.Size), G.Kept);
        if (!G.Kept)
            Refused.push_back(Block);
    }
    EXPECT_FALSE(TKept::Give(nullptr, 256));
    // The 1024 bytes replaced the 128 kept last.
    EXPECT_EQ(TKept::KeptCount(), 2);
    EXPECT_EQ(TTestBlock::Freed, FreedBefore + 1);
    std::size_t Got = 0;
    EXPECT_EQ(TKept::Take(2048, Got), nullptr);
    std::byte* Large = TKept::Take(512, Got);
    ASSERT_NE(Large, nullptr);
    EXPECT_EQ(Got, 1024u);
    Large[Got - 1] = std::byte{1};
    ::operator delete(Large);
    std::byte* Small = TKept::Take(0, Got);
    ASSERT_NE(Small, nullptr);
    EXPECT_EQ(Got, 256u);
    ::operator delete(Small);
    EXPECT_EQ(TKept::Take(0, Got), nullptr);
    for (std::byte* Block : Refused)
        ::operator delete(Block);
}

// A block kept by one thread serves no other, and goes when its thread ends.
TEST(KeptBlocks, BlocksStayWithTheirThreadAndGoWithIt)
{
    Empty();
    const int FreedBefore = TTestBlock::Freed;
    std::thread([] {
        EXPECT_TRUE(TKept::Give(NewBlock(512), 512));
        EXPECT_TRUE(TKept::Give(NewBlock(1024), 1024));
    }).join();
    EXPECT_EQ(TTestBlock::Freed, FreedBefore + 2);
    std::size_t Got = 0;
    EXPECT_EQ(TKept::Take(0, Got), nullptr);
}

#ifdef OVL_ASAN_POISON
// The sanitizer still sees a kept block as freed memory: a stale pointer into
// it is reported, and a block taken again is usable whole.
TEST(KeptBlocks, KeptBlocksArePoisonedButForTheirLink)
{
    Empty();
    std::byte* Block = NewBlock(1024);
    ASSERT_TRUE(TKept::Give(Block, 1024));
    EXPECT_FALSE(__asan_address_is_poisoned(Block));
    EXPECT_TRUE(__asan_address_is_poisoned(Block + TKept::LinkBytes));
    EXPECT_TRUE(__asan_address_is_poisoned(Block + 1023));
    std::size_t Got = 0;
    ASSERT_EQ(TKept::Take(1024, Got), Block);
    EXPECT_EQ(__asan_region_is_poisoned(Block, 1024), nullptr);
    ::operator delete(Block);
}
#endif

} // namespace
} // namespace ovl::test
