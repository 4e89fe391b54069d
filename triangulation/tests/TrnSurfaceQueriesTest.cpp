/*
 * Checks the questions asked of a finished surface: node normals, height, slope and exposition at
 * a point, areas, and the consistency check of the model. Most tests make a small mesh by hand,
 * insert points, give the nodes heights from a formula and mark the model as built, so the
 * expected answers follow from that formula. One test damages such a mesh in one way after another
 * and expects Verify to notice. The last runs a full build with regions and a line and asks the
 * same questions of it.
 */
#include "triangulation/analyses/TrnSurfaceQueries.h"

#include "base/Log.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// A model over the box 0..1000 on all three axes (one model unit is 10^6
// grid units, so a probe step of 1e-8 of the box is 10 grid units), built
// by insertion; heights are set afterwards.
class TQueryMesh : public TTestMesh {
public:
    TQueryMesh()
    {
        TTrnInputBox Box;
        Box.MaxX = Box.MaxY = Box.MaxZ = 1000;
        Box.HasZ = true;
        SetupMapping(Box);
    }
    /// Inserts the model points (the first three start the model) and sets
    /// the heights of Height; the nodes by model position.
    void Build(const std::vector<TModelPoint>& Points,
               const std::function<double(double, double)>& Height)
    {
        // Needs at least three points, the first three not in one line. Insertion takes positions
        // only, so the heights follow once all nodes exist. They are computed from the nodes' grid
        // positions turned back into model units, so that rounding to the grid does not move a
        // node off the surface.
        const auto G = [&](const TModelPoint& P) { return GridOf(P.X, P.Y); };
        Start(G(Points[0]), G(Points[1]), G(Points[2]));
        for (std::size_t i = 3; i < Points.size(); ++i)
            Insert(G(Points[i])[0], G(Points[i])[1]);
        for (const auto& N : Nodes())
            N->FZ = ModelToIntZ(Height(GridToModelX(N->FX), GridToModelY(N->FY)));
        SetBuilt(true);
    }
    TTrnNode& NodeAt(double X, double Y)
    {
        // The wanted position goes through the same conversion as the points did, which makes the
        // exact comparison of grid coordinates work. Throwing when nothing matches lets callers
        // use the reference unchecked.
        for (const auto& N : Nodes())
            if (N->FX == ModelToIntX(X) && N->FY == ModelToIntY(Y))
                return *N;
        throw std::runtime_error("no node");
    }
    std::vector<TTrnTriangle*> TrianglesAt(const TTrnNode& Node) const
    {
        // Deleted triangles stay in the list with a flag, so they are left out here.
        std::vector<TTrnTriangle*> Result;
        for (const auto& T : Triangles())
            if (!T->DeletedFlag() && T->NodeIndex(&Node) >= 0)
                Result.push_back(T.get());
        return Result;
    }
};

std::vector<TModelPoint> Grid3x3()
{
    // Row by row the first three points would be (0, 0), (500, 0) and (1000, 0), all in one line.
    // The swap puts (1000, 1000) third, and Build can start from them.
    std::vector<TModelPoint> P;
    for (double y : {0.0, 500.0, 1000.0})
        for (double x : {0.0, 500.0, 1000.0})
            P.push_back({x, y});
    // Start with a proper triangle.
    std::swap(P[2], P[8]);
    return P;
}

// A roof with its ridge at X = 500: height 1000 there, falling to 500 at X = 0 and X = 1000, so
// both slopes are at 45 degrees.
double Ridge(double X, double)
{
    return 1000 - std::fabs(X - 500);
}

// The tolerance allows for rounding when a fan is summed from a different starting triangle.
void ExpectSame(const TDoublePoint3D& A, const TDoublePoint3D& B)
{
    EXPECT_NEAR(A.X, B.X, 1e-12);
    EXPECT_NEAR(A.Y, B.Y, 1e-12);
    EXPECT_NEAR(A.Z, B.Z, 1e-12);
}

} // namespace

TEST(TrnSurfaceQueriesTest, NormalsStopAtHardRibsUnlessSmoothOrIgnored)
{
    TQueryMesh M;
    M.Build(Grid3x3(), Ridge);
    TTrnNode& Centre = M.NodeAt(500, 500);
    // The two ribs run along the ridge and cut the fan round the centre into a west and an east
    // half.
    TTrnRib& Lower = MakeHard(M, M.NodeAt(500, 0), Centre);
    TTrnRib& Upper = MakeHard(M, Centre, M.NodeAt(500, 1000));

    std::map<int, TDoublePoint3D> BySide; // -1 west, +1 east
    // Each triangle is compared with the one before it on the same side, so all starting triangles
    // of a half must agree.
    for (TTrnTriangle* T : M.TrianglesAt(Centre)) {
        const int Side = T->ModelCentroid().X < 500 ? -1 : 1;
        const TDoublePoint3D N = NodeNormal(T, T->NodeIndex(&Centre), nwmSquare, 1, false);
        if (BySide.count(Side))
            ExpectSame(N, BySide[Side]);
        BySide[Side] = N;
        // The west slope rises eastwards: its normal leans west.
        EXPECT_EQ(N.X < 0, Side < 0);
    }
    ASSERT_EQ(BySide.size(), 2u);

    // The whole fan blends both slopes, whichever triangle it starts from.
    TTrnTriangle* Any = M.TrianglesAt(Centre).front();
    // With the last argument true the walk goes on across hard ribs. Smooth ribs have the same
    // effect below even with false.
    const TDoublePoint3D Full = NodeNormal(Any, Any->NodeIndex(&Centre), nwmSquare, 1, true);
    EXPECT_GT(Full.X, BySide[-1].X);
    EXPECT_LT(Full.X, BySide[1].X);
    for (TTrnTriangle* T : M.TrianglesAt(Centre))
        ExpectSame(NodeNormal(T, T->NodeIndex(&Centre), nwmSquare, 1, true), Full);
    Lower.SetSmooth(true);
    Upper.SetSmooth(true);
    for (TTrnTriangle* T : M.TrianglesAt(Centre))
        ExpectSame(NodeNormal(T, T->NodeIndex(&Centre), nwmSquare, 1, false), Full);
    EXPECT_EQ(NodeNormal(nullptr, 0, nwmSquare, 1, false).Z, 0);
}

TEST(TrnSurfaceQueriesTest, ABoundaryFanGivesOneNormalFromEachOfItsTriangles)
{
    TQueryMesh M;
    // The surface must be curved: on a plane any part of a fan would give the right normal. Here
    // the slope along X is 0.5 in the west half (0 to 250 over 500) and 1.5 in the east half (250
    // to 1000), so leaving out triangles on one side shows.
    M.Build(Grid3x3(), [](double X, double Y) { return X * X / 1000 + 3 * Y; });
    for (TNodeWeightMode Mode : {nwmSquare, nwmAngle, nwmLengths, nwmReverse, nwmRootCos}) {
        SCOPED_TRACE(static_cast<int>(Mode));
        for (const TModelPoint& P : Grid3x3()) {
            SCOPED_TRACE(testing::Message() << int(Mode) << ": " << P.X << ", " << P.Y);
            TTrnNode& Node = M.NodeAt(P.X, P.Y);
            const std::vector<TTrnTriangle*> Fan = M.TrianglesAt(Node);
            const TDoublePoint3D First =
                NodeNormal(Fan[0], Fan[0]->NodeIndex(&Node), Mode, 1, false);
            EXPECT_GT(First.Z, 0);
            for (TTrnTriangle* T : Fan)
                ExpectSame(NodeNormal(T, T->NodeIndex(&Node), Mode, 1, false), First);
        }
    }
}

TEST(TrnSurfaceQueriesTest, HeightIsTheMedianOfTheProbes)
{
    const auto Plane = [](double X, double Y) { return X + Y; };
    const struct {
        const char* Name;
        std::vector<TModelPoint> Model;
        TModelPoint Pos;
        double Expected;
    } Cases[] = {
        // Eight probes around the point lie in pairs above and below it.
        {"inside", {{0, 0}, {1000, 0}, {1000, 1000}}, {600, 200}, 800},
        // The corner of 45 degrees holds the point, (1, 0) and (1, 1).
        {"three probes", {{0, 0}, {1000, 0}, {1000, 1000}}, {0, 0}, 1e-5},
        // The narrow corner holds the point and (1, 0): the higher wins.
        {"two probes", {{0, 0}, {1000, 0}, {1000, 400}}, {0, 0}, 1e-5},
        // Half a probe step left of the box: the east probes still hit.
        {"just outside", {{0, 0}, {1000, 0}, {0, 1000}}, {-0.5e-5, 300}, 300 + 0.5e-5},
    };
    // The probe step is 1e-5 model units. At the 45 degree corner the three probes have the
    // heights 0, 1e-5 and 2e-5, with the median 1e-5; at the narrow corner there are only 0 and
    // 1e-5. Left of the box the probes to the east land at X = 0.5e-5 with Y = 300 and a step to
    // either side, so the middle one decides.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TQueryMesh M;
        M.Build(C.Model, Plane);
        double H = -1;
        TTrnTriangle* T = nullptr;
        ASSERT_TRUE(HeightAtPoint(M, C.Pos, H, -7, &T, true));
        EXPECT_NEAR(H, C.Expected, 1e-9);
        EXPECT_EQ(T, M.TriangleAt(0));
    }

    TQueryMesh M;
    M.Build({{0, 0}, {1000, 0}, {1000, 1000}}, Plane);
    double H = 0;
    // A marker that is compared and never dereferenced: it shows that a miss sets the height to
    // the default of -7 but leaves the triangle argument alone.
    TTrnTriangle* T = reinterpret_cast<TTrnTriangle*>(&M);
    EXPECT_FALSE(HeightAtPoint(M, {10, 500}, H, -7, &T, true));
    EXPECT_EQ(H, -7);
    EXPECT_EQ(T, reinterpret_cast<TTrnTriangle*>(&M));
    // The last argument decides whether external triangles are refused: with true the same point
    // now fails, with false it still has a height.
    M.TriangleAt(0)->SetKind(trkExternal);
    EXPECT_FALSE(HeightAtPoint(M, {600, 200}, H, -7, nullptr, true));
    EXPECT_TRUE(HeightAtPoint(M, {600, 200}, H, -7, nullptr, false));
}

TEST(TrnSurfaceQueriesTest, IntegerModelsAnswerOnTheirGrid)
{
    TTestMesh M;
    M.SetupDataFormat(tfInteger);
    M.Start({0, 0}, {100, 0}, {0, 100});
    for (const auto& N : M.Nodes())
        N->FZ = N->FX + 2 * N->FY;
    M.SetBuilt(true);
    double H = 0;
    ASSERT_TRUE(HeightAtPoint(M, {30, 20}, H, 0, nullptr, true));
    // No mapping is set up, so positions are grid units: 30 + 2 * 20 = 70. The gradient is (1, 2),
    // whose length √5 gives about 223.6 percent. The point (80, 80) lies beyond the long side X +
    // Y = 100.
    EXPECT_DOUBLE_EQ(H, 70);
    double Slope = 0;
    EXPECT_TRUE(SlopeAtPoint(M, {30, 20}, smPercents, nwmSquare, Slope));
    EXPECT_NEAR(Slope, 100 * std::sqrt(5.0), 1e-9);
    EXPECT_FALSE(HeightAtPoint(M, {80, 80}, H, 0, nullptr, true));
}

TEST(TrnSurfaceQueriesTest, SlopeAndExpositionFailOutsideAndOnTheFlat)
{
    TQueryMesh M;
    M.Build({{0, 0}, {1000, 0}, {0, 1000}}, [](double, double) { return 500; });
    // The 9 shows that a failed query resets the result to 0. A flat surface does have a slope,
    // namely 0, so that query succeeds, but it faces nowhere, and exposition fails even where the
    // minimum slope is 0 or negative.
    double Value = 9;
    EXPECT_FALSE(SlopeAtPoint(M, {2000, 0}, smDegrees, nwmSquare, Value));
    EXPECT_EQ(Value, 0);
    EXPECT_TRUE(SlopeAtPoint(M, {100, 100}, smDegrees, nwmSquare, Value));
    EXPECT_EQ(Value, 0);
    for (double MinSlope : {-1.0, 0.0}) {
        SCOPED_TRACE(MinSlope);
        Value = 9;
        EXPECT_FALSE(ExpositionAtPoint(M, {100, 100}, MinSlope, smDegrees, nwmSquare, Value));
        EXPECT_EQ(Value, 0);
    }

    TQueryMesh Slope;
    Slope.Build({{0, 0}, {1000, 0}, {0, 1000}}, [](double X, double) { return 1000 - X; });
    // Falling eastwards: the surface faces east, at 45 degrees.
    EXPECT_TRUE(ExpositionAtPoint(Slope, {100, 100}, 44, smDegrees, nwmSquare, Value));
    // East is 0 and the surface falls at 45 degrees, so a minimum of 44 lets the query through and
    // 46 stops it.
    EXPECT_NEAR(Value, 0, 1e-9);
    EXPECT_FALSE(ExpositionAtPoint(Slope, {100, 100}, 46, smDegrees, nwmSquare, Value));
    TDoublePoint3D N;
    EXPECT_FALSE(NormalAtPoint(Slope, {900, 900}, nwmSquare, N));
    EXPECT_EQ(N.Z, 0);

    TTestMesh Empty;
    EXPECT_FALSE(NormalAtPoint(Empty, {0, 0}, nwmSquare, N));
}

TEST(TrnSurfaceQueriesTest, NoNormalWhereACornerFanHasNoWeight)
{
    // A needle: in floating point the side opposite the apex is as long as
    // the other two together, so the apex's fan weight by lengths is not
    // finite and the apex has no normal.
    TQueryMesh Needle;
    // The apex is only 3 grid units above the base. Each short side exceeds 500 by about 9e-15,
    // less than a double can show at that size, so the two add up to exactly 1000.
    Needle.Build({{0, 0}, {1000, 0}, {500, 3e-6}}, [](double X, double) { return X; });
    const TModelPoint Inside{500, 1e-6};
    double Height = 0;
    // The height must be found first; only then do the failures below come from the missing normal
    // and not from a point outside the triangle.
    ASSERT_TRUE(HeightAtPoint(Needle, Inside, Height, -1, nullptr, true));
    TTrnNode& Apex = Needle.NodeAt(500, 3e-6);
    const std::vector<TTrnTriangle*> Fan = Needle.TrianglesAt(Apex);
    ASSERT_EQ(Fan.size(), 1u);
    EXPECT_EQ(NodeNormal(Fan[0], Fan[0]->NodeIndex(&Apex), nwmLengths, 1, false).Z, 0);

    // Starting from ones makes it visible that a failed query clears all three components.
    TDoublePoint3D N{1, 1, 1};
    EXPECT_FALSE(NormalAtPoint(Needle, Inside, nwmLengths, N));
    EXPECT_EQ(N.X, 0);
    EXPECT_EQ(N.Y, 0);
    EXPECT_EQ(N.Z, 0);
    double Slope = 9;
    EXPECT_FALSE(SlopeAtPoint(Needle, Inside, smDegrees, nwmLengths, Slope));
    EXPECT_EQ(Slope, 0);
}

TEST(TrnSurfaceQueriesTest, VerifyFindsEveryBrokenInvariant)
{
    // On the 3x3 grid: triangle 0 and a neighbour of it across side i.
    struct TParts {
        // T and N share a side, which is number i in T and number e in N, so a case can damage
        // either end of the link. Side i lies opposite corner i, between the corners (i + 1) % 3
        // and (i + 2) % 3.
        TQueryMesh& M;
        TTrnTriangle& T;
        int i;
        TTrnTriangle& N;
        int e;
    };
    const struct {
        const char* Name;
        std::function<void(TParts&)> Break;
    } Cases[] = {
        {"counter-clockwise",
         [](TParts& C) {
             // Swapping two corners reverses the direction in which the triangle runs.
             C.T.P = {C.T.P[0], C.T.P[2], C.T.P[1]};
         }},
        {"two corners in one place", [](TParts& C) { C.T.P[0] = C.T.P[1]; }},
        {"missing corner", [](TParts& C) { C.T.P[0] = nullptr; }},
        {"duplicate corner", [](TParts& C) { C.T.P[0]->FKind = tpkDuplicate; }},
        {"one-sided link", [](TParts& C) { C.N.T[C.e] = nullptr; }},
        {"deleted neighbour", [](TParts& C) { C.N.SetDeletedFlag(true); }},
        {"neighbour twice", [](TParts& C) { C.N.T[(C.e + 1) % 3] = &C.T; }},
        {"far neighbour",
         [](TParts& C) {
             // Looks for a triangle that does not touch T along a side and links the two both
             // ways, so this link is mutual although they have no side in common.
             for (int k = 0; k < C.M.TriangleCount(); ++k) {
                 TTrnTriangle* F = C.M.TriangleAt(k);
                 if (F != &C.T && C.T.NeighbourIndex(F) < 0) {
                     C.T.T[C.i] = F;
                     F->T[0] = &C.T;
                     return;
                 }
             }
         }},
        {"rib on one side", [](TParts& C) { C.T.R[C.i] = &C.M.NewRib(); }},
        {"rib on other nodes",
         [](TParts& C) {
             // The rib starts out correct, then one end is moved to the corner opposite its side.
             TTrnRib& R = MakeHard(C.M, *C.T.P[(C.i + 1) % 3], *C.T.P[(C.i + 2) % 3]);
             R.P[1] = C.T.P[C.i];
         }},
        {"rib on no side",
         [](TParts& C) {
             // The ends are those of a real side, but no triangle refers to this rib.
             C.M.NewRib().P = {C.T.P[0], C.T.P[1]};
         }},
        {"two ribs on one side",
         [](TParts& C) {
             MakeHard(C.M, *C.T.P[(C.i + 1) % 3], *C.T.P[(C.i + 2) % 3]);
             // The second rib has the right ends as well; what is wrong is that T and N hold
             // different ribs for their common side.
             TTrnRib& Other = C.M.NewRib();
             Other.P = {C.T.P[(C.i + 1) % 3], C.T.P[(C.i + 2) % 3]};
             C.N.R[C.e] = &Other;
         }},
    };
    std::vector<std::string> Logged;
    // The hook writes to a local list, so it has to be removed before the test ends.
    ProcessLog().SetHook([&](const std::string& Text, TLogPrecision) { Logged.push_back(Text); });
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TQueryMesh M;
        M.Build(Grid3x3(), Ridge);
        // The intact mesh must pass first, or the failure after the damage would prove nothing.
        EXPECT_TRUE(Verify(M, true));
        TTrnTriangle& T = *M.TriangleAt(0);
        int i = 0;
        // Ends because triangle 0 has at least one neighbour: the grid's triangles form one
        // connected surface.
        while (!T.T[i])
            ++i;
        TTrnTriangle& N = *T.T[i];
        TParts Parts{M, T, i, N, N.NeighbourIndex(&T)};
        C.Break(Parts);
        EXPECT_THROW(Verify(M, true), ETrnInternalError);
        // Cleared so that only the second call counts: instead of throwing it returns false and
        // logs exactly one message.
        Logged.clear();
        EXPECT_FALSE(Verify(M, false));
        EXPECT_EQ(Logged, std::vector<std::string>{STrnInternalError});
    }
    ProcessLog().SetHook({});
}

using TrnQueriesOnABuiltModel = BuildTest;

TEST_F(TrnQueriesOnABuiltModel, HeightsSlopesAreasAndChecksFollowTheRegions)
{
    Grid(5, 1000);
    const auto Square = [](double X0, double Y0, double X1, double Y1) {
        return std::vector<std::vector<TModelPoint>>{{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}};
    };
    // The regions leave each query a clear spot: (700, 200) is ordinary surface, (200, 700) lies
    // in the equal-height area, (500, 500) in the hole and (50, 50) outside the boundary.
    Area(takBoundary, Square(100, 100, 900, 900));
    Area(takHole, Square(400, 400, 600, 600));
    Area(takEqualZ, Square(150, 600, 300, 850), 7);
    Line({{20, 30, 20}, {80, 30, 80}});
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    EXPECT_TRUE(Verify(Trn, true));

    // The sources lie on the plane Z = X.
    double H = 0;
    TTrnTriangle* T = nullptr;
    ASSERT_TRUE(HeightAtPoint(Trn, {700, 200}, H, -1, &T, true));
    EXPECT_NEAR(H, 700, 1e-9);
    EXPECT_EQ(T->Kind(), trkNormal);
    ASSERT_TRUE(HeightAtPoint(Trn, {200, 700}, H, -1, &T, true));
    EXPECT_EQ(T->Kind(), trkEqualZ);
    // Both places are still covered by triangles, so they fail only while the last argument is
    // true.
    for (const TModelPoint& Cut : {TModelPoint{500, 500}, TModelPoint{50, 50}}) {
        SCOPED_TRACE(testing::Message() << Cut.X << " " << Cut.Y);
        EXPECT_FALSE(HeightAtPoint(Trn, Cut, H, -1, nullptr, true));
        EXPECT_EQ(H, -1);
        EXPECT_TRUE(HeightAtPoint(Trn, Cut, H, -1, nullptr, false));
    }
    double Slope = 0, Exposition = 0;
    EXPECT_TRUE(SlopeAtPoint(Trn, {700, 200}, smDegrees, nwmAngle, Slope));
    EXPECT_NEAR(Slope, 45, 1e-9);
    // Rising eastwards, the slope faces west.
    EXPECT_TRUE(ExpositionAtPoint(Trn, {700, 200}, 10, smDegrees, nwmAngle, Exposition));
    EXPECT_NEAR(Exposition, 180, 1e-9);
    EXPECT_FALSE(SlopeAtPoint(Trn, {500, 500}, smDegrees, nwmAngle, Slope));

    double Flat = 0, Spatial = 0;
    CalcSquare(Trn, Flat, Spatial, false);
    // The 800 by 800 boundary less the 200 by 200 hole gives 600000; the equal-height area counts
    // in full. The spatial area is larger because most of the surface is tilted.
    EXPECT_NEAR(Flat, 800.0 * 800 - 200 * 200, 1e-6);
    EXPECT_GT(Spatial, Flat);
}

} // namespace ovl::test
