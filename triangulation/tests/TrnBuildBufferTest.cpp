#include "triangulation/kernel/TrnBuildBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace ovl::test {

namespace {

// A table that grows from a few entries past the huge-page size and back is
// moved between both kinds of memory; every move must keep the values and
// give the memory back as it was taken (the sanitizer checks the alignment
// of each release against its allocation).
TEST(TrnBuildBuffer, TablesKeepTheirValuesAcrossTheLargeSize)
{
    TTrnBuildVector<std::uint32_t> Table;
    const std::size_t Large = LargeAllocationSize / sizeof(std::uint32_t);
    for (std::size_t i = 0; i < 2 * Large + 3; ++i)
        Table.push_back(std::uint32_t(i * 2654435761u));
    for (std::size_t i = 0; i < Table.size(); ++i)
        ASSERT_EQ(Table[i], std::uint32_t(i * 2654435761u)) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Table.data()) % LargeAllocationSize, 0u);
    Table.resize(10);
    Table.shrink_to_fit();
    EXPECT_EQ(Table.size(), 10u);
    EXPECT_EQ(Table[9], std::uint32_t(9 * 2654435761u));
}

TEST(TrnBuildBuffer, ImpossibleSizesRaiseBadAlloc)
{
    TTrnBuildAllocator<std::uint64_t> Allocator;
    EXPECT_THROW(static_cast<void>(Allocator.allocate(std::size_t(-1) / 4)), std::bad_alloc);
}

} // namespace

} // namespace ovl::test
