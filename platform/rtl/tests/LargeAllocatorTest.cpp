#include "platform/rtl/LargeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

// Vectors that grow across the huge-page size keep what they hold, and the
// large pieces start on a huge-page boundary.
TEST(LargeAllocator, GrowingVectorsKeepTheirContent)
{
    for (const std::size_t Count :
         {std::size_t{1}, std::size_t{1000}, LargeAllocationSize / 8 + 3}) {
        SCOPED_TRACE(Count);
        std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>> Values;
        for (std::size_t I = 0; I < Count; ++I)
            Values.push_back(I * 7);
        for (std::size_t I = 0; I < Count; ++I)
            ASSERT_EQ(Values[I], I * 7);
        if (Values.capacity() * sizeof(std::uint64_t) >= LargeAllocationSize) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Values.data()) % LargeAllocationSize, 0u);
        }
    }
    // A request just past a multiple of the alignment gets all of its bytes.
    auto* P = static_cast<unsigned char*>(AllocateLarge(LargeAllocationSize + 1));
    P[LargeAllocationSize] = 1;
    FreeLarge(P);
    FreeLarge(nullptr);
}

// Mapped blocks start on a multiple of their size, come zeroed and take
// writes to their last byte; sizes that are no power of two of 2 MB or more
// are refused.
TEST(LargeAllocator, MappedBlocksAreAlignedToTheirSize)
{
    for (const std::size_t Size : {LargeAllocationSize, 4 * LargeAllocationSize}) {
        SCOPED_TRACE(Size);
        auto* P = static_cast<unsigned char*>(MapAligned(Size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % Size, 0u);
        EXPECT_EQ(P[0] | P[Size / 2] | P[Size - 1], 0);
        P[0] = P[Size - 1] = 7;
        UnmapAligned(P, Size);
    }
    UnmapAligned(nullptr, LargeAllocationSize);
    for (const std::size_t Size :
         {std::size_t{0}, LargeAllocationSize / 2, 3 * LargeAllocationSize}) {
        SCOPED_TRACE(Size);
        EXPECT_THROW(MapAligned(Size), std::invalid_argument) << Size;
    }
}

} // namespace
} // namespace ovl::test
