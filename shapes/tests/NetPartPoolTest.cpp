// The pool of a net's nodes and ribs: pieces never overlap, across the
// blocks they are carved from, keep their type's alignment, and a piece
// given back is handed out again before new memory is carved (and, under
// the sanitizer, cannot be used while it is out).

#include "shapes/overlay/NetPartPool.h"

#include "platform/rtl/AsanPoison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovl::test {
namespace {

/// A part of an odd size, so that pieces do not tile a block exactly.
struct TOddPart {
    double Values[13];
};

TEST(NetPartPool, PiecesStandApartAndComeBack)
{
    TNetPartPool<TOddPart> Pool;
    // Enough pieces for several blocks.
    std::vector<std::byte*> Pieces;
    for (int i = 0; i < 300; ++i) {
        auto* Piece = static_cast<std::byte*>(Pool.Get());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Piece) % alignof(TOddPart), 0u);
        // Every byte of the piece is writable.
        std::fill(Piece, Piece + sizeof(TOddPart), std::byte{0x5a});
        Pieces.push_back(Piece);
    }
    std::vector<std::byte*> Sorted = Pieces;
    std::sort(Sorted.begin(), Sorted.end(), std::less<>());
    for (std::size_t i = 1; i < Sorted.size(); ++i)
        ASSERT_GE(Sorted[i] - Sorted[i - 1], static_cast<std::ptrdiff_t>(sizeof(TOddPart)));

    // Pieces given back come out again, the last first, before any new one.
    Pool.Put(Pieces[7]);
    Pool.Put(Pieces[123]);
    if (MemoryPoisoning)
        EXPECT_TRUE(IsMemoryPoisoned(Pieces[123] + sizeof(TOddPart) - 1));
    EXPECT_EQ(Pool.Get(), Pieces[123]);
    EXPECT_EQ(Pool.Get(), Pieces[7]);
    if (MemoryPoisoning)
        EXPECT_FALSE(IsMemoryPoisoned(Pieces[7] + sizeof(TOddPart) - 1));
    auto* Fresh = static_cast<std::byte*>(Pool.Get());
    EXPECT_EQ(std::find(Pieces.begin(), Pieces.end(), Fresh), Pieces.end());
}

} // namespace
} // namespace ovl::test
