#include "triangulation/kernel/TrnCellLocator.h"

#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace ovl::test {

namespace {

constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();

// Values of one axis where the cell's rounding turns: the extent's ends and
// the points beyond them, every value whose quotient is a half (a tie) or
// next to one, and random values across the axis and far beyond it.
std::vector<std::int32_t> AxisValues(std::int32_t Min, std::int32_t Max, int Size,
                                     std::mt19937_64& Random)
{
    std::vector<std::int32_t> Values = {Lowest, Highest, Min, Max};
    auto Add = [&Values](std::int64_t V) {
        if (V >= Lowest && V <= Highest)
            Values.push_back(std::int32_t(V));
    };
    for (const std::int64_t End : {std::int64_t(Min), std::int64_t(Max)})
        for (int d = -2; d <= 2; ++d)
            Add(End + d);
    // Cell i begins where (V - Min) × Size / Span reaches i - 1/2.
    const std::int64_t Span = std::int64_t(Max) - Min;
    for (int i = 0; i <= Size && Span > 0; ++i) {
        const std::int64_t Tie = Min + ((2 * i - 1) * Span) / (2 * std::int64_t(Size));
        for (int d = -1; d <= 1; ++d)
            Add(Tie + d);
    }
    std::uniform_int_distribution<std::int64_t> Across(std::int64_t(Min) - 5,
                                                       std::int64_t(Max) + 5);
    std::uniform_int_distribution<std::int32_t> Anywhere(Lowest, Highest);
    for (int k = 0; k < 200; ++k) {
        Add(Across(Random));
        Values.push_back(Anywhere(Random));
    }
    return Values;
}

} // namespace

// The locator must find the cell the division finds for every point: the
// cell picks where a walk starts, and so the order of the model's elements.
TEST(TrnCellLocatorTest, FindsTheCellTheDivisionFinds)
{
    struct TExtent {
        const char* Name;
        std::int32_t Min, Max;
    };
    const TExtent Extents[] = {
        {"the mapped grid", TrnGridMin, TrnGridMax},
        {"the whole 32 bits", Lowest, Highest},
        {"one unit", 7, 8},
        {"three units", -1, 2},
        {"flat", 40, 40},
        {"reversed", 10, -10},
        {"an odd span off zero", -123457, 987653},
        {"a power of two", 0, 1 << 20},
        {"a power of two and one", 0, (1 << 20) + 1},
    };
    std::mt19937_64 Random(5);
    TTrnGridMapping Grid;
    for (const TExtent& X : Extents)
        for (const TExtent& Y : {Extents[0], Extents[2], Extents[4], Extents[6]})
            for (const int Size : {1, 2, 3, 7, 64, 255, TrnMaxCacheSize}) {
                SCOPED_TRACE(testing::Message()
                             << "X " << X.Name << ", Y " << Y.Name << ", side " << Size);
                Grid.SetGridExtent(X.Min, X.Max, Y.Min, Y.Max, 0, 0);
                const TTrnCellLocator Locator(Grid, Size);
                const std::vector<std::int32_t> Xs = AxisValues(X.Min, X.Max, Size, Random);
                const std::vector<std::int32_t> Ys = AxisValues(Y.Min, Y.Max, Size, Random);
                int Wrong = 0;
                for (std::size_t i = 0; i < Xs.size(); ++i)
                    for (const std::int32_t y : {Ys[i % Ys.size()], Ys[(7 * i) % Ys.size()]})
                        if (Locator.CellOf(Xs[i], y) != TrnCacheCell(Grid, Size, Xs[i], y) &&
                            Wrong++ < 5)
                            ADD_FAILURE()
                                << "(" << Xs[i] << ", " << y << "): " << Locator.CellOf(Xs[i], y)
                                << " instead of " << TrnCacheCell(Grid, Size, Xs[i], y);
                EXPECT_EQ(Wrong, 0);
            }
}

TEST(TrnCellLocatorTest, NoCacheAnswersNoCellAndAHugeSideIsRefused)
{
    TTrnGridMapping Grid;
    Grid.SetGridExtent(0, 100, 0, 100, 0, 0);
    EXPECT_EQ(TTrnCellLocator().CellOf(5, 5), -1);
    EXPECT_EQ(TTrnCellLocator(Grid, 0).CellOf(5, 5), -1);
    EXPECT_EQ(TTrnCellLocator(Grid, -3).CellOf(5, 5), -1);
    // Past this side a numerator could leave 63 bits.
    EXPECT_THROW(TTrnCellLocator(Grid, 1 << 29), ETrnInternalError);
    EXPECT_NO_THROW(TTrnCellLocator(Grid, (1 << 29) - 1));
}

} // namespace ovl::test
