#include "triangulation/kernel/TrnGridMapping.h"

#include "platform/rtl/Rounding.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {

TEST(TrnGridMapping, OneScaleForBothAxes)
{
    TTrnGridMapping M;
    M.SetupMapping({0, 0, 100, 1000, 10, 200, true});
    struct TCase {
        double Model;
        std::int32_t Grid;
        char Axis;
    };
    const TCase Cases[] = {
        {0, -500000000, 'X'},
        {1000, 500000000, 'X'},
        {500, 0, 'X'},
        {10, -490000000, 'Y'},
        {0, -500000000, 'Y'},
        {1000, 500000000, 'Y'},
        {100, -500000000, 'Z'},
        {200, 500000000, 'Z'},
        {150, 0, 'Z'},
        // Far outside the box the grid saturates instead of wrapping.
        {1e12, 2147483647, 'X'},
        {-1e300, -2147483647 - 1, 'Y'},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Model << " " << c.Grid);
        const std::int32_t Grid = c.Axis == 'X'   ? M.ModelToIntX(c.Model)
                                  : c.Axis == 'Y' ? M.ModelToIntY(c.Model)
                                                  : M.ModelToIntZ(c.Model);
        EXPECT_EQ(Grid, c.Grid) << c.Axis << " " << c.Model;
    }
    EXPECT_DOUBLE_EQ(M.IntToModelY(-490000000), 10);
    EXPECT_DOUBLE_EQ(M.GridToModelX(M.ModelToGridX(123.456)), 123.456);
    EXPECT_DOUBLE_EQ(M.GridHeader().ModelMaxY, 1000);
    EXPECT_EQ(M.GridHeader().MinX, TrnGridMin);
    EXPECT_EQ(M.GridHeader().MaxZ, TrnGridMax);
    EXPECT_THROW(M.ModelToIntX(std::nan("")), EInvalidOp);

    // One model unit per grid unit: halves go to the even neighbour.
    M.SetupMapping({0, 0, 0, 1e9, 1e9, 0, false});
    EXPECT_EQ(M.ModelToIntX(2.5), TrnGridMin + 2);
    EXPECT_EQ(M.ModelToIntX(3.5), TrnGridMin + 4);
    EXPECT_EQ(M.ModelToIntY(-0.5), TrnGridMin);
}

TEST(TrnGridMapping, NoPlanExtentRaisesAndNoHeightsMapToTheOrigin)
{
    TTrnGridMapping M;
    EXPECT_THROW(M.SetupMapping({5, 7, 0, 5, 7, 3, true}), ETrnNeedAtLeast3DifferentPoint);
    EXPECT_EQ(M.GridHeader().IMScaleX, 0);
    EXPECT_EQ(M.GridHeader().IMScaleY, 0);
    // An extent of a few steps of the doubles there is below what the
    // model can keep; the message says so rather than call the points one.
    EXPECT_THROW(M.SetupMapping({1e9, 0, 0, 1e9 + 2e-7, 2e-7, 0, false}), ETrnBelowPrecision);
    EXPECT_THROW(M.SetupMapping({-1e308, 0, 0, 1e308, 0, 0, false}),
                 ETrnNeedAtLeast3DifferentPoint);

    M.SetupMapping({0, 0, 17, 10, 10, 99, false});
    EXPECT_EQ(M.GridHeader().ModelOrgZ, 0);
    EXPECT_EQ(M.GridHeader().ModelMaxZ, 0);
    EXPECT_EQ(M.GridHeader().IMScaleZ, 0);
    for (double Z : {0.0, 17.0, -1e6, 1e9}) {
        SCOPED_TRACE(Z);
        EXPECT_EQ(M.ModelToIntZ(Z), TrnGridMin);
    }
    EXPECT_EQ(M.IntToModelZ(TrnGridMin), 0);
}

// A box small only beside its distance from the origin still has a grid:
// distinct points there build a model, as other triangulators do.
TEST(TrnGridMapping, TinyBoxesFarOutAreTriangulated)
{
    struct TCase {
        double Offset;
        double Step;
        int Side;
    };
    const TCase Cases[] = {
        {1e6, 1e-8, 100}, {1e7, 1e-7, 100}, {1e8, 1e-6, 100}, {1e9, 1e-5, 100}, {-1e9, 1e-5, 30}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Offset << " step " << Case.Step);
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        for (int i = 0; i < Case.Side; ++i)
            for (int j = 0; j < Case.Side; ++j) {
                // A lattice, slightly shaken so that no four points share a
                // circle by construction.
                TModelPoint Pos{Case.Offset + (i + (j % 3) * 0.1) * Case.Step,
                                Case.Offset + (j + (i % 5) * 0.1) * Case.Step};
                T.AddSource(Pos, i + j, 0, false);
            }
        ASSERT_NO_THROW(T.Build(false));
        EXPECT_EQ(T.GetNodes().Count(), Case.Side * Case.Side);
        EXPECT_GE(T.TriangleCount(), Case.Side * Case.Side);
    }
    // Closer than the doubles tell apart there: said as such.
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    for (int i = 0; i < 3; ++i) {
        TModelPoint Pos{1e9 + i * 1.2e-7, 1e9 + (i % 2) * 1.2e-7};
        T.AddSource(Pos, 0, 0, false);
    }
    try {
        T.Build(false);
        ADD_FAILURE() << "built below precision";
    } catch (const ETrnBelowPrecision& E) {
        EXPECT_NE(E.Message().find("точность"), std::string::npos) << E.Message();
    }
}

TEST(TrnGridMapping, IntegerFormatIsTheModel)
{
    TTrnGridMapping M;
    M.SetupDataFormat(tfInteger);
    EXPECT_EQ(M.ModelToIntX(2.5), 2);
    EXPECT_EQ(M.ModelToIntY(-3.5), -4);
    EXPECT_EQ(M.ModelToIntZ(1e10), 2147483647);
    EXPECT_EQ(M.IntToModelX(1500000000), 1500000000.0);
    EXPECT_EQ(M.ModelToGridX(0.25), 0.25);
    EXPECT_EQ(M.GridStepX(), 1.0);
}

// The grid takes a coordinate as Round does, halves to even on both sides
// of zero.
TEST(TrnGridMapping, CoordinatesRoundAsRoundDoes)
{
    TTrnGridMapping M;
    M.SetupDataFormat(tfInteger);
    for (const double V : {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, -7.5, 2.4999999999999996,
                           2.5000000000000004, 0.49999999999999994, -0.49999999999999994, 123456.5,
                           -123457.5, 1e9 + 0.5, -1e9 - 1.5, 2147483646.5}) {
        SCOPED_TRACE(V);
        EXPECT_EQ(M.ModelToIntX(V), Round(V)) << V;
        EXPECT_EQ(M.ModelToIntZ(-V), Round(-V)) << V;
    }
}

TEST(TrnGridMapping, FlatRounding)
{
    TTrnGridMapping M;
    EXPECT_EQ(M.RoundFlatDigits(), -21);
    EXPECT_EQ(M.RoundFlat(1.23456), 1.23456);
    M.SetRoundFlatDigits(-3);
    EXPECT_DOUBLE_EQ(M.RoundFlat(1.23456), 1.235);
    EXPECT_DOUBLE_EQ(M.RoundFlat(2.0004), 2.0);
    M.SetRoundFlatDigits(2);
    EXPECT_DOUBLE_EQ(M.RoundFlat(1250), 1200);
    M.SetRoundFlatDigits(40);
    EXPECT_EQ(M.RoundFlatDigits(), 20);
}

} // namespace ovl::test
