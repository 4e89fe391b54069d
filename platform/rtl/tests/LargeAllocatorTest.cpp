#include "platform/rtl/LargeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
} // namespace ovl::test
