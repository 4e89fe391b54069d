#include "platform/rtl/LargeAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

/// Fills a vector of Count values past the huge-page size and back: every
/// move between the two kinds of memory keeps the values and gives the
/// memory back as it was taken (the sanitizer checks the alignment of each
/// release against its allocation).
template <class TVector> void GrowAndShrink(std::size_t Count)
{
    SCOPED_TRACE(Count);
    TVector Values;
    for (std::size_t I = 0; I < Count; ++I)
        Values.push_back(I * 2654435761u);
    for (std::size_t I = 0; I < Count; ++I)
        ASSERT_EQ(Values[I], I * 2654435761u) << I;
    if (Values.capacity() * sizeof(Values[0]) >= LargeAllocationSize) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Values.data()) % LargeAllocationSize, 0u);
    }
    Values.resize(std::min<std::size_t>(Count, 10));
    Values.shrink_to_fit();
    for (std::size_t I = 0; I < Values.size(); ++I)
        ASSERT_EQ(Values[I], I * 2654435761u) << I;
}

// Vectors of both allocators that grow across the huge-page size keep what
// they hold, and the large pieces start on a huge-page boundary.
TEST(LargeAllocator, GrowingVectorsKeepTheirContent)
{
    for (const std::size_t Count :
         {std::size_t{1}, std::size_t{1000}, LargeAllocationSize / 8 + 3}) {
        GrowAndShrink<std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>>>(Count);
        GrowAndShrink<TLargeBuffer<std::uint64_t>>(Count);
    }
    // A request just past a multiple of the alignment gets all of its bytes.
    auto* P = static_cast<unsigned char*>(AllocateLarge(LargeAllocationSize + 1));
    P[LargeAllocationSize] = 1;
    FreeLarge(P);
    FreeLarge(nullptr);
}

// A count whose bytes do not fit a size_t is refused, not wrapped around to
// a few bytes.
TEST(LargeAllocator, ImpossibleSizesRaiseBadAlloc)
{
    TLargeAllocator<std::uint64_t> Allocator;
    EXPECT_THROW(static_cast<void>(Allocator.allocate(std::size_t(-1) / 8 + 2)), std::bad_alloc);
    TLargeBufferAllocator<std::uint64_t> Buffer;
    EXPECT_THROW(static_cast<void>(Buffer.allocate(std::size_t(-1) / 8 + 2)), std::bad_alloc);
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
