#include "platform/rtl/ScratchArena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory_resource>
#include <numeric>
#include <thread>
#include <vector>

namespace ovl {
namespace {

/// The address of the first table an arena of Size bytes carves.
const void* FirstTable(std::size_t Size)
{
    TScratchArena Arena(Size);
    std::pmr::vector<int> Table(16, 0, &Arena);
    const void* Address = Table.data();
    return Address;
}

// Tables that outgrow the block come from the general allocator and go back
// to it (the sanitizers see a bad or missing free); tables in the block
// do not overlap.
TEST(ScratchArena, TablesInAndBeyondTheBlockKeepTheirValues)
{
    TScratchArena Arena(4096);
    std::pmr::vector<int> Small(100, &Arena);
    std::iota(Small.begin(), Small.end(), 0);
    std::pmr::vector<double> Growing(&Arena);
    for (int i = 0; i < 100000; ++i)
        Growing.push_back(i * 0.5);
    std::pmr::vector<int> After(50, -1, &Arena);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Small[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < 100000; i += 997)
        EXPECT_EQ(Growing[static_cast<std::size_t>(i)], i * 0.5);
    for (int V : After)
        EXPECT_EQ(V, -1);
}

// The pages of a large block are there for the thread's next arena, even a
// small one (a buffer's outline after the previous buffer's arrangement),
// and for no other thread's.
TEST(ScratchArena, LargeBlockServesTheThreadsNextArena)
{
    const void* Large = FirstTable(std::size_t(40) << 20);
    EXPECT_EQ(FirstTable(1024), Large);
    EXPECT_EQ(FirstTable(std::size_t(40) << 20), Large);
    const void* Other = nullptr;
    std::thread([&] { Other = FirstTable(1024); }).join();
    EXPECT_NE(Other, Large);
}

} // namespace
} // namespace ovl
