// Areas, perimeters, point tests and rectangle cuts of random polygons with
// holes, against GEOS.

#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <geos_c.h>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace ovl::test {
namespace {

// A star-shaped ring of n vertices about Centre with radii in [RMin, RMax],
// turning either way; the directions of the vertices are spread evenly with
// a jitter, so that no gap leaves the ring thinner than 0.94 RMin for n >= 16.
TModelPointDynArray StarRing(std::mt19937& Random, TModelPoint Centre, int n, double RMin,
                             double RMax)
{
    // The jitter of at most 0.4 Step either way keeps neighbouring directions between 0.2 and 1.8
    // Step apart, so the angles rise strictly and the ring cannot cross itself. For n = 16 the
    // widest gap is 40.5 degrees, and cos(20.25 degrees) gives the factor 0.94.
    const double Step = 2 * std::numbers::pi / n;
    std::uniform_real_distribution<double> Jitter(-0.4 * Step, 0.4 * Step);
    std::uniform_real_distribution<double> Radius(RMin, RMax);
    TModelPointDynArray Ring;
    for (int i = 0; i < n; ++i) {
        const double a = i * Step + Jitter(Random);
        const double r = Radius(Random);
        Ring.push_back({Centre.X + r * std::cos(a), Centre.Y + r * std::sin(a)});
    }
    // The turn is drawn for each ring separately, so a hole may run the same way as its shell, and
    // the figure's results must not depend on the direction of its contours.
    if (Random() % 2)
        std::reverse(Ring.begin(), Ring.end());
    return Ring;
}

// A shell of radius 60..100 with up to 8 holes of radius 2..8 on a circle
// of radius 30: the holes stay inside the shell and apart.
TModelPointDynMatrix PolygonWithHoles(std::mt19937& Random)
{
    // With at least 16 vertices the shell stays beyond 0.938 * 60 = 56.3 from the centre, while a
    // hole reaches no further than 30 + 8 = 38.
    std::uniform_int_distribution<int> Vertices(16, 300), HoleVertices(3, 30), Holes(0, 8);
    const TModelPoint Centre{1000, -500};
    TModelPointDynMatrix Parts{StarRing(Random, Centre, Vertices(Random), 60, 100)};
    const int HoleCount = Holes(Random);
    for (int j = 0; j < HoleCount; ++j) {
        // Dividing by the fixed 8, not by HoleCount, leaves neighbouring hole centres 2 * 30 *
        // sin(22.5 degrees) = 22.96 apart, more than the 16 that two largest holes take up.
        const double a = 2 * std::numbers::pi * j / 8;
        Parts.push_back(StarRing(Random, {Centre.X + 30 * std::cos(a), Centre.Y + 30 * std::sin(a)},
                                 HoleVertices(Random), 2, 8));
    }
    return Parts;
}

class GeosPolygon {
public:
    // Needs at least one part and no empty part: the first becomes the shell, the rest the holes.
    // Context is borrowed and must outlive the object.
    GeosPolygon(GEOSContextHandle_t Context, const TModelPointDynMatrix& Parts) : FContext(Context)
    {
        std::vector<GEOSGeometry*> Rings;
        for (const TModelPointDynArray& Part : Parts) {
            const unsigned n = static_cast<unsigned>(Part.size());
            // GEOS wants a closed ring, so there is one coordinate more than vertices, and i % n
            // brings the last back to vertex 0. The ring takes over the sequence, and the polygon
            // the rings, so neither is destroyed here.
            GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(Context, n + 1, 2);
            for (unsigned i = 0; i <= n; ++i)
                GEOSCoordSeq_setXY_r(Context, Sequence, i, Part[i % n].X, Part[i % n].Y);
            Rings.push_back(GEOSGeom_createLinearRing_r(Context, Sequence));
        }
        FPolygon = GEOSGeom_createPolygon_r(Context, Rings[0], Rings.data() + 1,
                                            static_cast<unsigned>(Rings.size() - 1));
        FPrepared = GEOSPrepare_r(Context, FPolygon);
    }
    ~GeosPolygon()
    {
        // The prepared geometry refers to FPolygon, so it has to go first.
        GEOSPreparedGeom_destroy_r(FContext, FPrepared);
        GEOSGeom_destroy_r(FContext, FPolygon);
    }
    // A copy would destroy the same GEOS geometries a second time.
    GeosPolygon(const GeosPolygon&) = delete;
    GeosPolygon& operator=(const GeosPolygon&) = delete;

    // GEOS answers 2 on an exception, so only an exact 1 counts as true; Contains compares in the
    // same way.
    bool Valid() const { return GEOSisValid_r(FContext, FPolygon) == 1; }
    /// The area of the polygon made valid (its crossings resolved).
    double MadeValidArea() const
    {
        GEOSGeometry* Made = GEOSMakeValid_r(FContext, FPolygon);
        double a = 0;
        GEOSArea_r(FContext, Made, &a);
        GEOSGeom_destroy_r(FContext, Made);
        return a;
    }
    double Area() const
    {
        double a = 0;
        GEOSArea_r(FContext, FPolygon, &a);
        return a;
    }
    double Length() const
    {
        double l = 0;
        GEOSLength_r(FContext, FPolygon, &l);
        return l;
    }
    /// The area of the part in the rectangle.
    double ClippedArea(const TModelRect& R) const
    {
        GEOSGeometry* Clipped =
            GEOSClipByRect_r(FContext, FPolygon, R.Xmin, R.Ymin, R.Xmax, R.Ymax);
        double a = 0;
        GEOSArea_r(FContext, Clipped, &a);
        GEOSGeom_destroy_r(FContext, Clipped);
        return a;
    }
    // A point on the boundary is not contained, in GEOS terms.
    bool Contains(const TModelPoint& P) const
    {
        GEOSGeometry* Point = GEOSGeom_createPointFromXY_r(FContext, P.X, P.Y);
        const bool Result = GEOSPreparedContains_r(FContext, FPrepared, Point) == 1;
        GEOSGeom_destroy_r(FContext, Point);
        return Result;
    }

private:
    GEOSContextHandle_t FContext;
    GEOSGeometry* FPolygon = nullptr;
    const GEOSPreparedGeometry* FPrepared = nullptr;
};

// Each test gets its own GEOS context. The GeosPolygon objects are locals of the test bodies, so
// they are gone before TearDown finishes the context.
class ShapeMultipartGeosTest : public ::testing::Test {
protected:
    void SetUp() override { Context = GEOS_init_r(); }
    void TearDown() override { GEOS_finish_r(Context); }
    GEOSContextHandle_t Context = nullptr;
};

TEST_F(ShapeMultipartGeosTest, RandomPolygonsWithHolesAgree)
{
    std::mt19937 Random(20261212);
    for (int Case = 0; Case < 60; ++Case) {
        SCOPED_TRACE(Case);
        const TModelPointDynMatrix Parts = PolygonWithHoles(Random);
        const GeosPolygon Peer(Context, Parts);
        // The comparisons below mean something only for a valid polygon, so an invalid one ends
        // the test.
        ASSERT_TRUE(Peer.Valid());
        TShapePolygon Figure(nullptr);
        Figure.SetAllPoints(Parts);

        EXPECT_NEAR(Figure.Square(), Peer.Area(), 1e-9 * Peer.Area());
        EXPECT_NEAR(Figure.Perimeter(), Peer.Length(), 1e-9 * Peer.Length());

        // The box reaches 10 beyond the largest shell radius on each side, so points outside the
        // shell are tried as well as points in it and in its holes.
        std::uniform_real_distribution<double> X(890, 1110), Y(-610, -390);
        int Inside = 0;
        for (int k = 0; k < 500; ++k) {
            const TModelPoint P{X(Random), Y(Random)};
            const bool Expected = Peer.Contains(P);
            ASSERT_EQ(Figure.IsPointInsidePolygon(P), Expected) << P.X << ", " << P.Y;
            Inside += Expected;
        }
        EXPECT_GT(Inside, 0);
    }
}

TEST_F(ShapeMultipartGeosTest, RectangleCutsKeepTheAreaThatGeosClips)
{
    std::mt19937 Random(17);
    // The corner and size ranges give rectangles that miss the shell as well as ones that cut
    // through it and its holes.
    std::uniform_real_distribution<double> X(880, 1120), Y(-620, -380), Size(5, 160);
    for (int Case = 0; Case < 60; ++Case) {
        SCOPED_TRACE(Case);
        const TModelPointDynMatrix Parts = PolygonWithHoles(Random);
        const GeosPolygon Peer(Context, Parts);
        TShapePolygon Figure(nullptr);
        Figure.SetAllPoints(Parts);
        for (int k = 0; k < 10; ++k) {
            const double x = X(Random), y = Y(Random);
            const TModelRect Rect{
                .Xmin = x, .Ymax = y + Size(Random), .Xmax = x + Size(Random), .Ymin = y};
            // Copy reports whether the result is a separate figure to be deleted here; otherwise
            // Owned stays empty, as Figure lives on the stack.
            bool Copy = false;
            TShapeFigure* Result = CutByRect(&Figure, Rect, Copy, false);
            std::unique_ptr<TShapeFigure> Owned(Copy ? Result : nullptr);
            auto* Cut = dynamic_cast<TShapeMultipart*>(Result);
            // A null result, or one that is no multipart, counts as an empty cut with area 0.
            const double Area = Cut ? Cut->Square() : 0;
            const double Expected = Peer.ClippedArea(Rect);
            // The floor of 1.0 keeps the tolerance at 1e-9 when GEOS clips nothing; an expected
            // area of 5000 allows 5e-6.
            EXPECT_NEAR(Area, Expected, 1e-9 * std::max(Expected, 1.0))
                << Rect.Xmin << " " << Rect.Ymin << " " << Rect.Xmax << " " << Rect.Ymax;
        }
    }
}

TEST_F(ShapeMultipartGeosTest, AreaOfCrossingContoursIsThatOfTheValidPolygon)
{
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> Coordinate(-100, 100);
    for (int Case = 0; Case < 40; ++Case) {
        SCOPED_TRACE(Case);
        // Sizes run from 5 to 24 vertices, each used in two of the 40 cases. The vertices are
        // joined in random order, so the contour usually crosses itself.
        TModelPointDynArray Ring(static_cast<std::size_t>(5 + Case % 20));
        for (TModelPoint& P : Ring)
            P = {Coordinate(Random), Coordinate(Random)};
        const GeosPolygon Peer(Context, {Ring});
        TShapePolygon Figure(nullptr);
        Figure.SetAllPoints(Ring);
        // The plain area of a crossing ring will not do, since lobes turning opposite ways cancel:
        // a figure of eight with two lobes of 10 would give 0 instead of 20.
        const double Expected = Peer.MadeValidArea();
        EXPECT_NEAR(Figure.Square(), Expected, 1e-9 * Expected);
    }
}

} // namespace
} // namespace ovl::test
