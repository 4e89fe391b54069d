// Simplification of a self-crossing ring through the geometric net (what the
// first area of such a polygon costs), next to GEOS make-valid of the same
// ring; both start from the point array and end with the area.

#include "geometry/Polygons.h"
#include "geometry/RectMath.h"
#include "shapes/GeometricNet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <geos_c.h>
#include <map>
#include <numbers>

namespace {

// A wavy ring run round twice with the waves shifted between the laps, so
// the laps cross each other some hundred times.
const ovl::TModelPointDynArray& Ring(int n)
{
    static std::map<int, ovl::TModelPointDynArray> cache;
    auto [it, fresh] = cache.try_emplace(n);
    if (fresh) {
        for (int i = 0; i < n; ++i) {
            const double a = 4 * std::numbers::pi * i / n;
            const double lap = i < n / 2 ? 0 : 1;
            const double r = 1000 + 60 * std::sin(37 * a + lap) + 5 * std::sin(1013 * a);
            it->second.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    return it->second;
}

void Ours(benchmark::State& state)
{
    const ovl::TModelPointDynArray& ring = Ring(int(state.range(0)));
    double area = 0;
    for (auto _ : state) {
        ovl::TGeometricNet net(1);
        net.SetPrecisionByBounds(ovl::ModelRectOfPoints(ring.data(), int(ring.size())));
        net.InsertContour(ring, 0, true);
        net.ProceedStack();
        net.BuildTopology();
        ovl::TModelPointDynMatrix parts;
        net.ExtractPolygon(parts, nullptr, nullptr, -1, true);
        area = ovl::PartsPolygonSignedArea(parts, false);
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Geos(benchmark::State& state)
{
    const ovl::TModelPointDynArray& ring = Ring(int(state.range(0)));
    GEOSContextHandle_t h = GEOS_init_r();
    const unsigned n = unsigned(ring.size());
    double area = 0;
    for (auto _ : state) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(h, seq, i, ring[i % n].X, ring[i % n].Y);
        GEOSGeometry* polygon =
            GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
        GEOSGeometry* valid = GEOSMakeValid_r(h, polygon);
        GEOSArea_r(h, valid, &area);
        benchmark::DoNotOptimize(area);
        GEOSGeom_destroy_r(h, valid);
        GEOSGeom_destroy_r(h, polygon);
    }
    GEOS_finish_r(h);
    state.counters["area"] = area;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Ours)->Name("SimplifySelfCrossing/ovl")->Apply(Sizes);
BENCHMARK(Geos)->Name("SimplifySelfCrossing/geos")->Apply(Sizes);

} // namespace
