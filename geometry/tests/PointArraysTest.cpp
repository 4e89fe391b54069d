/*
 * Checks helpers that cut flat arrays into parts and join them again, reverse, sum and scan them,
 * and lend out reusable scratch buffers. The helpers given a raw array take the index of its last
 * element rather than a count, so -1 stands for an empty array. A scratch buffer is shared by its
 * callers on one thread, so a later request sees what an earlier one wrote.
 */
#include "geometry/primitives/PointArrays.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <thread>

namespace ovl::test {
namespace {

const TModelPoint Five[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};

TEST(PointArrays, SplitAndFlatten)
{
    const int counts[] = {2, 3};
    // 4 and 1 are last indices: five points and two counts. The second part starts where the first
    // ended, at Five[2].
    const TModelPointDynMatrix m = SplitModelPointParts(Five, 4, counts, 1);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].size(), 2u);
    EXPECT_EQ(m[1].size(), 3u);
    EXPECT_EQ(m[1][0].X, 2);

    TModelPointDynArray flat;
    TIntegerDynArray flatCounts;
    FlattenModelPointDynMatrix({{Five[0]}, {}, {Five[1], Five[2]}}, flat, flatCounts);
    EXPECT_EQ(flat.size(), 3u);
    EXPECT_EQ(flatCounts, (TIntegerDynArray{1, 0, 2}));
    EXPECT_EQ(PointsToMatrix(Five, 2)[0].size(), 3u);
    EXPECT_TRUE(PointsToMatrix(Five, -1)[0].empty());
}

TEST(PointArrays, SplitRefusesCountsThatDoNotMatch)
{
    const int tooFew[] = {2, 2};
    // -1 + 6 gives the right total of 5, so comparing totals would let this through; the negative
    // count itself has to be refused.
    const int negative[] = {-1, 6};
    for (int caseIndex = 0; const int* counts : {tooFew, negative}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            SplitModelPointParts(Five, 4, counts, 1);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Количество точек в Data и в Parts различное");
        }
    }
    const TDoublePoint3D spatial[] = {{0, 0, 0}, {1, 1, 1}};
    const int one[] = {1};
    EXPECT_THROW(SplitDoublePoint3DParts(spatial, 1, one, 0), Exception);
}

TEST(PointArrays, ReversalSumsAndRanges)
{
    const std::int32_t ints[] = {1, 2, 3, 2147483647};
    EXPECT_EQ(ReversedIntegerDynArray(ints, 2), (TIntegerDynArray{3, 2, 1}));
    EXPECT_TRUE(ReversedIntegerDynArray(ints, -1).empty());
    // 1 + 2 + 3 + 2147483647 exceeds the 32-bit range, so the sum has to be 64-bit.
    EXPECT_EQ(SumIntegers(ints, 3), 2147483653LL);
    TModelPointDynArray pts(Five, Five + 5);
    ReverseModelPointDynArray(pts);
    EXPECT_EQ(pts[0].X, 4);
    EXPECT_EQ(pts[4].X, 0);

    // Starting from 9 shows that empty input writes 0 to both results instead of leaving them
    // alone.
    double lo = 9, hi = 9;
    MinMaxDoubleDynMatrix({{}, {}}, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    MinMaxDoubleDynMatrix({{}, {3, -1}, {7}}, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 7);
    MinMaxDoubleDynArray({}, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST(PointArrays, SmallestDistanceAcrossParts)
{
    // The nearest pair, (0, 0) and (1, 0), lies in different parts. A single point makes no pair,
    // hence the undefined value below.
    EXPECT_DOUBLE_EQ(MinPointDistanceOfParts({{{0, 0}, {5, 0}}, {{1, 0}}}), 1);
    EXPECT_EQ(MinPointDistanceOfParts({{{0, 0}}, {}}), UndefinedValue);
    EXPECT_EQ(MinPointDistance({{3, 3}, {3, 3}}), 0);
}

TEST(ScratchBuffers, GrowInStepsOf128AndNeverShrink)
{
    // Expects a buffer of one step, so nothing may have asked for more than 128 on this thread
    // before.
    TIntegerDynArray& a = NeedIntegerBuffer(1);
    EXPECT_EQ(a.size(), 128u);
    a[5] = 42;
    TIntegerDynArray& b = NeedIntegerBuffer(100);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.size(), 128u);
    EXPECT_EQ(b[5], 42);
    // Sizes round up to a multiple of 128: 129 gives 256, and 300 below gives 384.
    EXPECT_EQ(NeedIntegerBuffer(129).size(), 256u);
    EXPECT_EQ(GetIntegerBuffer().size(), 256u);
    EXPECT_EQ(NeedModelPointBuffer(300).size(), 384u);
    // Each thread has its own buffers.
    std::size_t other = 1;
    // The join has to come before the check reads the result; starting from 1 shows that the 0 was
    // really written.
    std::thread([&] { other = GetModelPointBuffer().size(); }).join();
    EXPECT_EQ(other, 0u);
}

} // namespace
} // namespace ovl::test
