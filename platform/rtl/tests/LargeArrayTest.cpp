#include "platform/rtl/LargeArray.h"

#include "platform/rtl/LargeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Arrays filled one value or one run at a time across the size from which
// they are mapped, and on past several growths of the mapping, keep what
// they hold; two arrays filled in turn (as a directory's records and names
// are) do not disturb each other when one mapping has to move.
TEST(LargeArray, GrowingAcrossTheMappedSizeKeepsTheContent)
{
    const std::size_t Count = 3 * LargeAllocationSize / sizeof(std::uint64_t) + 5;
    TLargeArray<std::uint64_t> Values;
    TLargeArray<char> Text;
    const char Run[] = "abcdefghijk";
    for (std::size_t I = 0; I < Count; ++I) {
        Values.push_back(I * 7);
        Text.append(Run + I % 5, 1 + I % 7);
    }
    ASSERT_EQ(Values.size(), Count);
    std::size_t At = 0;
    for (std::size_t I = 0; I < Count; ++I) {
        ASSERT_EQ(Values[I], I * 7) << I;
        ASSERT_EQ(std::string(Text.data() + At, 1 + I % 7), std::string(Run + I % 5, 1 + I % 7))
            << I;
        At += 1 + I % 7;
    }
    EXPECT_EQ(Text.size(), At);
    EXPECT_GE(Values.capacity(), Count);

    // Shrunk and cleared arrays keep their room; released ones start anew.
    Values.shrink(3);
    EXPECT_EQ(std::vector<std::uint64_t>(Values.begin(), Values.end()),
              (std::vector<std::uint64_t>{0, 7, 14}));
    const std::size_t Room = Values.capacity();
    Values.clear();
    EXPECT_TRUE(Values.empty());
    EXPECT_EQ(Values.capacity(), Room);
    Values.release();
    EXPECT_EQ(Values.capacity(), 0u);
    Values.push_back(5);
    EXPECT_EQ(Values[0], 5u);
}

// Room reserved once holds every value without another growth, small or
// mapped.
TEST(LargeArray, ReservedRoomIsKept)
{
    for (const std::size_t Count : {std::size_t{10}, LargeAllocationSize / 4 + 1}) {
        SCOPED_TRACE(Count);
        TLargeArray<std::uint32_t> Values;
        Values.reserve(Count);
        const std::uint32_t* Data = Values.data();
        for (std::size_t I = 0; I < Count; ++I)
            Values.push_back(static_cast<std::uint32_t>(I));
        EXPECT_EQ(Values.data(), Data);
        EXPECT_EQ(Values[Count - 1], Count - 1);
    }
}

// Resizing keeps the values below the new size, across the mapped size;
// swapped arrays, one small and one mapped, exchange values and room.
TEST(LargeArray, ResizedAndSwappedArraysKeepTheirValues)
{
    const std::size_t Mapped = LargeAllocationSize / 4 + 3;
    TLargeArray<std::uint32_t> Large, Small;
    Large.resize(10);
    for (std::uint32_t I = 0; I < 10; ++I)
        Large[I] = I;
    Large.resize(Mapped);
    Large[Mapped - 1] = 99;
    EXPECT_EQ(Large.size(), Mapped);
    EXPECT_EQ(Large[9], 9u);
    Small.push_back(7);
    Large.swap(Small);
    EXPECT_EQ(Large.size(), 1u);
    EXPECT_EQ(Large[0], 7u);
    ASSERT_EQ(Small.size(), Mapped);
    EXPECT_EQ(Small[4], 4u);
    EXPECT_EQ(Small[Mapped - 1], 99u);
    Small.resize(5);
    EXPECT_EQ(std::vector<std::uint32_t>(Small.begin(), Small.end()),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    Large.push_back(8); // the small array grows on as before
    EXPECT_EQ(Large[1], 8u);
}

} // namespace
} // namespace ovl::test
