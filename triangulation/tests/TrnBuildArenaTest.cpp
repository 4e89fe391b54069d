#include "triangulation/kernel/TrnBuildArena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <tuple>
#include <vector>

namespace ovl::test {

namespace {

bool Within(const void* P, std::size_t Bytes, const std::vector<std::byte>& Room)
{
    const auto* B = static_cast<const std::byte*>(P);
    return !std::less<const std::byte*>()(B, Room.data()) &&
           !std::less<const std::byte*>()(Room.data() + Room.size(), B + Bytes);
}

} // namespace

// Tables come one after another from the room, each aligned for any value
// and apart from the others; one that does not fit comes from the heap and
// keeps its values like the others.
TEST(TrnBuildArena, TablesFillTheRoomThenTheHeap)
{
    std::vector<std::byte> Room(1000);
    // An odd start, as the rest of a pool block may have.
    TTrnBuildArena Arena{std::span<std::byte>(Room).subspan(3)};
    const std::span<std::uint64_t> A = Arena.Take<std::uint64_t>(40);  // 320 bytes
    const std::span<std::int32_t> B = Arena.Take<std::int32_t>(101);   // 404 bytes
    const std::span<std::uint64_t> C = Arena.Take<std::uint64_t>(100); // 800: beyond the room
    for (int caseIndex = 0;
         const auto& [P, Bytes, InRoom] :
         {std::tuple<const void*, std::size_t, bool>{A.data(), A.size_bytes(), true},
          {B.data(), B.size_bytes(), true},
          {C.data(), C.size_bytes(), false}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(Within(P, Bytes, Room), InRoom) << Bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % alignof(std::max_align_t), 0u) << Bytes;
    }
    EXPECT_LE(reinterpret_cast<const std::byte*>(A.data() + A.size()),
              reinterpret_cast<const std::byte*>(B.data()));
    for (std::size_t i = 0; i < A.size(); ++i)
        A[i] = i * 3;
    for (std::size_t i = 0; i < B.size(); ++i)
        B[i] = -std::int32_t(i);
    for (std::size_t i = 0; i < C.size(); ++i)
        C[i] = i * 7;
    for (std::size_t i = 0; i < A.size(); ++i)
        ASSERT_EQ(A[i], i * 3);
    for (std::size_t i = 0; i < B.size(); ++i)
        ASSERT_EQ(B[i], -std::int32_t(i));
    for (std::size_t i = 0; i < C.size(); ++i)
        ASSERT_EQ(C[i], i * 7);
}

// Setting the arena back to a mark gives the room taken since to the next
// table, and lets the heap tables taken since go (the sanitizer sees them
// freed once).
TEST(TrnBuildArena, ReleaseGivesBackWhatWasTakenSinceTheMark)
{
    std::vector<std::byte> Room(512);
    TTrnBuildArena Arena(Room);
    static_cast<void>(Arena.Take<std::uint32_t>(16));
    const TTrnBuildArena::TMark Mark = Arena.Mark();
    const std::size_t Left = Arena.RoomLeft();
    const std::span<std::uint32_t> First = Arena.Take<std::uint32_t>(32);
    static_cast<void>(Arena.Take<std::uint32_t>(4096)); // from the heap
    Arena.Release(Mark);
    EXPECT_EQ(Arena.RoomLeft(), Left);
    EXPECT_EQ(Arena.Take<std::uint32_t>(32).data(), First.data());
    // Without a room every table comes from the heap.
    TTrnBuildArena Heap;
    const std::span<double> D = Heap.Take<double>(10);
    D[9] = 1.5;
    EXPECT_EQ(D[9], 1.5);
    EXPECT_TRUE(Heap.Take<double>(0).empty());
}

TEST(TrnBuildArena, ImpossibleSizesRaiseBadAlloc)
{
    TTrnBuildArena Arena;
    EXPECT_THROW(static_cast<void>(Arena.Take<std::uint64_t>(std::size_t(-1) / 4)), std::bad_alloc);
}

} // namespace ovl::test
