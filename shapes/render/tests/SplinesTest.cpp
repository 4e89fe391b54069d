/*
 * Checks the conversion of multipart figures into chains of cubic Bezier segments: CurveToBeziers
 * bends them by a curve kind, FigureToBeziers keeps their edges straight. Small helpers build a
 * one-part figure and convert it, and the tests compare counts, points, class and M/Z values with
 * figures worked out by hand. Neighbouring segments share a point, so segment k takes indices 3k
 * to 3k + 3 and the joints sit at multiples of three. B-spline and Catmull-Rom build a segment
 * from a window of four vertices, while the Hermite kinds give each vertex a tangent and put
 * control points a third of it away. The tests share no state and can run in any order.
 */
#include "shapes/render/Splines.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ovl::test {
namespace {

// An absolute tolerance. It suits the single-digit coordinates used here, where fractions such as
// 1. / 6 carry rounding errors far below it; tests with large coordinates would need a looser one.
constexpr double Eps = 1e-12;

// X grows by one at each step, so no two vertices coincide and no chord has zero length. N = 0
// gives an empty array, which the count cases use for an empty part.
TModelPointDynArray Line(int N)
{
    TModelPointDynArray P;
    for (int i = 0; i < N; ++i)
        P.push_back({double(i), double(i * i % 5)});
    return P;
}

// The braces wrap P as the single part of the matrix, so an empty P still makes a figure with one
// part, of no points.
std::unique_ptr<TShapeMultipart> Polyline(const TModelPointDynArray& P)
{
    return TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynMatrix{P});
}

std::unique_ptr<TShapeMultipart> Polygon(const TModelPointDynArray& P)
{
    return TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynMatrix{P});
}

// The defaults give an open end with ecNull, no deviation output and full tension. Kind has no
// default, so each test names the one it checks.
std::unique_ptr<TShapeMultipart> Smooth(const TShapeMultipart& F, TCurveKind Kind,
                                        TEdgeCurvature Curvature = ecNull, bool ForceClosed = false,
                                        double* Deviation = nullptr, TBSplineEdge Edge = bePoint,
                                        double Tension = 1)
{
    return CurveToBeziers(F, Kind, Curvature, ForceClosed, Deviation, Edge, Tension);
}

// The EXPECT macros don't stop the test, so a loop over a chain reports every wrong point; What
// tells them apart.
void ExpectPoint(const TModelPoint& Actual, double X, double Y, const std::string& What)
{
    EXPECT_NEAR(Actual.X, X, Eps) << What;
    EXPECT_NEAR(Actual.Y, Y, Eps) << What;
}

// A plain weighted sum: the weights are not normalised and may be negative, as in P[1] + (P[2] -
// P[0]) / 6, written as weights 1, 1/6 and -1/6. Terms left out count as zero.
TModelPoint Mix(const TModelPoint& A, double a, const TModelPoint& B, double b,
                const TModelPoint& C = {}, double c = 0, const TModelPoint& D = {}, double d = 0)
{
    return {a * A.X + b * B.X + c * C.X + d * D.X, a * A.Y + b * B.Y + c * C.Y + d * D.Y};
}

// -- Point counts -----------------------------------------------------------------------

struct TCountCase {
    TCurveKind Kind;
    bool Polygon;
    // Asks for closing without changing the figure's class. Only the Hermite kinds respond to it:
    // with four vertices skSimple grows from 10 points to 13, while skBSpline with beNone stays at
    // 4.
    bool ForceClosed;
    TBSplineEdge Edge;
    int N;
    int Expected;
};

class SplineCountTest : public ::testing::TestWithParam<TCountCase> {};

TEST_P(SplineCountTest, PartGetsTheChainLengthOfItsKindAndEnds)
{
    const TCountCase& c = GetParam();
    auto F = c.Polygon ? Polygon(Line(c.N)) : Polyline(Line(c.N));
    auto R = Smooth(*F, c.Kind, ecNull, c.ForceClosed, nullptr, c.Edge);
    // Must hold before part 0 is asked for its count; an empty part is expected to survive as a
    // part.
    ASSERT_EQ(R->PartNumber(), 1);
    EXPECT_EQ(R->PartPointNumber(0), c.Expected);
}

// A chain of w segments has 3w + 1 points. An open spline on n vertices has n - 3 windows with
// beNone, n - 1 with beTangent and n + 1 with bePoint, so n = 6 gives 10, 16 and 22. With beNone
// too few vertices for a window leave nothing, except that a lone vertex is kept as one point.
// Closing gives n segments, but an empty part stays empty instead of getting one point.
INSTANTIATE_TEST_SUITE_P(Splines, SplineCountTest,
                         ::testing::Values(
                             // Hermite kinds: 3n - 2 open, 3n + 1 closed (polygon or forced).
                             TCountCase{skSimple, false, false, bePoint, 1, 1},
                             TCountCase{skSimple, false, false, bePoint, 2, 4},
                             TCountCase{skHordaB, false, false, bePoint, 3, 7},
                             TCountCase{skNormalV, false, false, bePoint, 5, 13},
                             TCountCase{skSimple, true, false, bePoint, 1, 4},
                             TCountCase{skLine, true, false, bePoint, 2, 7},
                             TCountCase{skHordaA, true, false, bePoint, 4, 13},
                             TCountCase{skSimple, false, true, bePoint, 4, 13},
                             // B-spline and Catmull-Rom, open: 3n - 8, 3n - 2, 3n + 4 from n = 4.
                             TCountCase{skBSpline, false, false, beNone, 0, 0},
                             TCountCase{skBSpline, false, false, beNone, 1, 1},
                             TCountCase{skBSpline, false, false, beNone, 2, 0},
                             TCountCase{skBSpline, false, false, beNone, 3, 0},
                             TCountCase{skBSpline, false, false, beNone, 4, 4},
                             TCountCase{skCatmullRom, false, false, beNone, 6, 10},
                             TCountCase{skBSpline, false, false, beTangent, 1, 1},
                             TCountCase{skBSpline, false, false, beTangent, 2, 4},
                             TCountCase{skCatmullRom, false, false, beTangent, 3, 7},
                             TCountCase{skBSpline, false, false, beTangent, 4, 10},
                             TCountCase{skBSpline, false, false, beTangent, 6, 16},
                             TCountCase{skBSpline, false, false, bePoint, 2, 10},
                             TCountCase{skCatmullRom, false, false, bePoint, 3, 13},
                             TCountCase{skBSpline, false, false, bePoint, 4, 16},
                             TCountCase{skBSpline, false, false, bePoint, 6, 22},
                             // Closed only for a polygon: 3n + 1; ForceClosed does not apply.
                             TCountCase{skBSpline, true, false, beNone, 0, 0},
                             TCountCase{skBSpline, true, false, beNone, 1, 4},
                             TCountCase{skCatmullRom, true, false, bePoint, 3, 10},
                             TCountCase{skBSpline, false, true, beNone, 4, 4}));

// One empty part is enough to refuse the whole figure, even after a good one. The splines accept
// the same figure and keep the empty part in its place, so part indices still match the source.
TEST(Splines, HermiteKindsRefuseAnEmptyPartAndSplinesKeepIt)
{
    auto F = TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynMatrix{Line(3), {}});
    try {
        Smooth(*F, skSimple);
        // FAIL returns from the test, so the spline half runs only after the expected error has
        // been caught.
        FAIL() << "no error";
    } catch (const EShapeError& e) {
        EXPECT_STREQ(e.what(), SShapeBadPointIndex);
    }
    auto R = Smooth(*F, skBSpline, ecNull, false, nullptr, beTangent);
    ASSERT_EQ(R->PartNumber(), 2);
    EXPECT_EQ(R->PartPointNumber(0), 7);
    EXPECT_EQ(R->PartPointNumber(1), 0);
}

// -- B-spline and Catmull-Rom ------------------------------------------------------------

TEST(Splines, OneWindowGivesTheTextbookBezierPointsOfEachKind)
{
    // Four vertices with beNone make exactly one window, so the four resulting points can be
    // checked against the basis formulas alone.
    const TModelPointDynArray P{{0, 0}, {1, 2}, {3, 3}, {4, 0}};
    auto F = Polyline(P);

    auto B = Smooth(*F, skBSpline, ecNull, false, nullptr, beNone);
    ASSERT_EQ(B->PartPointNumber(0), 4);
    // The inner points divide the middle edge in thirds and the ends blend three vertices. Here
    // the chain starts at ((4 + 3) / 6, (8 + 3) / 6) = (7/6, 11/6), away from P[1].
    const TModelPoint BExpected[] = {
        Mix(P[0], 1. / 6, P[1], 4. / 6, P[2], 1. / 6), Mix(P[1], 2. / 3, P[2], 1. / 3),
        Mix(P[1], 1. / 3, P[2], 2. / 3), Mix(P[1], 1. / 6, P[2], 4. / 6, P[3], 1. / 6)};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(B->GetPoint(0, i), BExpected[i].X, BExpected[i].Y,
                    "B-spline " + std::to_string(i));

    auto C = Smooth(*F, skCatmullRom, ecNull, false, nullptr, beNone);
    ASSERT_EQ(C->PartPointNumber(0), 4);
    // Catmull-Rom starts and ends on the middle vertices, and each control point is offset by a
    // sixth of the chord across its vertex: P[1] + (P[2] - P[0]) / 6 = (1.5, 2.5).
    const TModelPoint CExpected[] = {P[1], Mix(P[1], 1, P[2], 1. / 6, P[0], -1. / 6),
                                     Mix(P[2], 1, P[3], -1. / 6, P[1], 1. / 6), P[2]};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(C->GetPoint(0, i), CExpected[i].X, CExpected[i].Y,
                    "Catmull-Rom " + std::to_string(i));
}

TEST(Splines, EndsAndClosedWindows)
{
    // The source figures below are temporaries that die with their statement, so the results must
    // own their points.
    const TModelPointDynArray P{{0, 0}, {1, 2}, {3, 3}, {4, 0}};
    // bePoint reaches the end vertices.
    auto B = Smooth(*Polyline(P), skBSpline, ecNull, false, nullptr, bePoint);
    ASSERT_EQ(B->PartPointNumber(0), 16);
    ExpectPoint(B->GetPoint(0, 0), 0, 0, "start");
    ExpectPoint(B->GetPoint(0, 15), 4, 0, "end");
    // beNone starts inside: the first window's a.
    auto N = Smooth(*Polyline(P), skBSpline, ecNull, false, nullptr, beNone);
    // The start is (7/6, 11/6), about 2.2 from the first vertex, so the bound only has to tell it
    // from a chain that reaches the vertex.
    EXPECT_GT(std::hypot(N->GetPoint(0, 0).X, N->GetPoint(0, 0).Y), 0.5);

    // A closed Catmull-Rom chain runs through every vertex, window i ending
    // at vertex i + 2 and the whole starting at vertex 1.
    auto C = Smooth(*Polygon(P), skCatmullRom);
    // 3 * 4 + 1, not the 16 of an open part: the default bePoint has no effect on a polygon.
    ASSERT_EQ(C->PartPointNumber(0), 13);
    for (int k = 0; k <= 4; ++k) {
        // The index wraps: k = 3 gives vertex 0 at point 9, and k = 4 gives vertex 1 again at
        // point 12, which closes the chain.
        const TModelPoint& V = P[(k + 1) % 4];
        ExpectPoint(C->GetPoint(0, 3 * k), V.X, V.Y, "vertex " + std::to_string(k));
    }
}

// The splines pick the result's class from the poly type, so a general multipart marked ptContour
// comes back as a polygon. The Hermite kinds keep the source's class instead.
TEST(Splines, SplineResultHasTheCodeOfTheFigureAndNoValues)
{
    auto F = TShapeMultipart::CreateNew<TShapeMultipartMZ>(TModelPointDynMatrix{Line(4)});
    F->SetPolyType(ptContour);
    // Non-zero values, so that the zeros expected below can't be mistaken for copied ones.
    F->SetAllMs(TDoubleDynArray{1, 2, 3, 4});
    F->SetAllZs(TDoubleDynArray{5, 6, 7, 8});
    auto R = Smooth(*F, skBSpline);
    EXPECT_EQ(R->ClassType(), &TShapePolygonMZ::StaticClass());
    EXPECT_EQ(R->GetShapeType(), 15);
    // Thirteen values, 3 * 4 + 1, because ptContour closes the chain.
    EXPECT_EQ(R->GetAllMsFlat(), TDoubleDynArray(13, 0.0));
    EXPECT_EQ(R->GetAllZsFlat(), TDoubleDynArray(13, 0.0));
}

TEST(Splines, SplineDeviationIsTheSecondPointBeyondTheBoxOfTheWindowEnds)
{
    // Starts at a value no deviation can have, which shows that the call writes it.
    double Deviation = -1;
    auto F = Polyline({{0, 0}, {1, 5}, {2, 0}, {3, 0}, {4, 0}});
    Smooth(*F, skBSpline, ecNull, false, &Deviation, beNone);
    // Windows (0..3) and (1..4): (1, 5) lies 5 above the first's box.
    EXPECT_DOUBLE_EQ(Deviation, 5);
    // Two vertices with beNone make no window. The result must then be 0, not the 5 left by the
    // previous call.
    Smooth(*Polyline({{0, 0}, {1, 0}}), skBSpline, ecNull, false, &Deviation, beNone);
    EXPECT_EQ(Deviation, 0);
}

// -- Hermite kinds ----------------------------------------------------------------------

TEST(Splines, ClosedSquareWithSimpleKindPassesThroughItsVertices)
{
    const TModelPointDynArray Square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double Deviation = -1;
    auto R = Smooth(*Polygon(Square), skSimple, ecNull, false, &Deviation);
    // The loop below runs to k = 4, where point 12 repeats vertex 0.
    ASSERT_EQ(R->PartPointNumber(0), 13);
    for (int k = 0; k <= 4; ++k)
        ExpectPoint(R->GetPoint(0, 3 * k), Square[k % 4].X, Square[k % 4].Y,
                    "vertex " + std::to_string(k));
    // Tangents are the means of the chords around each vertex: (0.5, -0.5)
    // at (0, 0) and (0.5, 0.5) at (1, 0).
    ExpectPoint(R->GetPoint(0, 1), 1. / 6, -1. / 6, "B1");
    // B2 is taken back from the segment's end: (1, 0) - (0.5, 0.5) / 3 = (5/6, -1/6).
    ExpectPoint(R->GetPoint(0, 2), 5. / 6, -1. / 6, "B2");
    // Both control points lie 1/6 below the bottom edge, and by symmetry the other three sides
    // bulge as much.
    EXPECT_NEAR(Deviation, 1. / 6, Eps);

    // Zero tension cancels the tangents, so both control points fall on the ends of their segment
    // and the edge is straight. The vertices are the same as above.
    auto Tight = Smooth(*Polygon(Square), skSimple, ecNull, false, nullptr, bePoint, 0);
    ExpectPoint(Tight->GetPoint(0, 1), 0, 0, "tension 0 B1");
    ExpectPoint(Tight->GetPoint(0, 2), 1, 0, "tension 0 B2");
}

TEST(Splines, ForceClosedClosesAPolylineAndKeepsItsClassAndPolyType)
{
    auto F = Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto R = Smooth(*F, skSimple, ecNull, true);
    EXPECT_EQ(R->ClassType(), &TShapePolyline::StaticClass());
    EXPECT_EQ(R->PolyType(), ptPolyline);
    ASSERT_EQ(R->PartPointNumber(0), 13);
    // The tangent at (0, 0) takes in the chord from the last vertex. Left open with ecNull, it
    // would be (1.25, -0.25) and B1 would be (5/12, -1/12).
    ExpectPoint(R->GetPoint(0, 1), 1. / 6, -1. / 6, "B1 bends toward the closing edge");

    // A contour closes without ForceClosed, so three vertices give 10 points, and the figure keeps
    // its general class.
    auto Contour = TShapeMultipart::CreateNew(TModelPointDynMatrix{{{0, 0}, {1, 0}, {1, 1}}});
    Contour->SetPolyType(ptContour);
    auto C = Smooth(*Contour, skHordaA);
    EXPECT_EQ(C->ClassType(), &TShapeMultipart::StaticClass());
    EXPECT_EQ(C->PolyType(), ptContour);
    EXPECT_EQ(C->PartPointNumber(0), 10);
}

struct TKindCase {
    TCurveKind Kind;
    TEdgeCurvature Curvature;
};

class HermiteKindTest : public ::testing::TestWithParam<TKindCase> {};

// Each chord is (3, 0), so any balanced weighting gives the tangent (3, 0), and both end settings
// agree with it. Control points then lie 1 from their vertices, and point i has X = i.
TEST_P(HermiteKindTest, EvenlySpacedCollinearPointsGetControlPointsAtTheThirds)
{
    const auto [Kind, Curvature] = GetParam();
    auto R = Smooth(*Polyline({{0, 0}, {3, 0}, {6, 0}, {9, 0}}), Kind, Curvature);
    ASSERT_EQ(R->PartPointNumber(0), 10);
    for (int i = 0; i < 10; ++i)
        ExpectPoint(R->GetPoint(0, i), i, 0, "point " + std::to_string(i));
}

// A repeated vertex gives a chord of zero length, which would turn a division by length into NaN
// or infinity. Both control points must collapse onto the vertex, and neither the neighbouring
// segments nor the deviation may pick up a non-finite value.
TEST_P(HermiteKindTest, CoincidentVerticesLeaveTheirSegmentStraight)
{
    const auto [Kind, Curvature] = GetParam();
    auto F = Polyline({{0, 0}, {2, 1}, {2, 1}, {4, 3}, {6, 0}});
    double Deviation = -1;
    auto R = Smooth(*F, Kind, Curvature, false, &Deviation);
    ASSERT_EQ(R->PartPointNumber(0), 13);
    for (const TModelPoint& P : R->GetPartPoints(0))
        ASSERT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y));
    // Segment 2 runs from vertex 1 to vertex 2, both (2, 1).
    for (int i = 3; i <= 6; ++i)
        ExpectPoint(R->GetPoint(0, i), 2, 1, "point " + std::to_string(i));
    EXPECT_TRUE(std::isfinite(Deviation));
}

// With no inner vertex to take a tangent from, the control points sit on the two ends, not at the
// thirds as in a longer straight part.
TEST_P(HermiteKindTest, TwoPointPartIsStraight)
{
    const auto [Kind, Curvature] = GetParam();
    auto R = Smooth(*Polyline({{1, 1}, {4, 5}}), Kind, Curvature);
    ASSERT_EQ(R->PartPointNumber(0), 4);
    ExpectPoint(R->GetPoint(0, 1), 1, 1, "B1");
    ExpectPoint(R->GetPoint(0, 2), 4, 5, "B2");
}

// skLine is left out because its inner control points sit on the vertices, which breaks the rule
// of thirds; it has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Splines, HermiteKindTest,
    ::testing::Values(TKindCase{skSimple, ecNull}, TKindCase{skSimple, ecConstant},
                      TKindCase{skHordaA, ecNull}, TKindCase{skHordaB, ecConstant},
                      TKindCase{skHordaV, ecNull}, TKindCase{skNormalA, ecConstant},
                      TKindCase{skNormalB, ecNull}, TKindCase{skNormalV, ecConstant}));

TEST(Splines, LineKindKeepsTheChordsAndHalvesTheOpenEnds)
{
    auto R = Smooth(*Polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), skLine, ecNull);
    ASSERT_EQ(R->PartPointNumber(0), 10);
    // Inner tangents are zero, so inner control points coincide with their vertices. At an open
    // end ecNull gives (3 * chord - inner tangent) / 2 = (6, 0), and a third of that puts B1 at
    // (2, 0), the middle of the edge.
    const double Expected[10][2] = {{0, 0}, {2, 0}, {4, 0}, {4, 0}, {4, 0},
                                    {4, 4}, {4, 4}, {4, 4}, {2, 4}, {0, 4}};
    for (int i = 0; i < 10; ++i)
        ExpectPoint(R->GetPoint(0, i), Expected[i][0], Expected[i][1],
                    "point " + std::to_string(i));
}

TEST(Splines, OpenEndTangentFollowsTheCurvatureSetting)
{
    // The tangent at (2, 0) is (2, 1); the free end at (0, 0) mirrors it in
    // the chord (ecConstant) or makes the second derivative vanish (ecNull).
    auto F = Polyline({{0, 0}, {2, 0}, {4, 2}});
    auto Constant = Smooth(*F, skSimple, ecConstant);
    // Mirroring (2, 1) in the horizontal chord gives (2, -1), and a third of it is (2/3, -1/3).
    ExpectPoint(Constant->GetPoint(0, 1), 2. / 3, -1. / 3, "mirrored");
    ExpectPoint(Constant->GetPoint(0, 2), 4. / 3, -1. / 3, "B2");
    auto Null = Smooth(*F, skSimple, ecNull);
    // (3 * (2, 0) - (2, 1)) / 2 = (2, -0.5), and a third of it is (2/3, -1/6).
    ExpectPoint(Null->GetPoint(0, 1), 2. / 3, -1. / 6, "no bend");
}

TEST(Splines, ChordKindsWeighTheChordsAroundAVertex)
{
    // A chord of 2 then one of 1 turning left: each kind weighs them its own
    // way at (2, 0); the free end at (0, 0) follows with ecNull.
    const struct {
        TCurveKind Kind;
        // B2 is (2, 0) minus a third of the tangent there, so the tangents behind these rows are
        // (4/3, 2/3), (2/3, 4/3) and (1, 1). B1 follows from them by the ecNull rule: for skHordaA
        // (6 - 4/3, -2/3) / 2 = (7/3, -1/3), a third of which is (7/9, -1/9).
        TModelPoint B1, B2;
    } Cases[] = {
        {skHordaA, {7. / 9, -1. / 9}, {14. / 9, -2. / 9}},
        {skHordaB, {8. / 9, -2. / 9}, {16. / 9, -4. / 9}},
        {skHordaV, {5. / 6, -1. / 6}, {5. / 3, -1. / 3}},
    };
    auto F = Polyline({{0, 0}, {2, 0}, {2, 1}});
    for (int caseIndex = 0; const auto& c : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        auto R = Smooth(*F, c.Kind, ecNull);
        const std::string Name = CurveKindName(c.Kind);
        ExpectPoint(R->GetPoint(0, 1), c.B1.X, c.B1.Y, Name + " B1");
        ExpectPoint(R->GetPoint(0, 2), c.B2.X, c.B2.Y, Name + " B2");
    }
}

TEST(Splines, NormalKindsKeepTheDirectionsAndRescaleTheLengths)
{
    // Tangents (1.25, -0.25) at the free end and (0.5, 0.5) at (1, 0) keep
    // their directions; their lengths become 9q / (6q + 2 a0 + a1) and
    // 9q / (6q + a0 + 2 a1).
    auto R = Smooth(*Polyline({{0, 0}, {1, 0}, {1, 1}}), skNormalV, ecNull);
    // The numbers come out with q = 1 and with a0 and a1 as cosines of the angles between tangent
    // and chord, about 0.98058 and 0.70711, not as tangent lengths. The first length is 9 / (6 +
    // 1.96116 + 0.70711) = 1.03827; a third of it along (0.98058, -0.19612) gives this point.
    EXPECT_NEAR(R->GetPoint(0, 1).X, 0.33936906220287044, 1e-9);
    EXPECT_NEAR(R->GetPoint(0, 1).Y, -0.06787381244057408, 1e-9);
    EXPECT_NEAR(R->GetPoint(0, 2).X, 0.7473052604504509, 1e-9);
    EXPECT_NEAR(R->GetPoint(0, 2).Y, -0.2526947395495492, 1e-9);
}

// B1 copies the value of the segment's start and B2 that of its end, so each inner value appears
// three times. This differs from the splines, which return zeros, and from FigureToBeziers, which
// interpolates.
TEST(Splines, HermiteControlPointsCarryTheValuesOfTheirSegmentEnds)
{
    auto F = TShapeMultipart::CreateNew<TShapePolylineMZ>(
        TModelPointDynMatrix{{{0, 0}, {1, 1}, {2, 0}}});
    F->SetAllMs(TDoubleDynArray{10, 20, 30});
    F->SetAllZs(TDoubleDynArray{-1, -2, -3});
    auto R = Smooth(*F, skHordaV);
    EXPECT_EQ(R->ClassType(), &TShapePolylineMZ::StaticClass());
    EXPECT_EQ(R->GetAllMsFlat(), (TDoubleDynArray{10, 10, 20, 20, 20, 30, 30}));
    EXPECT_EQ(R->GetAllZsFlat(), (TDoubleDynArray{-1, -1, -2, -2, -2, -3, -3}));
}

// -- Straight Bezier form ---------------------------------------------------------------

TEST(FigureToBeziers, PolygonChainReturnsToItsStartAndPolylineEndsAtItsLastPoint)
{
    const TModelPointDynArray P{{0, 0}, {3, 0}, {3, 6}};
    auto G = FigureToBeziers(*Polygon(P));
    // Control points lie at the thirds of each edge, and the closing edge from (3, 6) adds (2, 4)
    // and (1, 2). The start is not repeated after them, so a polygon has 3n points here, against
    // 3n + 1 from CurveToBeziers.
    const double GExpected[9][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2},
                                    {3, 4}, {3, 6}, {2, 4}, {1, 2}};
    ASSERT_EQ(G->PartPointNumber(0), 9);
    for (int i = 0; i < 9; ++i)
        ExpectPoint(G->GetPoint(0, i), GExpected[i][0], GExpected[i][1],
                    "polygon " + std::to_string(i));
    EXPECT_EQ(G->ClassType(), &TShapePolygon::StaticClass());

    auto L = FigureToBeziers(*Polyline(P));
    // An open part has n - 1 edges, so 3 * 2 + 1 points, and its last vertex is stored.
    ASSERT_EQ(L->PartPointNumber(0), 7);
    ExpectPoint(L->GetPoint(0, 6), 3, 6, "polyline end");
}

TEST(FigureToBeziers, ValuesAreInterpolatedAndEmptyPartsStayEmpty)
{
    auto F =
        TShapeMultipart::CreateNew<TShapePolylineM>(TModelPointDynMatrix{{}, {{0, 0}, {3, 3}}});
    // The values go to part 1, since part 0 is empty and must not shift them. Over one edge from 0
    // to 30, the thirds get 10 and 20.
    F->SetPartMs(1, {0, 30});
    auto R = FigureToBeziers(*F);
    ASSERT_EQ(R->PartNumber(), 2);
    EXPECT_EQ(R->PartPointNumber(0), 0);
    EXPECT_EQ(R->GetAllMsFlat(), (TDoubleDynArray{0, 10, 20, 30}));
}

// A single point has no edge to convert, so the polygon part keeps one point instead of growing to
// three, and its Z stays with it. The result is still a separate object, so the caller can change
// it without touching the source.
TEST(FigureToBeziers, FigureOfOnePointComesBackAsACopy)
{
    auto F = TShapeMultipart::CreateNew<TShapePolygon_Z>(TModelPointDynMatrix{{{7, 8}}, {}});
    F->SetZ(0, 0, 9);
    auto R = FigureToBeziers(*F);
    ASSERT_NE(R.get(), F.get());
    EXPECT_EQ(R->ClassType(), F->ClassType());
    ASSERT_EQ(R->PartNumber(), 2);
    ASSERT_EQ(R->PartPointNumber(0), 1);
    ExpectPoint(R->GetPoint(0, 0), 7, 8, "the point");
    EXPECT_EQ(R->GetZ(0, 0), 9);
}

} // namespace
} // namespace ovl::test
