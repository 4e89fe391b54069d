// Point-in-polygon of a multipart, ours next to GEOS's prepared geometry
// (its indexed point locator, built once like our ring index): 10^6 points
// against a polygon of 10^4 vertices, a ragged star (edges of every length
// and direction) and a smooth wavy circle. Both sides are warmed up by one
// query before the timing, so that neither pays for its index in the loop.

#include "bench/StarRings.h"
#include "shapes/figures/ShapeMultipart.h"

#include <benchmark/benchmark.h>

#include <geos_c.h>
#include <map>
#include <random>
#include <vector>

namespace ovl::bench::shape_query_bench {

namespace {

using ovl::bench::Ragged;
using ovl::bench::Smooth;
using TShape = ovl::bench::TStarShape;

constexpr int VertexCount = 10'000;
constexpr int PointCount = 1'000'000;

const ovl::TModelPointDynArray& Ring(TShape Shape)
{
    return ovl::bench::StarRing(Shape, VertexCount);
}

// The points to test, spread over the ring's bounds.
const ovl::TModelPointDynArray& Points()
{
    static const ovl::TModelPointDynArray Cache = [] {
        std::mt19937 Random(7);
        std::uniform_real_distribution<double> Coordinate(-1050, 1050);
        ovl::TModelPointDynArray Result(PointCount);
        for (ovl::TModelPoint& P : Result)
            P = {Coordinate(Random), Coordinate(Random)};
        return Result;
    }();
    return Cache;
}

// The GEOS side: the polygon, prepared, and the points as geometries made
// once, so that the loop measures the queries alone.
struct GeosSide {
    explicit GeosSide(TShape Shape) : Context(GEOS_init_r())
    {
        const ovl::TModelPointDynArray& R = Ring(Shape);
        const unsigned n = unsigned(R.size());
        GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(Context, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(Context, Sequence, i, R[i % n].X, R[i % n].Y);
        Polygon = GEOSGeom_createPolygon_r(Context, GEOSGeom_createLinearRing_r(Context, Sequence),
                                           nullptr, 0);
        Prepared = GEOSPrepare_r(Context, Polygon);
        for (const ovl::TModelPoint& P : Points())
            Geometries.push_back(GEOSGeom_createPointFromXY_r(Context, P.X, P.Y));
    }
    ~GeosSide()
    {
        for (GEOSGeometry* G : Geometries)
            GEOSGeom_destroy_r(Context, G);
        GEOSPreparedGeom_destroy_r(Context, Prepared);
        GEOSGeom_destroy_r(Context, Polygon);
        GEOS_finish_r(Context);
    }
    GeosSide(const GeosSide&) = delete;
    GeosSide& operator=(const GeosSide&) = delete;

    int CountInside()
    {
        int Inside = 0;
        for (const GEOSGeometry* G : Geometries)
            Inside += GEOSPreparedContains_r(Context, Prepared, G) == 1;
        return Inside;
    }

    GEOSContextHandle_t Context;
    GEOSGeometry* Polygon = nullptr;
    const GEOSPreparedGeometry* Prepared = nullptr;
    std::vector<GEOSGeometry*> Geometries;
};

// What GEOS counts inside, for the agreement check of our side.
int GeosInsideCount(TShape Shape)
{
    static std::map<int, int> Cache;
    auto [It, Fresh] = Cache.try_emplace(int(Shape));
    if (Fresh)
        It->second = GeosSide(Shape).CountInside();
    return It->second;
}

template <TShape Shape> void Ours(benchmark::State& State)
{
    ovl::TShapePolygon Polygon(nullptr);
    Polygon.SetAllPoints(Ring(Shape));
    const ovl::TModelPointDynArray& Tested = Points();
    Polygon.IsPointInsidePolygon(Tested[0]);
    int Inside = 0;
    for (auto _ : State) {
        Inside = 0;
        for (const ovl::TModelPoint& P : Tested)
            Inside += Polygon.IsPointInsidePolygon(P);
        benchmark::DoNotOptimize(Inside);
    }
    if (Inside != GeosInsideCount(Shape))
        State.SkipWithError("ours and GEOS count different points inside");
    State.SetItemsProcessed(State.iterations() * PointCount);
}

template <TShape Shape> void Geos(benchmark::State& State)
{
    GeosSide Side(Shape);
    Side.CountInside();
    int Inside = 0;
    for (auto _ : State) {
        Inside = Side.CountInside();
        benchmark::DoNotOptimize(Inside);
    }
    if (Inside < PointCount / 4)
        State.SkipWithError("too few points fell inside to measure");
    State.SetItemsProcessed(State.iterations() * PointCount);
}

BENCHMARK(Ours<Ragged>)->Name("PointInPolygonRagged/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Ragged>)->Name("PointInPolygonRagged/geos")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<Smooth>)->Name("PointInPolygonSmooth/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Smooth>)->Name("PointInPolygonSmooth/geos")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::shape_query_bench
