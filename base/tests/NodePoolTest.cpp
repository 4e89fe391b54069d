#include "base/packs/NodePool.h"

#include "base/tests/AllZero.h"
#include "platform/rtl/AsanPoison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

TEST(NodePool, PiecesAreAlignedZeroedAndReusedLastFreedFirst)
{
    TNodePool Pool(40);
    EXPECT_EQ(Pool.PieceSize(), 48);
    std::vector<void*> Pieces;
    for (int I = 0; I < 500; ++I) {
        Pieces.push_back(Pool.Allocate());
        ASSERT_TRUE(AllZero(Pieces.back(), 48));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Pieces.back()) % TNodePool::PieceAlignment, 0u);
        std::memset(Pieces.back(), 0xAB, 48);
    }
    std::sort(Pieces.begin(), Pieces.end());
    for (std::size_t I = 1; I < Pieces.size(); ++I)
        ASSERT_GE(static_cast<char*>(Pieces[I]) - static_cast<char*>(Pieces[I - 1]), 48);
    EXPECT_EQ(Pool.LiveCount(), 500);
    Pool.Free(Pieces[7]);
    Pool.Free(Pieces[300]);
    Pool.Free(nullptr);
    EXPECT_EQ(Pool.LiveCount(), 498);
    EXPECT_EQ(Pool.Allocate(), Pieces[300]);
    EXPECT_TRUE(AllZero(Pieces[300], 48));
    EXPECT_EQ(Pool.Allocate(), Pieces[7]);
    EXPECT_TRUE(AllZero(Pieces[7], 48));
}

TEST(NodePool, IsPieceKnowsOnlyPiecesOfBlocksItHolds)
{
    TNodePool Pool(24);
    void* A = Pool.Allocate();
    void* B = Pool.Allocate();
    int Local = 0;
    EXPECT_TRUE(Pool.IsPiece(A));
    EXPECT_TRUE(Pool.IsPiece(B));
    EXPECT_FALSE(Pool.IsPiece(static_cast<char*>(A) + 8));
    EXPECT_FALSE(Pool.IsPiece(static_cast<char*>(B) + 32)); // not handed out yet
    EXPECT_FALSE(Pool.IsPiece(&Local));
    EXPECT_FALSE(Pool.IsPiece(nullptr));
    Pool.Free(A);
    EXPECT_TRUE(Pool.IsPiece(A)); // its block still holds B
    Pool.Free(B);
    EXPECT_FALSE(Pool.IsPiece(A));
    EXPECT_FALSE(Pool.IsPiece(B));
}

// Freeing the pieces that were cut first empties whole blocks, which go; the
// pool then holds about what the live pieces need.
TEST(NodePool, MemoryFollowsTheLivePieces)
{
    struct TCase {
        int Pieces;
        int PieceSize;
    };
    for (const TCase& Case : {TCase{10000, 48}, TCase{60000, 48}, TCase{3000, 1000}}) {
        SCOPED_TRACE(Case.Pieces);
        TNodePool Pool(Case.PieceSize);
        std::vector<void*> Pieces;
        for (int I = 0; I < Case.Pieces; ++I)
            Pieces.push_back(Pool.Allocate());
        const std::int64_t Full = Pool.AllocatedMemory();
        const std::int64_t Needed = std::int64_t(Case.Pieces) * Case.PieceSize;
        EXPECT_GE(Full, Needed);
        EXPECT_LT(Full, Needed * 5 / 4 + (2 << 20));
        for (int I = 0; I < Case.Pieces / 2; ++I)
            Pool.Free(Pieces[std::size_t(I)]);
        EXPECT_LT(Pool.AllocatedMemory(), Full / 2 + (4 << 20));
        EXPECT_LT(Pool.AllocatedMemory(), Full);
        for (std::size_t I = std::size_t(Case.Pieces / 2); I < Pieces.size(); ++I)
            Pool.Free(Pieces[I]);
        EXPECT_EQ(Pool.LiveCount(), 0);
        EXPECT_EQ(Pool.BlockCount(), 0);
        // One empty block stays for the next piece.
        EXPECT_LE(Pool.AllocatedMemory(), 2 << 20);
    }
}

TEST(NodePool, LargePoolsTakeLargeBlocks)
{
    TNodePool Pool(48);
    for (int I = 0; I < 200000; ++I) // about 9.6 MB
        Pool.Allocate();
    // 8 KB blocks would take over a thousand.
    EXPECT_LT(Pool.BlockCount(), 140);
    Pool.Clear();
    EXPECT_EQ(Pool.LiveCount(), 0);
    EXPECT_EQ(Pool.BlockCount(), 0);
    EXPECT_TRUE(AllZero(Pool.Allocate(), 48));
}

// A freed piece goes back to its own block, whichever kind and size of block
// holds it; a wrong block would hand out a piece twice or one never freed.
TEST(NodePool, FreedPiecesReturnToTheirBlocks)
{
    for (const int PieceSize : {48, 1000, 40000}) {
        SCOPED_TRACE(PieceSize);
        TNodePool Pool(PieceSize);
        std::vector<void*> Pieces;
        // Past the first megabyte the pool takes large blocks.
        while (Pool.AllocatedMemory() < (5 << 20))
            Pieces.push_back(Pool.Allocate());
        for (void* P : Pieces) {
            ASSERT_TRUE(Pool.IsPiece(P));
            ASSERT_FALSE(Pool.IsPiece(static_cast<char*>(P) + TNodePool::PieceAlignment));
        }
        std::vector<void*> Freed;
        for (std::size_t I = 0; I < Pieces.size(); I += 3) {
            Pool.Free(Pieces[I]);
            Freed.push_back(Pieces[I]);
        }
        std::vector<void*> Again;
        for (std::size_t I = 0; I < Freed.size(); ++I)
            Again.push_back(Pool.Allocate());
        std::sort(Freed.begin(), Freed.end());
        std::sort(Again.begin(), Again.end());
        EXPECT_EQ(Again, Freed);
        EXPECT_EQ(Pool.LiveCount(), static_cast<std::int64_t>(Pieces.size()));
        for (void* P : Pieces)
            Pool.Free(P);
        EXPECT_EQ(Pool.BlockCount(), 0);
        for (void* P : Pieces)
            ASSERT_FALSE(Pool.IsPiece(P));
    }
}

// A piece's bytes are all its own, in every kind of block: what a user
// writes over a whole piece must not reach the bookkeeping that finds the
// blocks of the other pieces, which are then freed and handed out again.
TEST(NodePool, PiecesOwnEveryByte)
{
    for (const int PieceSize : {40, 48, 1000, 5000}) {
        SCOPED_TRACE(PieceSize);
        TNodePool Pool;
        Pool.SetPieceSize(PieceSize, 8);
        std::vector<void*> Pieces;
        while (Pool.AllocatedMemory() < (5 << 20)) {
            Pieces.push_back(Pool.Allocate());
            std::memset(Pieces.back(), 0xFF, static_cast<std::size_t>(Pool.PieceSize()));
        }
        for (std::size_t I = 0; I < Pieces.size(); I += 2)
            Pool.Free(Pieces[I]);
        for (std::size_t I = 0; I < Pieces.size(); I += 2) {
            Pieces[I] = Pool.Allocate();
            ASSERT_TRUE(AllZero(Pieces[I], Pool.PieceSize()));
            std::memset(Pieces[I], 0xFF, static_cast<std::size_t>(Pool.PieceSize()));
        }
        for (void* P : Pieces)
            Pool.Free(P);
        EXPECT_EQ(Pool.LiveCount(), 0);
        EXPECT_EQ(Pool.BlockCount(), 0);
    }
}

TEST(NodePool, PieceSizeIsFixedWhilePiecesExist)
{
    TNodePool Pool;
    EXPECT_THROW(Pool.Allocate(), std::logic_error);
    Pool.SetPieceSize(1);
    EXPECT_EQ(Pool.PieceSize(), TNodePool::PieceAlignment);
    void* P = Pool.Allocate();
    EXPECT_THROW(Pool.SetPieceSize(64), std::logic_error);
    Pool.Free(P);
    Pool.SetPieceSize(64);
    EXPECT_EQ(Pool.PieceSize(), 64);
    EXPECT_TRUE(AllZero(Pool.Allocate(), 64));
}

// A smaller alignment packs pieces closer, across both kinds of block, and
// IsPiece follows the closer grid; an alignment out of range is refused.
TEST(NodePool, PiecesKeepTheAlignmentSetWithTheirSize)
{
    struct TCase {
        std::int32_t Size, Alignment, Piece;
    };
    for (const TCase& Case :
         {TCase{36, 8, 40}, TCase{40, 8, 40}, TCase{36, 16, 48}, TCase{1, 8, 8}}) {
        SCOPED_TRACE(Case.Size);
        TNodePool Pool;
        Pool.SetPieceSize(Case.Size, Case.Alignment);
        EXPECT_EQ(Pool.PieceSize(), Case.Piece);
        std::vector<void*> Pieces;
        // Past 1 MB, so that large blocks take part.
        for (int I = 0; I < (2 << 20) / Case.Piece; ++I) {
            Pieces.push_back(Pool.Allocate());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Pieces.back()) % Case.Alignment, 0u);
            ASSERT_TRUE(Pool.IsPiece(Pieces.back()));
        }
        EXPECT_FALSE(Pool.IsPiece(static_cast<char*>(Pieces[5]) + Case.Alignment / 2));
        std::sort(Pieces.begin(), Pieces.end());
        for (std::size_t I = 1; I < Pieces.size(); ++I)
            ASSERT_GE(static_cast<char*>(Pieces[I]) - static_cast<char*>(Pieces[I - 1]),
                      Case.Piece);
    }
    TNodePool Pool;
    for (std::int32_t Alignment : {0, 4, 12, 2 * TNodePool::PieceAlignment}) {
        SCOPED_TRACE(Alignment);
        EXPECT_THROW(Pool.SetPieceSize(40, Alignment), std::invalid_argument) << Alignment;
    }
    EXPECT_EQ(Pool.PieceSize(), 0);
}

// Under the sanitizer a pointer kept past its piece's end is reported when it
// is used, in a block that still serves and in one a clearing let go, while
// the pieces handed out again are usable whole.
TEST(NodePoolDeathTest, UseOfAFreedPieceIsReported)
{
    if (!MemoryPoisoning)
        GTEST_SKIP() << "no sanitizer";
    TNodePool Pool(48);
    auto* A = static_cast<unsigned char*>(Pool.Allocate());
    auto* B = static_cast<unsigned char*>(Pool.Allocate());
    Pool.Free(A);
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(A + 47)),
                 "use-after-poison");
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(A)), "use-after-poison");
    ASSERT_EQ(Pool.Allocate(), A);
    std::memset(A, 1, 48);
    Pool.Clear();
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(B + 8)),
                 "use-after-(poison|free)");
    // The cleared block serves the next pool whole.
    TNodePool Next(48);
    for (int I = 0; I < 100; ++I)
        std::memset(Next.Allocate(), 2, 48);
}

} // namespace
} // namespace ovl::test
