// A polygon of 10^6 vertices cut by a rectangle, ours next to GEOS's
// rectangle clipping: a smooth wavy circle whose border the rectangle
// crosses, and a ragged star (edges of every length and direction) about a
// rectangle inside it, whose side lines cross the ragged border thousands of
// times (GEOS's reconnection of many crossings of the rectangle itself grows
// quadratically, so no case makes it cross the ragged border). Each side
// builds its polygon once; the loop measures the cut and the freeing of its
// result.

#include "bench/StarRings.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <geos_c.h>
#include <memory>

namespace ovl::bench::shape_cut_bench {

namespace {

using ovl::bench::Ragged;
using ovl::bench::Smooth;
using TShape = ovl::bench::TStarShape;

constexpr int VertexCount = 1'000'000;

// The smooth ring's border lies between radii 950 and 1050, the ragged one's
// between 800 and 1000.
ovl::TModelRect CutRect(TShape Shape)
{
    if (Shape == Smooth)
        return {.Xmin = -1100, .Ymax = 1100, .Xmax = 600, .Ymin = -1100};
    return {.Xmin = -500, .Ymax = 500, .Xmax = 500, .Ymin = -500};
}

const ovl::TModelPointDynArray& Ring(TShape Shape)
{
    return ovl::bench::StarRing(Shape, VertexCount);
}

struct GeosSide {
    explicit GeosSide(TShape Shape) : Context(GEOS_init_r()), Rect(CutRect(Shape))
    {
        const ovl::TModelPointDynArray& R = Ring(Shape);
        const unsigned n = unsigned(R.size());
        GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(Context, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(Context, Sequence, i, R[i % n].X, R[i % n].Y);
        Polygon = GEOSGeom_createPolygon_r(Context, GEOSGeom_createLinearRing_r(Context, Sequence),
                                           nullptr, 0);
    }
    ~GeosSide()
    {
        GEOSGeom_destroy_r(Context, Polygon);
        GEOS_finish_r(Context);
    }
    GeosSide(const GeosSide&) = delete;
    GeosSide& operator=(const GeosSide&) = delete;

    GEOSGeometry* Clip() const
    {
        return GEOSClipByRect_r(Context, Polygon, Rect.Xmin, Rect.Ymin, Rect.Xmax, Rect.Ymax);
    }
    double ClippedArea() const
    {
        GEOSGeometry* Clipped = Clip();
        double a = 0;
        GEOSArea_r(Context, Clipped, &a);
        GEOSGeom_destroy_r(Context, Clipped);
        return a;
    }

    GEOSContextHandle_t Context;
    ovl::TModelRect Rect;
    GEOSGeometry* Polygon = nullptr;
};

// The area of our cut, 0 for nothing.
double OurClippedArea(ovl::TShapePolygon& Figure, const ovl::TModelRect& Rect)
{
    bool Copy = false;
    ovl::TShapeFigure* Result = ovl::CutByRect(&Figure, Rect, Copy, false);
    std::unique_ptr<ovl::TShapeFigure> Owned(Copy ? Result : nullptr);
    auto* Cut = dynamic_cast<ovl::TShapeMultipart*>(Result);
    return Cut ? Cut->Square() : 0;
}

template <TShape Shape> void Ours(benchmark::State& State)
{
    ovl::TShapePolygon Figure(nullptr);
    Figure.SetAllPoints(Ring(Shape));
    const GeosSide Peer(Shape);
    const double Expected = Peer.ClippedArea();
    if (std::abs(OurClippedArea(Figure, Peer.Rect) - Expected) > 1e-9 * Expected) {
        State.SkipWithError("the cut does not agree with GEOS");
        return;
    }
    for (auto _ : State) {
        bool Copy = false;
        ovl::TShapeFigure* Result = ovl::CutByRect(&Figure, Peer.Rect, Copy, false);
        benchmark::DoNotOptimize(Result);
        if (Copy)
            delete Result;
    }
    State.SetItemsProcessed(State.iterations() * VertexCount);
}

template <TShape Shape> void Geos(benchmark::State& State)
{
    const GeosSide Peer(Shape);
    for (auto _ : State) {
        GEOSGeometry* Result = Peer.Clip();
        benchmark::DoNotOptimize(Result);
        GEOSGeom_destroy_r(Peer.Context, Result);
    }
    State.SetItemsProcessed(State.iterations() * VertexCount);
}

BENCHMARK(Ours<Ragged>)->Name("CutByRectRaggedInner/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Ragged>)->Name("CutByRectRaggedInner/geos")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<Smooth>)->Name("CutByRectSmooth/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Smooth>)->Name("CutByRectSmooth/geos")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::shape_cut_bench
