// The primitives against exact rational arithmetic (GMP) at every scale:
// magnitudes from subnormals to 1e300, offsets from the origin up to 1e15
// times the size of the figure. Each answer is right, or a refusal in the
// primitive's own way where the input is not finite.

#include "geometry/primitives/Hulls.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <gmpxx.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

mpq_class Q(double x)
{
    return mpq_class(x);
}

int ExactSide(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    const mpq_class d =
        (Q(b.X) - Q(a.X)) * (Q(c.Y) - Q(a.Y)) - (Q(b.Y) - Q(a.Y)) * (Q(c.X) - Q(a.X));
    return sgn(d);
}

double Ulp(double x)
{
    x = std::fabs(x);
    return std::nextafter(x, HUGE_VAL) - x;
}

/// One scale of the table: coordinates Magnitude * (Offset + r) with r of
/// order 1.
struct TScale {
    const char* Name;
    double Magnitude;
    double Offset;
};

std::vector<TScale> Scales()
{
    struct TMagnitude {
        const char* Name;
        double Value;
    };
    const TMagnitude Magnitudes[] = {
        {"subnormal", std::ldexp(1.0, -1060)},
        {"2^-996", std::ldexp(1.0, -996)},
        {"1e-300", 1e-300},
        {"2^-660", std::ldexp(1.0, -660)},
        {"2^-500", std::ldexp(1.0, -500)},
        {"1.1e-100", 1.1e-100},
        {"1e-8", 1e-8},
        {"1", 1},
        {"1e8", 1e8},
        {"1e100", 1e100},
        {"1e154", 1e154},
        {"2^996", std::ldexp(1.0, 996)},
        {"1e300", 1e300},
    };
    const double Offsets[] = {0, 1, 1e5, 1e10, 1e13, 1e15};
    std::vector<TScale> Result;
    for (const TMagnitude& M : Magnitudes)
        for (const double Offset : Offsets) {
            // Offsets beyond the doubles, and ones that only lift subnormal
            // figures into the normal range, are other rows of the table.
            if (M.Value * (Offset + 2) > 1e306)
                continue;
            Result.push_back({M.Name, M.Value, Offset});
        }
    return Result;
}

std::string Describe(const TScale& S)
{
    return std::string(S.Name) + " offset " + std::to_string(S.Offset);
}

/// Random points of a scale.
class TPoints {
public:
    TPoints(const TScale& S, unsigned Seed) : FScale(S), FRandom(Seed) {}

    TModelPoint Point(double Spread = 1)
    {
        std::uniform_real_distribution<double> R(-Spread, Spread);
        return At(R(FRandom), R(FRandom));
    }
    TModelPoint At(double X, double Y) const
    {
        return {FScale.Magnitude * (FScale.Offset + X), FScale.Magnitude * (FScale.Offset + Y)};
    }
    double Uniform(double Low, double High)
    {
        return std::uniform_real_distribution<double>(Low, High)(FRandom);
    }
    int Integer(int Low, int High)
    {
        return std::uniform_int_distribution<int>(Low, High)(FRandom);
    }

private:
    TScale FScale;
    std::mt19937_64 FRandom;
};

double Top(std::initializer_list<TModelPoint> Points)
{
    double T = 0;
    for (const TModelPoint& P : Points)
        T = std::max({T, std::fabs(P.X), std::fabs(P.Y)});
    return T;
}

// -- SegmentIntersection --------------------------------------------------------

// Pairs that cross near a common point, among them short steep segments
// against long flat ones and nearly parallel ones: the flag is the exact
// proper crossing, and the point lies on both segments' boxes within a few
// units in the last place of the largest coordinate of the exact crossing.
TEST(ExactPrimitives, SegmentIntersectionAgreesWithRationals)
{
    const double Pi = 3.141592653589793;
    for (const TScale& S : Scales()) {
        SCOPED_TRACE(Describe(S));
        TPoints Random(S, 136);
        int Crossings = 0;
        for (int Case = 0; Case < 200; ++Case) {
            const double CX = Random.Uniform(-0.5, 0.5), CY = Random.Uniform(-0.5, 0.5);
            const double AngleA = Random.Uniform(0, Pi);
            double AngleB = Random.Uniform(0, Pi);
            if (Case % 4 == 1)
                AngleB = AngleA + Random.Uniform(-1e-9, 1e-9);
            if (Case % 4 == 2)
                AngleB = Pi / 2 + Random.Uniform(-1e-6, 1e-6);
            const double LengthA = Case % 4 == 2 ? 1 : Random.Uniform(1e-3, 1);
            const double LengthB = Case % 4 == 2 ? 1e-6 : Random.Uniform(1e-3, 1);
            const double SA = Random.Uniform(0, 1), SB = Random.Uniform(0, 1);
            const TModelPoint A1 = Random.At(CX - LengthA * SA * std::cos(AngleA),
                                             CY - LengthA * SA * std::sin(AngleA));
            const TModelPoint A2 = Random.At(CX + LengthA * (1 - SA) * std::cos(AngleA),
                                             CY + LengthA * (1 - SA) * std::sin(AngleA));
            const TModelPoint B1 = Random.At(CX - LengthB * SB * std::cos(AngleB),
                                             CY - LengthB * SB * std::sin(AngleB));
            const TModelPoint B2 = Random.At(CX + LengthB * (1 - SB) * std::cos(AngleB),
                                             CY + LengthB * (1 - SB) * std::sin(AngleB));
            const int U = ExactSide(B1, B2, A1), W = ExactSide(B1, B2, A2);
            const int V = ExactSide(A1, A2, B1), R = ExactSide(A1, A2, B2);
            const bool Cross = U * W < 0 && V * R < 0;
            TModelPoint P{-1, -1};
            ASSERT_EQ(SegmentIntersection(A1, A2, B1, B2, P), Cross) << Case;
            if (!Cross)
                continue;
            ++Crossings;
            const mpq_class Ud = (Q(B2.X) - Q(B1.X)) * (Q(A1.Y) - Q(B1.Y)) -
                                 (Q(B2.Y) - Q(B1.Y)) * (Q(A1.X) - Q(B1.X));
            const mpq_class Wd = (Q(B2.X) - Q(B1.X)) * (Q(A2.Y) - Q(B1.Y)) -
                                 (Q(B2.Y) - Q(B1.Y)) * (Q(A2.X) - Q(B1.X));
            const mpq_class T = Ud / (Ud - Wd);
            const mpq_class X = Q(A1.X) + T * (Q(A2.X) - Q(A1.X));
            const mpq_class Y = Q(A1.Y) + T * (Q(A2.Y) - Q(A1.Y));
            const mpq_class Tolerance = Q(16 * Ulp(Top({A1, A2, B1, B2})));
            EXPECT_LE(abs(Q(P.X) - X), Tolerance) << Case << " x " << P.X << " " << X.get_d();
            EXPECT_LE(abs(Q(P.Y) - Y), Tolerance) << Case << " y " << P.Y << " " << Y.get_d();
            EXPECT_TRUE(P.X >= std::min({A1.X, A2.X}) && P.X <= std::max({A1.X, A2.X}) &&
                        P.X >= std::min({B1.X, B2.X}) && P.X <= std::max({B1.X, B2.X}))
                << Case;
        }
        EXPECT_GT(Crossings, 20);
    }
}

// -- PointsPolygonArea ------------------------------------------------------------

mpq_class ExactArea(const TModelPointDynArray& Ring)
{
    mpq_class Sum = 0;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
        const TModelPoint& A = Ring[i];
        const TModelPoint& B = Ring[(i + 1) % n];
        Sum += (Q(B.X) - Q(A.X)) * (Q(B.Y) + Q(A.Y));
    }
    return Sum / 2;
}

// Star rings of either orientation: the area lies within a few units in the
// last place of the ring's size squared (not of its distance from the
// origin), an area beyond the doubles is an infinity of its sign, and the
// orientation is the exact area's sign.
void ExpectStarAreasExact(const TScale& S, unsigned Seed, int Cases)
{
    SCOPED_TRACE(Describe(S));
    TPoints Random(S, Seed);
    for (int Case = 0; Case < Cases; ++Case) {
        const int N = Random.Integer(3, 12);
        const bool Clockwise = Case % 2 == 0;
        TModelPointDynArray Ring;
        for (int i = 0; i < N; ++i) {
            const double A = (Clockwise ? -1 : 1) * 2 * 3.141592653589793 * i / N;
            const double R = Random.Uniform(0.3, 1);
            Ring.push_back(Random.At(R * std::cos(A), R * std::sin(A)));
        }
        const mpq_class Exact = ExactArea(Ring);
        const double Area = PointsPolygonArea(Ring.data(), N, false);
        const mpq_class Size = Q(S.Magnitude * 2);
        const mpq_class Tolerance = Size * Size * Q(N * 16 * DBL_EPSILON) + Q(DBL_TRUE_MIN);
        if (abs(Exact) > Q(DBL_MAX)) {
            EXPECT_TRUE(std::isinf(Area) && (Area > 0) == (Exact > 0)) << Case << " " << Area;
        } else {
            ASSERT_TRUE(std::isfinite(Area)) << Case;
            EXPECT_LE(abs(Q(Area) - Exact), Tolerance)
                << Case << " " << Area << " " << Exact.get_d();
        }
        EXPECT_EQ(IsClockwisePoints(Ring.data(), N), Exact >= 0) << Case;
        EXPECT_EQ(PointsPolygonArea(Ring.data(), N, true), std::fabs(Area));
    }
}

TEST(ExactPrimitives, PolygonAreaAgreesWithRationals)
{
    for (const TScale& S : Scales())
        ExpectStarAreasExact(S, 137, 60);
}

// The area is summed in the ring's own coordinates while that sum stays
// within the normal doubles by a wide margin, and scaled otherwise: rings
// whose doubled area lies about the two bounds of the plain sum (2^-960 and
// the largest double), figures beside the origin and far from it, are as
// exact on either side of them.
TEST(ExactPrimitives, PolygonAreaAtTheBoundsOfThePlainSum)
{
    // Half the size of the ring (its radius) against the bound of its area.
    const double Magnitudes[] = {0x1p-484, 0x1p-482, 0x1p-481, 0x1p-480, 0x1p-479, 0x1p-470,
                                 0x1p-520, 0x1p509,  0x1p510,  0x1p511,  0x1p512};
    const double Offsets[] = {0, 1, 0x1p20, 1e5, 1e15};
    for (const double M : Magnitudes)
        for (const double Offset : Offsets) {
            if (M * (Offset + 2) > 1e306)
                continue;
            const std::string Name = "2^" + std::to_string(std::ilogb(M));
            ExpectStarAreasExact({Name.c_str(), M, Offset}, 271, 40);
        }
}

TEST(ExactPrimitives, PolygonAreaAtTheEdgeOfTheDoubles)
{
    struct TCase {
        const char* Name;
        double Side;
        double Area; // of the clockwise square
    };
    const TCase Cases[] = {
        {"side 1e154, area 1e308", 1e154, 1e308},
        {"side 2^512, area beyond the doubles", std::ldexp(1.0, 512), HUGE_VAL},
        {"side 2^-537, area 2^-1074", std::ldexp(1.0, -537), std::ldexp(1.0, -1074)},
        {"subnormal side, area below the doubles", std::ldexp(1.0, -1070), 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TModelPointDynArray Square = {{0, 0}, {0, C.Side}, {C.Side, C.Side}, {C.Side, 0}};
        EXPECT_EQ(PointsPolygonArea(Square.data(), 4, false), C.Area);
        EXPECT_TRUE(IsClockwisePoints(Square.data(), 4));
        const TModelPointDynArray Back(Square.rbegin(), Square.rend());
        EXPECT_EQ(PointsPolygonArea(Back.data(), 4, false), -C.Area);
        EXPECT_FALSE(IsClockwisePoints(Back.data(), 4));
    }
}

// -- BuildConvexHull ----------------------------------------------------------------

// Clouds with many points on and a few ulps beside the lines of the hull:
// the hull holds input points only, turns right strictly at each of its
// vertices, has every point on or right of each edge, and starts at the
// leftmost (then lowest) point; all decided in rationals.
TEST(ExactPrimitives, ConvexHullAgreesWithRationals)
{
    for (const TScale& S : Scales()) {
        SCOPED_TRACE(Describe(S));
        TPoints Random(S, 138);
        for (int Case = 0; Case < 6; ++Case) {
            TModelPointDynArray Points;
            const TModelPoint Corners[] = {Random.At(-1, -1), Random.At(1, -0.5),
                                           Random.At(0.5, 1)};
            for (int i = 0; i < 40; ++i) {
                const TModelPoint& A = Corners[i % 3];
                const TModelPoint& B = Corners[(i + 1) % 3];
                const double T = Random.Uniform(0, 1);
                TModelPoint P{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
                for (int k = Random.Integer(-2, 2); k != 0; k += k > 0 ? -1 : 1)
                    P.Y = std::nextafter(P.Y, k > 0 ? HUGE_VAL : -HUGE_VAL);
                Points.push_back(P);
                Points.push_back(Random.Point(0.3));
            }
            Points.insert(Points.end(), std::begin(Corners), std::end(Corners));
            const TModelPointDynArray Hull = BuildConvexHull(Points.data(), int(Points.size()));
            ASSERT_GE(Hull.size(), 3u);
            const TModelPoint Leftmost =
                *std::min_element(Points.begin(), Points.end(), [](auto& A, auto& B) {
                    return A.X < B.X || (A.X == B.X && A.Y < B.Y);
                });
            EXPECT_TRUE(Hull.front().X == Leftmost.X && Hull.front().Y == Leftmost.Y) << Case;
            const std::size_t N = Hull.size();
            for (std::size_t i = 0; i < N; ++i) {
                const TModelPoint &A = Hull[i], &B = Hull[(i + 1) % N], &C = Hull[(i + 2) % N];
                EXPECT_NE(std::find_if(Points.begin(), Points.end(),
                                       [&](auto& P) { return P.X == A.X && P.Y == A.Y; }),
                          Points.end());
                ASSERT_LT(ExactSide(A, B, C), 0) << Case << " corner " << i;
                for (const TModelPoint& P : Points) {
                    SCOPED_TRACE(testing::Message() << P.X << " " << P.Y);
                    ASSERT_LE(ExactSide(A, B, P), 0) << Case << " edge " << i;
                }
            }
        }
    }
}

// -- PointInPolygon -----------------------------------------------------------------

// The even-odd rule with the edge conventions (a point on a left or bottom
// edge is outside, on a right or top one inside), in rationals.
bool ExactInside(const TModelPoint& P, const TModelPointDynArray& Ring)
{
    bool Inside = false;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
        const TModelPoint& A = Ring[i];
        const TModelPoint& B = Ring[(i + 1) % n];
        if ((A.Y < P.Y) == (B.Y < P.Y))
            continue;
        // Where the edge meets the line y = P.Y, against P.X.
        const mpq_class X = Q(A.X) + (Q(B.X) - Q(A.X)) * (Q(P.Y) - Q(A.Y)) / (Q(B.Y) - Q(A.Y));
        if (X < Q(P.X))
            Inside = !Inside;
    }
    return Inside;
}

// Points on the edges of random rings and within two ulps of them, either
// way in X and Y.
TEST(ExactPrimitives, PointInPolygonAgreesWithRationalsNextToEdges)
{
    for (const TScale& S : Scales()) {
        SCOPED_TRACE(Describe(S));
        TPoints Random(S, 139);
        int Checked = 0;
        for (int Case = 0; Case < 10; ++Case) {
            const int N = Random.Integer(3, 9);
            TModelPointDynArray Ring;
            for (int i = 0; i < N; ++i) {
                const double A = 2 * 3.141592653589793 * i / N;
                const double R = Random.Uniform(0.3, 1);
                Ring.push_back(Random.At(R * std::cos(A), R * std::sin(A)));
            }
            for (int k = 0; k < 40; ++k) {
                const TModelPoint& A = Ring[std::size_t(k % N)];
                const TModelPoint& B = Ring[std::size_t((k + 1) % N)];
                const double T = Random.Uniform(0, 1);
                TModelPoint P{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
                for (int Step = Random.Integer(-2, 2); Step != 0; Step += Step > 0 ? -1 : 1)
                    P.X = std::nextafter(P.X, Step > 0 ? HUGE_VAL : -HUGE_VAL);
                for (int Step = Random.Integer(-2, 2); Step != 0; Step += Step > 0 ? -1 : 1)
                    P.Y = std::nextafter(P.Y, Step > 0 ? HUGE_VAL : -HUGE_VAL);
                ASSERT_EQ(PointInPolygonArray(P, Ring), ExactInside(P, Ring))
                    << Case << " " << k << ": " << P.X << "," << P.Y;
                ++Checked;
            }
        }
        EXPECT_EQ(Checked, 400);
    }
}

// -- Input that is not finite ------------------------------------------------------

// Infinities and NaN at each place of the input: every primitive refuses
// them alike, with an exception, never with an answer that looks valid (a
// "no crossing" included).
TEST(ExactPrimitives, NotFiniteInputIsRefused)
{
    const double Inf = HUGE_VAL;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const double Bad : {Inf, -Inf, NaN}) {
        SCOPED_TRACE(Bad);
        for (int Place = 0; Place < 8; ++Place) {
            SCOPED_TRACE(Place);
            TModelPoint Points[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            (Place % 2 ? Points[Place / 2].Y : Points[Place / 2].X) = Bad;
            const auto& [A1, A2, B1, B2] = Points;
            TModelPoint P{7, 7};
            EXPECT_THROW(SegmentIntersection(A1, A2, B1, B2, P), Exception);
            EXPECT_THROW(LineSegmentIntersection(A1, A2, B1, B2, P), Exception);
            EXPECT_TRUE(P.X == 7 && P.Y == 7);
            EXPECT_THROW(SegmentsCross(A1, A2, B1, B2), Exception);
            EXPECT_THROW(SegmentsMeet(A1, A2, B1, B2, false), Exception);
            EXPECT_THROW(SegmentsMeet(A1, A2, B1, B2, true), Exception);
            EXPECT_THROW(LineMeetsSegment(A1, A2, B1, B2), Exception);
            EXPECT_THROW(LineCrossesSegment(A1, A2, B1, B2), Exception);
            // A ring of the four points read as a ring, and as a cloud.
            const TModelPointDynArray Ring = {Points[0], Points[2], Points[1], Points[3]};
            EXPECT_THROW(PointsPolygonArea(Ring.data(), 4, false), Exception);
            EXPECT_THROW(IsClockwisePoints(Ring.data(), 4), Exception);
            EXPECT_THROW(PointInPolygonArray({0.1, 0.1}, Ring), Exception);
            EXPECT_THROW(BuildConvexHull(Ring.data(), 4), Exception);
            EXPECT_THROW(BuildStarHull(nullptr, Ring.data(), 4), Exception);
        }
        const TModelPointDynArray Square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        EXPECT_THROW(PointInPolygonArray({Bad, 0.5}, Square), Exception);
        EXPECT_THROW(PointInPolygonMatrix({0.5, Bad}, {Square}), Exception);
    }
}

} // namespace
} // namespace ovl::test
