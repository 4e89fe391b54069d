/*
 * Tests the copying, convex closing, cutting and measuring of a triangulation, together with the
 * incremental boundary edit. A typical test builds a source model through the fixture, runs one
 * operation on it and compares the result with an area worked out another way: by hand, from the
 * convex hull, or by GEOS. Models are compared through States, which reduces a mesh to a sorted
 * list of its live triangles, so equality means the same triangles whatever their order in
 * storage. Grid areas include hidden triangles and show whether a mesh fills its hull; surface
 * areas count visible normal and flat triangles only and show what a cut kept.
 */
#include "triangulation/edits/TrnCutting.h"

#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/ErrorOf.h"
#include "triangulation/analyses/TrnOutlines.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnBuildSupport.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <geos_c.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace ovl::test {

namespace {

/// A live triangle as its corners, kind and visibility.
using TTriangleState = std::tuple<TTriangleKey, int, bool>;

// Lists the live triangles in sorted order. The sorting lets two meshes be compared with a plain
// equality and lets callers use std::binary_search on the result.
std::vector<TTriangleState> States(const TTrnMesh& Mesh)
{
    std::vector<TTriangleState> Result;
    for (int t = 0; t < Mesh.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Mesh.TriangleAt(t);
        // Deleted triangles keep their index in the mesh, so a loop over TriangleCount has to step
        // over them.
        if (T.DeletedFlag())
            continue;
        std::array<std::array<std::int64_t, 2>, 3> C;
        for (int i = 0; i < 3; ++i)
            C[i] = {T.P[i]->FX, T.P[i]->FY};
        Result.emplace_back(TriangleKey(C), int(T.Kind()), T.Visible());
    }
    std::sort(Result.begin(), Result.end());
    return Result;
}

/// Twice the grid area of the corners, clockwise positive.
double GridArea2(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    // The cross product is negative for clockwise corners, hence the leading minus. For (0,0),
    // (0,20), (20,10) it is 0 * 10 - 20 * 20 = -400, giving 400, twice the area of 200.
    return -(double(B.FX - A.FX) * double(C.FY - A.FY) - double(C.FX - A.FX) * double(B.FY - A.FY));
}

/// Grid area of every live triangle.
double TotalGridArea(const TTrnMesh& Mesh)
{
    // The terms are signed: a counterclockwise triangle lowers the sum, so a flipped one shows up
    // as a mismatch with the hull area instead of cancelling out.
    double Sum = 0;
    for (int t = 0; t < Mesh.TriangleCount(); ++t)
        if (const TTrnTriangle& T = *Mesh.TriangleAt(t); !T.DeletedFlag())
            Sum += GridArea2(*T.P[0], *T.P[1], *T.P[2]) / 2;
    return Sum;
}

/// Grid area of the convex hull of the live triangles' corners.
double HullGridArea(const TTrnMesh& Mesh)
{
    // Expects at least one live triangle, since the second pass below starts from P.size() - 1.
    std::vector<std::pair<std::int64_t, std::int64_t>> P;
    for (int t = 0; t < Mesh.TriangleCount(); ++t)
        if (const TTrnTriangle& T = *Mesh.TriangleAt(t); !T.DeletedFlag())
            for (const TTrnNode* N : T.P)
                P.emplace_back(N->FX, N->FY);
    // The hull is built by monotone chain, which needs the points ordered by X, then Y. Nodes
    // shared by several triangles were added once per triangle, and sorting also puts those
    // repeats side by side for std::unique.
    std::sort(P.begin(), P.end());
    P.erase(std::unique(P.begin(), P.end()), P.end());
    // Positive when O, A, B turn counterclockwise, zero when they lie on one line.
    auto Cross = [](auto O, auto A, auto B) {
        return double(A.first - O.first) * double(B.second - O.second) -
               double(A.second - O.second) * double(B.first - O.first);
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> H(2 * P.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        // Lower chain, left to right. Testing <= 0 rather than < 0 also drops points in the middle
        // of a straight side, so only true corners stay.
        while (k >= 2 && Cross(H[k - 2], H[k - 1], P[i]) <= 0)
            --k;
        H[k++] = P[i];
    }
    // Upper chain, right to left, starting from the last but one point because the last is already
    // in H. The limit t keeps this pass from popping corners of the finished lower chain.
    for (std::size_t i = P.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(H[k - 2], H[k - 1], P[i]) <= 0)
            --k;
        H[k++] = P[i];
    }
    // Shoelace sum. The upper chain ends on the first point again, so the k entries already form a
    // closed ring and k - 1 edges cover it. The ring runs counterclockwise, which makes the result
    // positive.
    double A = 0;
    for (std::size_t i = 0; i + 1 < k; ++i)
        A += double(H[i].first) * double(H[i + 1].second) -
             double(H[i + 1].first) * double(H[i].second);
    return A / 2;
}

/// Plan area (model units) of the visible normal and flat triangles.
double SurfaceArea(const TTrnMesh& Mesh)
{
    double Sum = 0;
    for (int t = 0; t < Mesh.TriangleCount(); ++t)
        if (TTrnTriangle& T = *Mesh.TriangleAt(t);
            !T.DeletedFlag() && TTrnMesh::IsVisibleSurfaceTriangle(T))
            Sum += T.Square();
    return Sum;
}

// Wraps a single ring as a polygon shape owned by the caller. The tests hand only the raw pointer
// to the edits, so the returned pointer must be kept in a variable during the call.
std::unique_ptr<TShapeMultipart> Polygon(const TModelPointDynArray& Points)
{
    return TShapeMultipart::CreateNew<TShapePolygon>(Points);
}

/// The area of the even-odd union of Parts met with the even-odd union of
/// Other, by GEOS.
double GeosIntersectionArea(const TModelPointDynMatrix& Parts, const TModelPointDynMatrix& Other)
{
    GEOSContextHandle_t H = GEOS_init_r();
    auto EvenOdd = [H](const TModelPointDynMatrix& Rings) {
        // Starting from an empty polygon and folding in each ring by symmetric difference gives
        // the even-odd rule: a region covered by two rings drops out again, whatever direction the
        // rings run in.
        GEOSGeometry* Result = GEOSGeom_createEmptyPolygon_r(H);
        for (const TModelPointDynArray& Ring : Rings) {
            const unsigned n = unsigned(Ring.size());
            // Fewer than three points enclose nothing, and GEOS would reject them as a ring.
            if (n < 3)
                continue;
            GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(H, n + 1, 2);
            // GEOS wants closed rings while the shapes store open ones, so the index wraps and
            // point 0 is written again as point n.
            for (unsigned i = 0; i <= n; ++i)
                GEOSCoordSeq_setXY_r(H, Sequence, i, Ring[i % n].X, Ring[i % n].Y);
            GEOSGeometry* Polygon =
                GEOSGeom_createPolygon_r(H, GEOSGeom_createLinearRing_r(H, Sequence), nullptr, 0);
            // The result is a new geometry that doesn't take over its operands, so both are
            // destroyed here before Result moves on.
            GEOSGeometry* Next = GEOSSymDifference_r(H, Result, Polygon);
            GEOSGeom_destroy_r(H, Polygon);
            GEOSGeom_destroy_r(H, Result);
            Result = Next;
        }
        return Result;
    };
    GEOSGeometry* A = EvenOdd(Parts);
    GEOSGeometry* B = EvenOdd(Other);
    GEOSGeometry* I = GEOSIntersection_r(H, A, B);
    double Area = 0;
    GEOSArea_r(H, I, &Area);
    for (GEOSGeometry* G : {A, B, I})
        GEOSGeom_destroy_r(H, G);
    GEOS_finish_r(H);
    return Area;
}

/// A star-shaped ring of Count points around Centre with radii in
/// MinRadius .. MaxRadius, clockwise or not.
TModelPointDynArray StarRing(std::mt19937& Random, TModelPoint Centre, double MinRadius,
                             double MaxRadius, int Count, bool Clockwise)
{
    std::uniform_real_distribution<double> Radius(MinRadius, MaxRadius);
    TModelPointDynArray Ring;
    for (int i = 0; i < Count; ++i) {
        // The angle only ever moves one way, so with positive radii the ring can't cross itself
        // however much the radii vary.
        const double A = 2 * M_PI * i / Count * (Clockwise ? -1 : 1);
        const double R = Radius(Random);
        Ring.push_back({Centre.X + R * std::cos(A), Centre.Y + R * std::sin(A)});
    }
    return Ring;
}

// Fixture that adds two ready-built models to BuildTest. Both switch progress off before building;
// a test that needs another format, extra lines or areas sets up Trn itself or builds a second
// time.
class TrnCuttingTest : public BuildTest {
protected:
    /// A model of Count random points with heights over 0..1000 in the
    /// double format.
    void RandomModel(unsigned Seed, int Count)
    {
        Trn.SetDataFormat(tfDouble);
        Trn.SetUseProgress(false);
        std::mt19937 Random(Seed);
        std::uniform_real_distribution<double> Coordinate(0, 1000);
        for (int i = 0; i < Count; ++i)
            Source(Coordinate(Random), Coordinate(Random), Coordinate(Random));
        Trn.Build(false);
    }
    /// A model on the square 0..100 with a 6 × 6 grid of points.
    void SquareModel()
    {
        Trn.SetDataFormat(tfDouble);
        Trn.SetUseProgress(false);
        Grid(6, 100);
        Trn.Build(false);
    }
};

} // namespace

TEST_F(TrnCuttingTest, CopyRefusesAnEmptyModelOrRectangle)
{
    // The rectangle is a valid one here, so the error can only come from the model having no
    // triangles.
    EXPECT_EQ(ErrorOf([&] {
                  CopyTrianglesInRect(Trn, {0, 10, 10, 0}, {}, false);
              }),
              STrnCutEmptyModel);
    SquareModel();
    // Two ways of being empty: first Xmin 10 lies right of Xmax 0, then Ymax 0 lies below Ymin 10.
    // Each must be refused on its own.
    EXPECT_EQ(ErrorOf([&] {
                  CopyTrianglesInRect(Trn, {10, 10, 0, 0}, {}, false);
              }),
              STrnCutEmptyRect);
    EXPECT_EQ(ErrorOf([&] {
                  CopyTrianglesInRect(Trn, {0, 0, 10, 10}, {}, false);
              }),
              STrnCutEmptyRect);
}

TEST_F(TrnCuttingTest, CopyTakesTheTrianglesTouchingTheRectangle)
{
    SquareModel();
    // Rectangles as Xmin, Ymax, Xmax, Ymin.
    struct TCase {
        const char* Name;
        TModelRect Rect;
        bool Whole;
        bool None;
    } Cases[] = {
        {"around the model", {-5, 105, 105, -5}, true, false},
        {"missing it", {200, 300, 300, 200}, false, true},
        {"inside one triangle", {3, 5, 4, 4}, false, false},
        {"one cell", {21, 39, 39, 21}, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Copy = CopyTrianglesInRect(Trn, C.Rect, {}, false);
        if (C.None) {
            EXPECT_EQ(Copy, nullptr);
            continue;
        }
        ASSERT_NE(Copy, nullptr);
        EXPECT_TRUE(Verify(*Copy, false));
        EXPECT_TRUE(Copy->Built());
        // The copy keeps the source's grid scale and origin. The comparisons of States below rely
        // on this, since they match raw grid coordinates.
        EXPECT_EQ(Copy->GridHeader().IMScaleX, Trn.GridHeader().IMScaleX);
        EXPECT_EQ(Copy->GridHeader().IntOrgY, Trn.GridHeader().IntOrgY);
        if (C.Whole) {
            EXPECT_EQ(States(*Copy), States(Trn));
            continue;
        }
        // Every copied triangle is one of the source's and touches the
        // rectangle; the point of the rectangle lies in one of them.
        const auto Source = States(Trn);
        for (const TTriangleState& S : States(*Copy))
            EXPECT_TRUE(std::binary_search(Source.begin(), Source.end(), S));
        TTrnTriangle* At = Copy->GetTriangleAtPoint({C.Rect.Xmin, C.Rect.Ymin});
        EXPECT_NE(At, nullptr);
    }
}

TEST_F(TrnCuttingTest, CopyKeepsRibsLooksAndHeights)
{
    Trn.SetDataFormat(tfDouble);
    Trn.SetUseProgress(false);
    Grid(5, 100);
    Line({{10, 10, 7}, {90, 60, 7}});
    Trn.Build(false);
    // Marks two triangles by index after the build, because visibility and colour set here must
    // survive the copying.
    Trn.TriangleAt(0)->SetVisible(false);
    Trn.TriangleAt(1)->FColor = 0x123456;
    auto Copy = CopyTrianglesInRect(Trn, {-1, 101, 101, -1}, {}, false);
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(States(*Copy), States(Trn));
    EXPECT_EQ(Copy->GetRibs().Count(), Trn.GetRibs().Count());
    EXPECT_EQ(Copy->TriangleAt(1)->FColor, 0x123456);
    // Compares index by index, so for a rectangle around the whole model the copy must also keep
    // the order of triangles and corners, which States alone wouldn't show.
    for (int t = 0; t < Copy->TriangleCount(); ++t)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Copy->TriangleAt(t)->P[i]->FZ, Trn.TriangleAt(t)->P[i]->FZ);
            EXPECT_EQ(Copy->TriangleAt(t)->R[i] != nullptr, Trn.TriangleAt(t)->R[i] != nullptr);
        }
}

TEST_F(TrnCuttingTest, ClosingMakesRandomCopiesConvex)
{
    RandomModel(3, 400);
    std::mt19937 Random(11);
    // The range reaches 100 past the model on every side, so some rectangles can hang over its
    // edge or miss it.
    std::uniform_real_distribution<double> Coordinate(-100, 1100);
    for (int Round = 0; Round < 20; ++Round) {
        SCOPED_TRACE(Round);
        double X1 = Coordinate(Random), X2 = Coordinate(Random);
        double Y1 = Coordinate(Random), Y2 = Coordinate(Random);
        const TModelRect Rect{std::min(X1, X2), std::max(Y1, Y2), std::max(X1, X2),
                              std::min(Y1, Y2)};
        auto Open = CopyTrianglesInRect(Trn, Rect, {}, false);
        auto Closed = CopyTrianglesInRect(Trn, Rect, {}, true);
        // Closing must not turn an empty copy into a model: both calls agree on whether there is
        // anything to copy.
        ASSERT_EQ(Open == nullptr, Closed == nullptr);
        if (!Closed)
            continue;
        EXPECT_TRUE(Verify(*Closed, false));
        // With no overlaps, which Verify is there to rule out, filling the whole hull area means
        // the outline is convex and has no holes. The tolerance is relative because products of
        // large grid coordinates are rounded in double.
        EXPECT_NEAR(TotalGridArea(*Closed), HullGridArea(*Closed), 1e-9 * HullGridArea(*Closed));
        // The closing only adds hidden external triangles.
        const auto Kept = States(*Open);
        for (const TTriangleState& S : States(*Closed))
            if (!std::binary_search(Kept.begin(), Kept.end(), S)) {
                EXPECT_EQ(std::get<1>(S), int(trkExternal));
                EXPECT_FALSE(std::get<2>(S));
            }
    }
}

TEST_F(TrnCuttingTest, ClosingFillsHolesAndPinches)
{
    // Two triangles meeting at one node, and a square of four triangles
    // around a centre without the one at the top.
    struct TCase {
        const char* Name;
        std::vector<std::array<std::array<std::int32_t, 2>, 3>> Triangles;
        int NewTriangles;
    } Cases[] = {
        {"pinch", {{{{0, 0}, {0, 20}, {20, 10}}}, {{{20, 10}, {40, 20}, {40, 0}}}}, 2},
        {"apart", {{{{0, 0}, {0, 20}, {10, 10}}}, {{{30, 10}, {40, 20}, {40, 0}}}}, 4},
        {"notch",
         {{{{0, 0}, {0, 20}, {10, 10}}},
          {{{20, 20}, {20, 0}, {10, 10}}},
          {{{0, 0}, {10, 10}, {20, 0}}}},
         1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTriangulation Model(nullptr);
        Model.SetDataFormat(tfInteger);
        std::vector<TTrnNode*> Nodes;
        // Returns the existing node for a known position. The neighbour search below compares node
        // pointers, so triangles that meet must share the node itself and not just its
        // coordinates.
        auto NodeAt = [&](std::array<std::int32_t, 2> P) {
            for (TTrnNode* N : Nodes)
                if (N->FX == P[0] && N->FY == P[1])
                    return N;
            TTrnNode& N = Model.NewNode();
            N.FX = P[0];
            N.FY = P[1];
            Nodes.push_back(&N);
            return &N;
        };
        for (const auto& Corners : C.Triangles) {
            TTrnTriangle& T = Model.NewTriangle();
            T.P = {NodeAt(Corners[0]), NodeAt(Corners[1]), NodeAt(Corners[2])};
            ASSERT_TRUE(IsClockwise(*T.P[0], *T.P[1], *T.P[2]));
        }
        // Neighbours by shared edges.
        for (int a = 0; a < Model.TriangleCount(); ++a)
            for (int b = 0; b < Model.TriangleCount(); ++b) {
                TTrnTriangle* A = Model.TriangleAt(a);
                TTrnTriangle* B = Model.TriangleAt(b);
                for (int i = 0; i < 3 && A != B; ++i)
                    for (int j = 0; j < 3; ++j)
                        if (A->P[NextCorner(i)] == B->P[PrevCorner(j)] &&
                            A->P[PrevCorner(i)] == B->P[NextCorner(j)])
                            A->T[i] = B;
            }
        const int Before = Model.TriangleCount();
        CloseToConvexHull(Model);
        EXPECT_EQ(Model.TriangleCount() - Before, C.NewTriangles);
        EXPECT_TRUE(Verify(Model, false));
        // Exact equality is fine here: the coordinates are small integers, so the sums carry no
        // rounding.
        EXPECT_EQ(TotalGridArea(Model), HullGridArea(Model));
        // New triangles are appended, so those from index Before on are the ones the closing made.
        for (int t = Before; t < Model.TriangleCount(); ++t) {
            EXPECT_EQ(Model.TriangleAt(t)->Kind(), trkExternal);
            EXPECT_FALSE(Model.TriangleAt(t)->Visible());
        }
    }
}

TEST_F(TrnCuttingTest, IncrementalBoundaryCutsTheSurfaceInOneUndoStep)
{
    SquareModel();
    const auto Before = States(Trn);
    const int Steps = Trn.UndoManager()->GetUndoCount();
    auto Inside = Polygon({{10, 10}, {20, 80}, {70, 90}, {90, 30}, {50, 45}});
    IncrementalAddBoundary(Trn, Inside.get());
    EXPECT_TRUE(Verify(Trn, false));
    EXPECT_TRUE(Trn.Built());
    // The boundary takes effect as a cut only and must not stay behind as an area of the model.
    EXPECT_EQ(Trn.GetAreas().Count(), 0);
    // The shoelace terms of the ring are 600, -3800, -6000, 2550 and 50. They add up to -6600, so
    // the area is 3300.
    EXPECT_NEAR(SurfaceArea(Trn), 3300, 3300e-6);
    const auto After = States(Trn);
    // The whole edit has to be a single step, so that one Undo restores the model and one Redo
    // brings the cut back.
    ASSERT_EQ(Trn.UndoManager()->GetUndoCount(), Steps + 1);
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(States(Trn), Before);
    EXPECT_TRUE(Trn.Built());
    Trn.UndoManager()->Redo(1);
    EXPECT_EQ(States(Trn), After);
}

TEST_F(TrnCuttingTest, IncrementalBoundaryClipsToTheModel)
{
    SquareModel();
    const auto Before = States(Trn);
    const int Steps = Trn.UndoManager()->GetUndoCount();
    // No shape, or a shape wholly outside the model, leaves the triangles alone and adds no undo
    // step.
    IncrementalAddBoundary(Trn, nullptr);
    auto Outside = Polygon({{200, 200}, {200, 300}, {300, 300}});
    IncrementalAddBoundary(Trn, Outside.get());
    EXPECT_EQ(States(Trn), Before);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), Steps);

    auto Across = Polygon({{50, -50}, {50, 50}, {150, 50}, {150, -50}});
    IncrementalAddBoundary(Trn, Across.get());
    EXPECT_TRUE(Verify(Trn, false));
    // The shape spans X 50..150 and Y -50..50. Only 50..100 by 0..50 lies on the model, which is
    // 50 * 50 = 2500.
    EXPECT_NEAR(SurfaceArea(Trn), 2500, 2500e-6);
}

TEST_F(TrnCuttingTest, CutsRefuseEmptyInput)
{
    auto Square = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(ErrorOf([&] { CutByRect(Trn, {0, 10, 10, 0}, {}); }), STrnCutEmptyModel);
    // The model is still empty here, yet the missing polygons are what gets reported: the list is
    // checked before the model.
    EXPECT_EQ(ErrorOf([&] { CutByPolygons(Trn, {}, {}); }), STrnCutNoPolygons);
    SquareModel();
    EXPECT_EQ(ErrorOf([&] { CutByRect(Trn, {10, 0, 0, 10}, {}); }), STrnCutEmptyRect);
    EXPECT_THROW(CutByPolygons(Trn, {}, {}), ETrnException);
    // A list that holds only null isn't an empty list. It is accepted and simply yields no cut.
    TShapeMultipart* Nothing[] = {nullptr};
    EXPECT_EQ(CutByPolygons(Trn, Nothing, {}), nullptr);
}

TEST_F(TrnCuttingTest, CutByRectKeepsTheSurfaceInside)
{
    RandomModel(5, 300);
    const double Whole = SurfaceArea(Trn);
    // Leaves out hidden and external triangles, so that only the surface is compared and not
    // whatever was added to close the outline.
    auto Visible = [](const TTrnMesh& Mesh) {
        auto S = States(Mesh);
        std::erase_if(S, [](const TTriangleState& T) {
            return !std::get<2>(T) || std::get<1>(T) == int(trkExternal);
        });
        return S;
    };
    EXPECT_EQ(CutByRect(Trn, {2000, 3000, 3000, 2000}, {}), nullptr);
    auto All = CutByRect(Trn, {-10, 1010, 1010, -10}, {});
    ASSERT_NE(All, nullptr);
    EXPECT_TRUE(Verify(*All, false));
    EXPECT_EQ(Visible(*All), Visible(Trn));
    EXPECT_NEAR(SurfaceArea(*All), Whole, 1e-9 * Whole);

    auto Part = CutByRect(Trn, {200, 700, 600, 300}, {});
    ASSERT_NE(Part, nullptr);
    EXPECT_TRUE(Verify(*Part, false));
    // X runs over 200..600 and Y over 300..700, a square of side 400 that the random points are
    // expected to surround fully.
    EXPECT_NEAR(SurfaceArea(*Part), 400 * 400, 400 * 400 * 1e-6);
    // The heights of the cut lie on the source's surface.
    for (int t = 0; t < Part->TriangleCount(); ++t) {
        const TTrnTriangle& T = *Part->TriangleAt(t);
        double X, Y;
        T.Centroid(X, Y);
        const TTrnTriangle* S = Trn.FindTriangleGrid(X, Y, false);
        ASSERT_NE(S, nullptr);
        // The mean of the corner heights is the height of the triangle's plane at its centroid. It
        // agrees with the source there if the cut triangle lies within one source triangle; one
        // spanning a fold would generally miss it.
        const double Z = (T.P[0]->FZ + T.P[1]->FZ + T.P[2]->FZ) / 3.0;
        EXPECT_NEAR(Z, S->InterpolateHeight(X, Y), 1e-7 * (double(TrnGridMax) - TrnGridMin));
    }
}

TEST_F(TrnCuttingTest, CutByPolygonMatchesGeosOnRandomPolygons)
{
    RandomModel(7, 500);
    const auto Border = ExtractBorder(Trn, true);
    std::mt19937 Random(17);
    std::uniform_real_distribution<double> Centre(0, 1000);
    for (int Round = 0; Round < 24; ++Round) {
        SCOPED_TRACE(Round);
        const TModelPoint C{Centre(Random), Centre(Random)};
        TModelPointDynMatrix Rings{StarRing(Random, C, 100, 450, 40, Round % 2 == 0)};
        if (Round % 3 == 0)
            Rings.push_back(StarRing(Random, C, 20, 90, 12, Round % 2 != 0));
        auto Shape = TShapeMultipart::CreateNew<TShapePolygon>(Rings);
        const double Expected = GeosIntersectionArea(Rings, Border->GetAllPoints());
        auto Cut = CutByPolygon(Trn, Shape.get(), {});
        if (Expected == 0) {
            EXPECT_EQ(Cut, nullptr);
            continue;
        }
        ASSERT_NE(Cut, nullptr);
        EXPECT_TRUE(Verify(*Cut, false));
        EXPECT_NEAR(SurfaceArea(*Cut), Expected, 1e-6 * Expected);

        // A cut of the cut: its outline is no longer convex, and a band
        // across it may meet it in several pieces.
        const double Y = C.Y + (Round % 5 - 2) * 60;
        const TModelPointDynArray Band{{-10, Y}, {-10, Y + 80}, {1010, Y + 80}, {1010, Y}};
        // Measured against the outline of the first cut, not against the original rings, so that
        // an error in the first cut can't be blamed on the second.
        const double Again =
            GeosIntersectionArea({Band}, ExtractBorder(*Cut, true)->GetAllPoints());
        auto Second = CutByRect(*Cut, {-10, Y + 80, 1010, Y}, {});
        if (Again == 0) {
            EXPECT_EQ(Second, nullptr);
            continue;
        }
        ASSERT_NE(Second, nullptr);
        EXPECT_TRUE(Verify(*Second, false));
        EXPECT_NEAR(SurfaceArea(*Second), Again, 1e-6 * Again);
    }
}

TEST_F(TrnCuttingTest, CutTrianglesTakeTheSourceKinds)
{
    SquareModel();
    Area(takEqualZ, {{{20, 20}, {20, 60}, {60, 60}, {60, 20}}}, 5);
    Area(takHole, {{{70, 70}, {70, 90}, {90, 90}, {90, 70}}});
    // The areas were added after SquareModel had built the model, so it has to be built again for
    // them to take effect.
    Trn.Build(false);
    auto Shape = Polygon({{40, 10}, {40, 95}, {95, 95}, {95, 10}});
    auto Cut = CutByPolygon(Trn, Shape.get(), {});
    ASSERT_NE(Cut, nullptr);
    // Visible area by kind; the hole is no part of the surface, so no part
    // of the cut either.
    double Areas[4] = {};
    for (int t = 0; t < Cut->TriangleCount(); ++t)
        if (TTrnTriangle& T = *Cut->TriangleAt(t); T.Visible())
            Areas[T.Kind()] += T.Square();
    EXPECT_NEAR(Areas[trkEqualZ], 20 * 40, 1e-3);
    // The shape is 55 by 85, or 4675. The hole takes 20 * 20 = 400 and the flat area 800, being X
    // 40..60 by Y 20..60 inside the shape, which leaves 3475.
    EXPECT_NEAR(Areas[trkNormal], 55 * 85 - 20 * 20 - 20 * 40, 1e-3);
    EXPECT_EQ(Areas[trkInternal], 0);
    EXPECT_EQ(Areas[trkExternal], 0);
}

TEST_F(TrnCuttingTest, SquaresOfPolygons)
{
    SquareModel();
    // Starting from -1 shows that a failed call still sets both results to zero.
    double Square = -1, Space = -1;
    auto Outside = Polygon({{200, 200}, {200, 300}, {300, 300}});
    EXPECT_FALSE(PolygonSquare(Trn, Outside.get(), Square, Space));
    EXPECT_EQ(Square, 0);
    EXPECT_EQ(Space, 0);
    // Beside the model, within its bounds' reach: no surface either.
    auto Beside = Polygon({{-50, 10}, {-50, 90}, {-10, 90}, {-10, 10}});
    EXPECT_FALSE(PolygonSquare(Trn, Beside.get(), Square, Space));

    // The surface rises by one per unit of X: the slope stretches it by √2.
    auto Left = Polygon({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
    auto Right = Polygon({{50, 50}, {50, 90}, {90, 90}});
    TShapeMultipart* Both[] = {Left.get(), nullptr, Right.get()};
    ASSERT_TRUE(PolygonsSquare(Trn, Both, Square, Space));
    // The square of side 20 gives 400 and the triangle with legs of 40 gives 800. The null entry
    // between them is skipped without ending the sum.
    EXPECT_NEAR(Square, 400 + 800, 1200e-6);
    EXPECT_NEAR(Space, 1200 * std::sqrt(2.0), 1200e-6 * std::sqrt(2.0));
    ASSERT_TRUE(PolygonSquare(Trn, Left.get(), Square, Space));
    EXPECT_NEAR(Square, 400, 400e-6);
}

TEST_F(TrnCuttingTest, CutsAreOfTheCallersClass)
{
    class TOwnTriangulation : public TTriangulation {
    public:
        TOwnTriangulation() : TTriangulation(nullptr) {}
    };
    SquareModel();
    auto Cut =
        CutByRect(Trn, {10, 90, 90, 10}, [] { return std::make_unique<TOwnTriangulation>(); });
    ASSERT_NE(Cut, nullptr);
    EXPECT_NE(dynamic_cast<TOwnTriangulation*>(Cut.get()), nullptr);
    // The factory only makes the object and sets no format, so the cut itself must take the format
    // over from the source.
    EXPECT_EQ(Cut->DataFormat(), Trn.DataFormat());
}

TEST_F(TrnCuttingTest, CutsOfAModelInPieces)
{
    // A U of two arms: a band across the top of both copies two pieces.
    Trn.SetDataFormat(tfDouble);
    Trn.SetUseProgress(false);
    Grid(11, 100);
    Trn.Build(false);
    auto U =
        Polygon({{0, 0}, {0, 100}, {30, 100}, {30, 30}, {70, 30}, {70, 100}, {100, 100}, {100, 0}});
    auto Cut = CutByPolygon(Trn, U.get(), {});
    ASSERT_NE(Cut, nullptr);
    // The full square less the gap between the arms: 100 * 100 - 40 * 70 = 7200.
    EXPECT_NEAR(SurfaceArea(*Cut), 7200, 7200e-6);
    for (double Y : {50.0, 95.0}) {
        SCOPED_TRACE(Y);
        const TModelRect Band{-10, Y + 10, 110, Y};
        auto Copy = CopyTrianglesInRect(*Cut, Band, {}, true);
        ASSERT_NE(Copy, nullptr);
        EXPECT_TRUE(Verify(*Copy, false));
        // Closing bridges the gap between the arms with hidden triangles, so the copy fills its
        // hull although its surface is still in two pieces.
        EXPECT_NEAR(TotalGridArea(*Copy), HullGridArea(*Copy), 1e-9 * HullGridArea(*Copy));
        auto Part = CutByRect(*Cut, Band, {});
        ASSERT_NE(Part, nullptr);
        EXPECT_TRUE(Verify(*Part, false));
        // Two arms, each 30 wide. The band at 50 is 10 high and gives 600; the one at 95 sticks
        // out over the top at 100, so only 5 count and it gives 300.
        EXPECT_NEAR(SurfaceArea(*Part), 2 * 30 * (std::min(Y + 10, 100.0) - Y), 1e-3);
    }
}

TEST_F(TrnCuttingTest, CutsShowProgressAndCloseIt)
{
    SquareModel();
    // Switched on only after the model is built, so that what the handlers record comes from the
    // cut and not from the build.
    Trn.SetUseProgress(true);
    std::vector<std::pair<int, std::string>> Begun;
    int Last = -1;
    TProgressService& Progress = ProgressService();
    Progress.OnProgressBegin = [&](int Count, const std::string& Caption, bool) {
        Begun.emplace_back(Count, Caption);
    };
    Progress.OnProgressPosition = [&](int Position) { Last = Position; };
    auto Cut = CutByRect(Trn, {10, 90, 90, 10}, {});
    // The service outlives the test and the handlers refer to its local variables. They must be
    // removed before the first ASSERT, which would leave the function early.
    Progress.OnProgressBegin = nullptr;
    Progress.OnProgressPosition = nullptr;
    ASSERT_NE(Cut, nullptr);
    EXPECT_EQ(Progress.Level(), 0);
    // Exactly one progress may be opened. Its position must end on its full count, and a level of
    // 0 shows that it was closed again.
    ASSERT_EQ(Begun.size(), 1u);
    EXPECT_EQ(Begun[0], std::make_pair(300, std::string(STrnCutAnalysis)));
    EXPECT_EQ(Last, 300);
    EXPECT_TRUE(Cut->UseProgress());
}

TEST_F(TrnCuttingTest, CutsOnTheIntegerGrid)
{
    // Model units are grid units: crossings round to whole units, and the
    // cut still keeps every triangle inside.
    Trn.SetUseProgress(false);
    Grid(6, 100);
    Trn.Build(false);
    auto Cut = CutByRect(Trn, {10, 90, 90, 10}, {});
    ASSERT_NE(Cut, nullptr);
    EXPECT_TRUE(Verify(*Cut, false));
    // The allowance of 320 is the perimeter of the square times one unit, as if the whole border
    // had moved by one grid unit.
    EXPECT_NEAR(SurfaceArea(*Cut), 80 * 80, 80 * 4);
}

TEST_F(TrnCuttingTest, AFailedIncrementalBoundaryLeavesTheModel)
{
    // A point without a place on the grid fails the build after the model
    // began to change.
    SquareModel();
    const auto Before = States(Trn);
    auto Broken = Polygon({{10, 10}, {std::nan(""), 50}, {90, 90}, {90, 10}});
    // The exception must reach the caller, and by then the edit must have undone its own changes:
    // same triangles, still built, and no update left open that would block later edits.
    EXPECT_THROW(IncrementalAddBoundary(Trn, Broken.get()), Exception);
    EXPECT_EQ(States(Trn), Before);
    EXPECT_TRUE(Trn.Built());
    EXPECT_FALSE(Trn.IsUpdating());
}

} // namespace ovl::test
