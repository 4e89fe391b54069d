#include "base/packs/LocalHeap.h"

#include "base/tests/AllZero.h"
#include "platform/rtl/AsanPoison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ovl::test {
namespace {

TEST(LocalHeap, NonPositiveSizesGiveNothing)
{
    TLocalHeap Heap;
    for (int Size : {0, -5}) {
        SCOPED_TRACE(Size);
        EXPECT_EQ(Heap.GetMem(Size), nullptr);
        EXPECT_EQ(TLocalHeap::GetMem(nullptr, Size), nullptr);
    }
    EXPECT_EQ(Heap.UsedMemory(), 0);
    EXPECT_EQ(Heap.BlockCount(), 0);
}

TEST(LocalHeap, PiecesShareBlocksUntilFull)
{
    TLocalHeap Heap;
    auto* A = static_cast<char*>(Heap.GetMem(4096));
    auto* B = static_cast<char*>(Heap.GetMem(4096));
    EXPECT_EQ(B, A + 4096);
    EXPECT_EQ(Heap.BlockCount(), 1);
    Heap.GetMem(1);
    EXPECT_EQ(Heap.BlockCount(), 2);
    EXPECT_EQ(Heap.AllocatedMemory(), 16384);
    EXPECT_EQ(Heap.UsedMemory(), 8193);
}

TEST(LocalHeap, OversizedRequestGetsBlockOfItsOwn)
{
    TLocalHeap Heap;
    auto* P = static_cast<unsigned char*>(Heap.GetMem(10000));
    P[12287] = 1; // the block is rounded up to 12288 bytes
    EXPECT_TRUE(Heap.IsPieceStart(P, 10000));
    EXPECT_EQ(Heap.BlockCount(), 1);
    EXPECT_EQ(Heap.AllocatedMemory(), 8192);
    // The tail of the oversized block serves the next pieces.
    EXPECT_EQ(Heap.GetMem(2288), P + 10000);
    EXPECT_EQ(Heap.BlockCount(), 1);
    Heap.GetMem(1);
    EXPECT_EQ(Heap.BlockCount(), 2);
}

TEST(LocalHeap, PiecesAreZeroedAndAligned)
{
    TLocalHeap Heap;
    for (int Size : {1, 3, 24, 100, 8192, 9000}) {
        SCOPED_TRACE(Size);
        void* P = Heap.GetMem(Size);
        EXPECT_TRUE(AllZero(P, Size)) << Size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % TLocalHeap::PieceAlignment, 0u) << Size;
        std::fill_n(static_cast<char*>(P), Size, 'x');
    }
    Heap.Clear();
    EXPECT_EQ(Heap.UsedMemory(), 0);
    EXPECT_EQ(Heap.AllocatedMemory(), 0);
    EXPECT_TRUE(AllZero(Heap.GetMem(64), 64));
}

TEST(LocalHeap, NullHeapPieceOutlivesClear)
{
    TLocalHeap Heap;
    auto* P = static_cast<char*>(TLocalHeap::GetMem(nullptr, 32));
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(AllZero(P, 32));
    Heap.Clear();
    P[31] = 1;
    std::free(P);
}

TEST(LocalHeap, BlockSizeIsRoundedToMultipleOf32)
{
    TLocalHeap Heap;
    const std::pair<int, int> Cases[] = {{0, 32}, {-1, 32}, {31, 32}, {33, 64}, {4096, 4096}};
    for (auto [Set, Expected] : Cases) {
        SCOPED_TRACE(Set);
        Heap.SetBlockSize(Set);
        EXPECT_EQ(Heap.BlockSize(), Expected) << Set;
    }
    Heap.SetBlockSize(64);
    Heap.GetMem(40);
    Heap.GetMem(40); // 48 + 48 > 64: a second block
    EXPECT_EQ(Heap.BlockCount(), 2);
}

// A heap that grows its blocks as it grows counts each block at its own
// size, not every block at the latest.
TEST(LocalHeap, BlocksCountAtTheSizeTheyWereMadeWith)
{
    TLocalHeap Heap;
    Heap.GetMem(100);
    Heap.SetBlockSize(16384);
    Heap.GetMem(8150); // not in what the first block has left
    EXPECT_EQ(Heap.BlockCount(), 2);
    EXPECT_EQ(Heap.AllocatedMemory(), 8192 + 16384);
    Heap.Clear();
    EXPECT_EQ(Heap.AllocatedMemory(), 0);
    Heap.GetMem(100);
    EXPECT_EQ(Heap.AllocatedMemory(), 16384);
}

TEST(LocalHeap, IsPieceStartRecognisesOnlyHandedOutPieces)
{
    TLocalHeap Heap;
    auto* A = static_cast<char*>(Heap.GetMem(40));
    auto* B = static_cast<char*>(Heap.GetMem(40));
    EXPECT_TRUE(Heap.IsPieceStart(A, 40));
    EXPECT_TRUE(Heap.IsPieceStart(B, 40));
    EXPECT_FALSE(Heap.IsPieceStart(A + 8, 40));
    EXPECT_FALSE(Heap.IsPieceStart(B + 48, 40)); // not handed out yet
    int Local = 0;
    EXPECT_FALSE(Heap.IsPieceStart(&Local, 40));
    Heap.Clear();
    EXPECT_FALSE(Heap.IsPieceStart(A, 40));
}

TEST(LocalHeap, FreedPiecesAreHandedOutAgainZeroed)
{
    TLocalHeap Heap;
    auto* A = static_cast<unsigned char*>(Heap.GetMem(40));
    void* B = Heap.GetMem(40);
    std::fill(A, A + 40, 0xAB);
    Heap.FreeMem(A, 40);
    Heap.FreeMem(nullptr, 40);
    EXPECT_EQ(Heap.UsedMemory(), 40);
    EXPECT_NE(Heap.GetMem(100), A); // another size takes fresh memory
    EXPECT_EQ(Heap.GetMem(33), A);  // the same rounded size takes the freed piece
    EXPECT_TRUE(AllZero(A, 40));
    Heap.FreeMem(B, 40);
    Heap.FreeMem(A, 40);
    EXPECT_EQ(Heap.GetMem(40), A); // last freed, first handed out
    EXPECT_EQ(Heap.GetMem(40), B);
}

// Churn at a steady number of live pieces keeps the blocks it had.
TEST(LocalHeap, MemoryFollowsTheLivePiecesUnderChurn)
{
    TLocalHeap Heap;
    std::vector<void*> Live;
    for (int I = 0; I < 1000; ++I)
        Live.push_back(Heap.GetMem(48));
    const int Blocks = Heap.BlockCount();
    for (int Round = 0; Round < 100000; ++Round) {
        const std::size_t K = std::size_t(Round * 7919) % Live.size();
        Heap.FreeMem(Live[K], 48);
        Live[K] = Heap.GetMem(48);
    }
    EXPECT_EQ(Heap.BlockCount(), Blocks);
    EXPECT_EQ(Heap.UsedMemory(), 48 * 1000);
}

// Under the sanitizer a pointer kept past its piece's end is reported when it
// is used, whether the piece was freed or the heap cleared, while the pieces
// handed out again are usable whole.
TEST(LocalHeapDeathTest, UseOfAFreedPieceIsReported)
{
    if (!MemoryPoisoning)
        GTEST_SKIP() << "no sanitizer";
    TLocalHeap Heap;
    auto* A = static_cast<unsigned char*>(Heap.GetMem(40));
    auto* B = static_cast<unsigned char*>(Heap.GetMem(40));
    auto* C = static_cast<unsigned char*>(Heap.GetMem(40));
    Heap.FreeMem(B, 40);
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(B)), "use-after-poison");
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(B + 39)),
                 "use-after-poison");
    ASSERT_EQ(Heap.GetMem(40), B);
    std::memset(B, 1, 40);
    std::memset(A, 1, 40);
    Heap.Clear();
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(C)),
                 "use-after-(poison|free)");
    // The cleared block serves the next heap whole.
    TLocalHeap Next;
    for (int I = 0; I < 100; ++I)
        std::memset(Next.GetMem(48), 2, 48);
}

} // namespace
} // namespace ovl::test
