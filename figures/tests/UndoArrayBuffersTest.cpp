/*
 * Records dynamic arrays and matrices in an undo manager, changes the source afterwards, and
 * undoes the step, so the setter can see the old values only if the recorder took a copy of its
 * own. The recorders run with no level open, so a successful call makes a whole step that one
 * Undo(1) restores. The last two cases build buffers directly to check their memory estimates and
 * typed accessors.
 */
#include "figures/UndoArrayBuffers.h"

#include "figures/UndoBlock.h"
#include "figures/UndoManager.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(UndoArrayBuffers, ArraysAreCopiedAtRecording)
{
    TUndoManager M;
    TModelPointDynArray Points{{1, 2}, {3, 4}};
    TModelPointDynArray Got;
    M.RememberModelPointDynArray(
        Points, [&](const TModelPointDynArray& V) { Got = V; }, "Шаг");
    // Overwriting an element and growing the array would both show in Got if the step shared
    // storage with Points.
    Points[0].X = 99;
    Points.push_back({5, 6});
    M.Undo(1);
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_EQ(Got[0].X, 1);
    EXPECT_EQ(Got[1].Y, 4);
}

TEST(UndoArrayBuffers, IndexedArraysHandBackTheirIndex)
{
    TUndoManager M;
    TStringDynArray Names{"один", "два"};
    // Differs from the recorded 12, so a match below proves the index came through the setter.
    std::int32_t Index = -1;
    TStringDynArray Got;
    M.RememberStringDynArrayIndexed(
        12, Names,
        [&](std::int32_t I, const TStringDynArray& V) {
            Index = I;
            Got = V;
        },
        "Шаг");
    Names[1] = "три";
    M.Undo(1);
    EXPECT_EQ(Index, 12);
    EXPECT_EQ(Got, (TStringDynArray{"один", "два"}));
}

TEST(UndoArrayBuffers, MatricesAreCopiedRowByRow)
{
    TUndoManager M;
    TDoubleDynMatrix Parts{{1, 2}, {3}};
    TDoubleDynMatrix Got;
    M.RememberDoubleDynMatrix(
        Parts, [&](const TDoubleDynMatrix& V) { Got = V; }, "Шаг");
    // Changes an element, a row's length and the number of rows, so a copy that shared any row
    // would fail.
    Parts[0][1] = -1;
    Parts[1].push_back(7);
    Parts.emplace_back();
    M.Undo(1);
    EXPECT_EQ(Got, (TDoubleDynMatrix{{1, 2}, {3}}));
}

TEST(UndoArrayBuffers, EmptyArrayComesBackEmpty)
{
    TUndoManager M;
    // Starts non-empty, so an empty result proves that the setter ran.
    TIntegerDynArray Got{1};
    M.RememberIntegerDynArray(
        {}, [&](const TIntegerDynArray& V) { Got = V; }, "Шаг");
    M.Undo(1);
    EXPECT_TRUE(Got.empty());
}

TEST(UndoArrayBuffers, NothingIsKeptWhileLockedAndAMissingSetterIsRefused)
{
    TUndoManager M;
    M.Lock();
    M.RememberDoubleDynArray(
        {1, 2}, [](const TDoubleDynArray&) {}, "Шаг");
    M.Unlock();
    EXPECT_EQ(M.GetUndoCount(), 0);
    // The lock is gone by now, so the null setter alone causes the refusal, and nothing is
    // recorded.
    EXPECT_THROW(M.RememberDoubleDynArray({1, 2}, nullptr, "Шаг"), EUndoException);
    EXPECT_EQ(M.GetUndoCount(), 0);
}

TEST(UndoArrayBuffers, BufferFreedEvenWhenTheSetterFails)
{
    TUndoManager M;
    M.RememberCharDynMatrix(
        {{u'a'}}, [](const TCharDynMatrix&) { throw std::runtime_error("broken"); }, "Шаг");
    EXPECT_THROW(M.Undo(1), EUndoException); // ASan reports a leaked buffer
}

TEST(UndoArrayBuffers, EstimateCountsTheElements)
{
    const TStringDynArray Texts{std::string(400, 'a'), std::string(400, 'b')};
    TDynArrayBuffer<TStringDynArray> Buffer(Texts, [](const TStringDynArray&) {});
    EXPECT_GE(Buffer.GetMemoryUsage(), 800 / 4);
    const TDoubleDynMatrix Rows(10, TDoubleDynArray(100));
    TDynArrayBuffer<TDoubleDynMatrix> Matrix(Rows, [](const TDoubleDynMatrix&) {});
    // Ten rows of 100 doubles take 8000 bytes; the floor is a quarter of that, 2000, which
    // counting the rows without their elements would miss.
    EXPECT_GE(Matrix.GetMemoryUsage(), 1000 * 8 / 4);
}

TEST(UndoArrayBuffers, EachBufferNamesItsCopyAndAnswersItself)
{
    TModelPointDynArrayIndexedBuffer Points(3, {{1, 2}}, [](std::int32_t, const auto&) {});
    EXPECT_EQ(Points.it(), &Points);
    EXPECT_EQ(Points.Index, 3);
    ASSERT_EQ(Points.Points().size(), 1u);
    EXPECT_EQ(Points.Points()[0].Y, 2);
    TDoubleDynMatrixBuffer Doubles({{1}, {2, 3}}, [](const TDoubleDynMatrix&) {});
    EXPECT_EQ(Doubles.it(), &Doubles);
    EXPECT_EQ(Doubles.Doubles().size(), 2u);
    TStringDynArrayBuffer Strings({"а"}, [](const TStringDynArray&) {});
    EXPECT_EQ(Strings.Strings(), (TStringDynArray{"а"}));
    TBooleanDynArrayBuffer Booleans({true}, [](const TBooleanDynArray&) {});
    // Compares addresses: the accessor must return the buffer's own array, not another copy.
    EXPECT_EQ(&Booleans.Booleans(), &Booleans.Values);
    TUndoBlock Block("Шаг");
    EXPECT_EQ(Block.it(), &Block);
}

} // namespace
} // namespace ovl::test
