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

// Mapped blocks start on a multiple of their alignment, come zeroed and take
// writes to their last byte, whether the alignment is their size, less or
// more; sizes that are no whole 2 MB and alignments that are no power of two
// of 2 MB or more are refused.
TEST(LargeAllocator, MappedBlocksAreAlignedAsAsked)
{
    struct TCase {
        std::size_t Size, Alignment;
    };
    constexpr std::size_t M2 = LargeAllocationSize;
    for (const TCase& Case :
         {TCase{M2, M2}, TCase{4 * M2, 4 * M2}, TCase{3 * M2, M2}, TCase{M2, 8 * M2}}) {
        SCOPED_TRACE(::testing::Message() << Case.Size << " at " << Case.Alignment);
        auto* P = static_cast<unsigned char*>(MapAligned(Case.Size, Case.Alignment));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % Case.Alignment, 0u);
        EXPECT_EQ(P[0] | P[Case.Size / 2] | P[Case.Size - 1], 0);
        P[0] = P[Case.Size - 1] = 7;
        UnmapAligned(P, Case.Size);
    }
    UnmapAligned(nullptr, M2);
    for (const TCase& Case : {TCase{0, M2}, TCase{M2 / 2, M2}, TCase{M2 + M2 / 2, M2}, TCase{M2, 0},
                              TCase{M2, M2 / 2}, TCase{M2, 3 * M2}}) {
        SCOPED_TRACE(::testing::Message() << Case.Size << " at " << Case.Alignment);
        EXPECT_THROW(MapAligned(Case.Size, Case.Alignment), std::invalid_argument);
    }
}

} // namespace
} // namespace ovl::test
