// The overlay and the winding buffer at every scale, against GEOS: figures
// of a few units at magnitudes from subnormals to 1e300 and at offsets up to
// 1e15 of their size. Each answer is a valid polygon (GEOSisValid) of the
// area GEOS gives, or a clear refusal (EShapeError); none crashes or hangs.

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace ovl::test::overlay_scales_test {
namespace {

using TParts = TModelPointDynMatrix;

/// One row of the table: a figure's unit is Magnitude, and it lies Offset
/// units from the origin.
struct TScale {
    std::string Name;
    double Magnitude;
    double Offset;
};

// Crosses twelve magnitudes with five offsets and drops rows whose coordinates would come near
// overflow. At 1e300 only offset 0 stays, as 1e300 * (1e5 + 100) is already above 1e305, so 60
// combinations leave 56.
std::vector<TScale> Scales()
{
    const std::pair<const char*, double> Magnitudes[] = {
        {"subnormal", std::ldexp(1.0, -1050)},
        {"1e-300", 1e-300},
        {"1e-170", 1e-170},
        {"1e-100", 1e-100},
        {"1e-10", 1e-10},
        {"1", 1},
        {"1e10", 1e10},
        {"1e60", 1e60},
        {"1e100", 1e100},
        {"1e154", 1e154},
        {"1e200", 1e200},
        {"1e300", 1e300},
    };
    std::vector<TScale> Result;
    for (const auto& [Name, Magnitude] : Magnitudes)
        for (const double Offset : {0.0, 1e5, 1e10, 1e13, 1e15}) {
            // The 100 covers the figures' own reach, up to 80 units for the largest star, so a
            // kept row has only finite coordinates.
            if (Magnitude * (Offset + 100) > 1e305)
                continue;
            Result.push_back(
                {std::string(Name) + " offset " + std::to_string(Offset), Magnitude, Offset});
        }
    return Result;
}

/// Parts in units placed at a scale.
TParts Placed(const TParts& Units, const TScale& S)
{
    // The sum in units is rounded before it is scaled. Near 1e15 doubles lie 0.125 apart, so a
    // corner at 0.5 survives the sum while a star's vertices move to eighths of a unit.
    TParts Parts = Units;
    for (TModelPointDynArray& Part : Parts)
        for (TModelPoint& P : Part)
            P = {S.Magnitude * (S.Offset + P.X), S.Magnitude * (S.Offset + P.Y)};
    return Parts;
}

/// Parts scaled by a power of two near 1 / Magnitude: exactly the shapes of
/// the model, in a range where GEOS's own arithmetic holds.
TParts ForGeos(const TParts& Parts, const TScale& S)
{
    // ilogb is the exponent of the leading bit, for subnormals too, so a unit comes out from 1 up
    // to 2: for 1e10 it is 33, and 1e10 / 2^33 is about 1.16. Areas here are thus up to four times
    // those in units.
    const int E = -std::ilogb(S.Magnitude);
    TParts Result = Parts;
    for (TModelPointDynArray& Part : Result)
        for (TModelPoint& P : Part)
            P = {std::ldexp(P.X, E), std::ldexp(P.Y, E)};
    return Result;
}

// Runs clockwise with Y up if X0 < X1 and Y0 < Y1. The first vertex is not repeated at the end.
TModelPointDynArray Square(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
}

// Vertices stand at equal angles, clockwise, so with N of 3 or more and a positive RMin the ring
// does not cross itself before rounding. Each vertex draws once from Random, so changing N changes
// the stars drawn later.
TModelPointDynArray Star(std::mt19937& Random, TModelPoint Centre, int N, double RMin, double RMax)
{
    std::uniform_real_distribution<double> Radius(RMin, RMax);
    TModelPointDynArray Ring;
    for (int i = 0; i < N; ++i) {
        const double A = -2 * std::numbers::pi * i / N;
        const double R = Radius(Random);
        Ring.push_back({Centre.X + R * std::cos(A), Centre.Y + R * std::sin(A)});
    }
    return Ring;
}

double Perimeter(const TParts& Parts)
{
    double Sum = 0;
    for (const TModelPointDynArray& Part : Parts)
        for (std::size_t i = 0; i < Part.size(); ++i) {
            const TModelPoint& A = Part[i];
            const TModelPoint& B = Part[(i + 1) % Part.size()];
            Sum += std::hypot(B.X - A.X, B.Y - A.Y);
        }
    return Sum;
}

/// The rounding of the coordinates at a scale, in units: what an answer
/// may lose per unit of boundary.
double Resolution(const TScale& S)
{
    // The gap between doubles is taken 20 units past the offset, beyond the pairs' outermost
    // vertices. At magnitude 1 it is 3.6e-15 for offset 0, raised to 1e-12, and 0.00195 for offset
    // 1e13. For every magnitude the result exceeds 1e-3 at offsets 1e13 and 1e15 and stays below
    // it at the nearer ones, which decides where the tests accept a refusal.
    const double Far = S.Magnitude * (S.Offset + 20);
    const double Ulp = std::nextafter(Far, HUGE_VAL) - Far;
    // Subnormal figures carry few digits of their own.
    return std::max(Ulp / S.Magnitude, 1e-12);
}

struct TPair {
    const char* Name;
    TParts A, B;
};

std::vector<TPair> Pairs()
{
    std::mt19937 Random(136);
    std::vector<TPair> Result = {
        {"overlapping squares", {Square(0, 0, 1, 1)}, {Square(0.5, 0, 1.5, 1)}},
        {"square in a frame",
         {Square(-1, -1, 5, 5), {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
         {Square(2, 0, 4, 4)}},
        {"shared edge", {Square(0, 0, 4, 4)}, {Square(4, 1, 8, 3)}},
    };
    // Braced lists are evaluated left to right, so the first star takes its radii before the
    // second. The second centre moves through Y = 3, 1 and -1, within the first star each time.
    for (int i = 0; i < 3; ++i)
        Result.push_back({"stars",
                          {Star(Random, {0, 0}, 30, 6, 10)},
                          {Star(Random, {4, 3.0 - 2 * i}, 25, 5, 9)}});
    return Result;
}

TEST(OverlayScales, OperationsAreRightOrRefused)
{
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    const std::vector<TPair> Units = Pairs();
    int Answers = 0;
    for (const TScale& S : Scales()) {
        SCOPED_TRACE(S.Name);
        for (const TPair& Pair : Units) {
            SCOPED_TRACE(Pair.Name);
            const TParts PartsA = Placed(Pair.A, S), PartsB = Placed(Pair.B, S);
            auto A = TShapeMultipart::CreateNew<TShapePolygon>(PartsA);
            auto B = TShapeMultipart::CreateNew<TShapePolygon>(PartsB);
            auto GA = Geos.Parts(ForGeos(PartsA, S));
            auto GB = Geos.Parts(ForGeos(PartsB, S));
            // Rounding far out can make rings collapse or cross, which leaves no valid operand to
            // compare with. The call returns 2 when it fails, hence the test against 1. The skip
            // comes before the GEOS results are made, so none is left without an owner.
            if (GEOSisValid_r(C, GA.get()) != 1 || GEOSisValid_r(C, GB.get()) != 1)
                continue;
            struct TExpected {
                const char* Name;
                TOverlayOperation Operation;
                // A raw result that the loop below passes to Own. Each row needs its own geometry,
                // even where two rows name the same operation.
                GEOSGeometry* Peer;
                bool Public;
            } Expected[] = {
                {"and", oopAnd, GEOSIntersection_r(C, GA.get(), GB.get()), false},
                {"or", oopOr, GEOSUnion_r(C, GA.get(), GB.get()), false},
                {"dif", oopDif, GEOSDifference_r(C, GA.get(), GB.get()), false},
                {"xor", oopXor, GEOSSymDifference_r(C, GA.get(), GB.get()), false},
                {"PolygonAnd", oopAnd, GEOSIntersection_r(C, GA.get(), GB.get()), true},
                {"PolygonOr", oopOr, GEOSUnion_r(C, GA.get(), GB.get()), true},
                {"PolygonDif", oopDif, GEOSDifference_r(C, GA.get(), GB.get()), true},
            };
            // The first term is relative to the operands' area, the second is the rounding along
            // both boundaries. For the overlapping squares at magnitude 1 and offset 1e13 the
            // second is 8 * 0.00195 * 8, about 0.125. Its factor 8 also absorbs the scaled unit,
            // whose square is below 4.
            const double Tolerance = 1e-8 * (Geos.Area(GA.get()) + Geos.Area(GB.get())) +
                                     8 * Resolution(S) * (Perimeter(Pair.A) + Perimeter(Pair.B));
            for (TExpected& E : Expected) {
                SCOPED_TRACE(E.Name);
                const TGeos::TGeometry Peer = Geos.Own(E.Peer);
                std::unique_ptr<TShapeMultipart> Result;
                try {
                    // The last branch stands for the difference alone: no row marked Public
                    // carries oopXor, and one added to the table would be compared with the wrong
                    // operation.
                    if (!E.Public)
                        Result = PolygonOverlay(A.get(), B.get(), E.Operation);
                    else if (E.Operation == oopAnd)
                        Result = PolygonAnd(A.get(), B.get());
                    else if (E.Operation == oopOr)
                        Result = PolygonOr(A.get(), B.get());
                    else
                        Result = PolygonDif(A.get(), B.get());
                } catch (const EShapeError& Error) {
                    // A refusal names the problem.
                    EXPECT_FALSE(Error.Message().empty());
                    // Only where the coordinates' rounding is a visible
                    // share of the figure.
                    EXPECT_GT(Resolution(S), 1e-3) << Error.Message();
                    continue;
                }
                ++Answers;
                const TParts Rings = Result ? ForGeos(Result->GetAllPoints(), S) : TParts{};
                const double Area = Geos.Area(Peer.get());
                EXPECT_EQ(Geos.Invalidity(Rings), "");
                // GEOS itself may fail far out (no geometry, or an empty
                // union of operands that are not): no area to compare then.
                if (Peer && !(E.Operation == oopOr && Area == 0)) {
                    EXPECT_NEAR(ClockwiseArea(Rings), Area, Tolerance);
                }
            }
        }
    }
    // At most 56 scales * 6 pairs * 7 rows = 2352 answers are possible. The bound keeps the test
    // from passing when nearly everything was skipped or refused.
    EXPECT_GT(Answers, 500);
}

TEST(OverlayScales, WindingBuffersAreRightOrRefused)
{
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    std::mt19937 Random(1361);
    // The slot of the second figure is 2 wide, less than twice the distance of 1.5, so the buffers
    // of its two sides overlap and fill it.
    const TParts Figures[] = {
        {Square(0, 0, 10, 10)},
        {{{0, 0}, {0, 10}, {4, 10}, {4, 2}, {6, 2}, {6, 10}, {10, 10}, {10, 0}}},
        {Star(Random, {0, 0}, 30, 40, 80)},
    };
    constexpr int SegmentCount = 16;
    // Area a unit circle loses when drawn as 16 chords: pi - 8 * sin(pi / 8), about 0.080.
    const double ChordLoss =
        std::numbers::pi - 0.5 * SegmentCount * std::sin(2 * std::numbers::pi / SegmentCount);
    int Answers = 0;
    for (const TScale& S : Scales()) {
        SCOPED_TRACE(S.Name);
        for (const TParts& Units : Figures) {
            const TParts Parts = Placed(Units, S);
            auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
            const double Distance = 1.5 * S.Magnitude;
            auto GF = Geos.Parts(ForGeos(Parts, S));
            // The distance takes the same power of two as the vertices. GEOS counts segments per
            // quarter circle, so 16 per circle becomes 4.
            const double GeosDistance = std::ldexp(Distance, -std::ilogb(S.Magnitude));
            auto Peer = Geos.Own(GEOSBuffer_r(C, GF.get(), GeosDistance, SegmentCount / 4));
            std::unique_ptr<TShapeMultipart> Result;
            try {
                Result = MakeWindingBuffer(*Figure, Distance, SegmentCount);
            } catch (const EShapeError& Error) {
                EXPECT_FALSE(Error.Message().empty());
                EXPECT_GT(Resolution(S), 1e-3) << Error.Message();
                continue;
            }
            ++Answers;
            ASSERT_TRUE(Result);
            const TParts Rings = ForGeos(Result->GetAllPoints(), S);
            EXPECT_EQ(Geos.Invalidity(Rings), "");
            const double Scale = std::ldexp(1.0, -std::ilogb(S.Magnitude)) * S.Magnitude;
            // The two engines may place their arc vertices differently. ChordLoss is scaled by the
            // squared distance, 1.5 * 1.5 = 2.25, and by the squared unit of the GEOS frame; with
            // Scale 1 the first term is about 1.44.
            const double Tolerance = 2 * ChordLoss * 2.25 * Scale * Scale * 4 +
                                     8 * Resolution(S) * Perimeter(Units) * 2 * Scale * Scale;
            EXPECT_NEAR(ClockwiseArea(Rings), Geos.Area(Peer.get()), Tolerance);
        }
    }
    // Refusals fail the test at offsets up to 1e10, and those 34 scales with 3 figures already
    // make 102 answers.
    EXPECT_GT(Answers, 100);
}

// Infinities and NaN in a vertex: both engines refuse the operand, naming
// the vertex without a position.
TEST(OverlayScales, NotFiniteVerticesAreRefused)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const double Bad : {HUGE_VAL, -HUGE_VAL, NaN}) {
        SCOPED_TRACE(Bad);
        auto A =
            TShapeMultipart::CreateNew<TShapePolygon>(TParts{{{0, 0}, {0, 1}, {Bad, 1}, {1, 0}}});
        auto B = TShapeMultipart::CreateNew<TShapePolygon>(TParts{Square(0.5, 0, 1.5, 1)});
        // Both operand orders are tried, since the bad vertex must be found in the second operand
        // as well as in the first.
        for (const TOverlayOperation Operation : {oopAnd, oopOr, oopDif, oopXor}) {
            SCOPED_TRACE(static_cast<int>(Operation));
            EXPECT_THROW(PolygonOverlay(A.get(), B.get(), Operation), EShapeError);
            EXPECT_THROW(PolygonOverlay(B.get(), A.get(), Operation), EShapeError);
        }
        EXPECT_THROW(MakeWindingBuffer(*A, 0.5, 16), EShapeError);
        EXPECT_THROW(WindingPolygon(*A), EShapeError);
    }
}

} // namespace
} // namespace ovl::test::overlay_scales_test
