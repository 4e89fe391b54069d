// Simplification of a self-crossing ring through the geometric net (what the
// first area of such a polygon costs), next to GEOS make-valid of the same
// ring; both start from the point array and end with the area.

#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/overlay/GeometricNet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <geos_c.h>
#include <map>
#include <numbers>
#include <random>
#include <utility>

namespace ovl::bench::geometric_net_bench {

namespace {

enum TShape { Wavy, Ragged };

// A ring run round twice. Wavy: smooth waves shifted between the laps, which
// cross some hundred times. Ragged: every vertex at a random radius, so the
// laps cross every few vertices.
const ovl::TModelPointDynArray& Ring(TShape shape, int n)
{
    static std::map<std::pair<int, int>, ovl::TModelPointDynArray> cache;
    auto [it, fresh] = cache.try_emplace({int(shape), n});
    if (fresh) {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> noise(-20, 20);
        for (int i = 0; i < n; ++i) {
            const double a = 4 * std::numbers::pi * i / n;
            const double lap = i < n / 2 ? 0 : 1;
            const double r = shape == Wavy
                                 ? 1000 + 60 * std::sin(37 * a + lap) + 5 * std::sin(1013 * a)
                                 : 1000 + 10 * lap + noise(random);
            it->second.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    return it->second;
}

template <TShape Shape> void Ours(benchmark::State& state)
{
    const ovl::TModelPointDynArray& ring = Ring(Shape, int(state.range(0)));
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

template <TShape Shape> void Geos(benchmark::State& state)
{
    const ovl::TModelPointDynArray& ring = Ring(Shape, int(state.range(0)));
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

BENCHMARK(Ours<Wavy>)->Name("SimplifyWavy/ovl")->Apply(Sizes);
BENCHMARK(Geos<Wavy>)->Name("SimplifyWavy/geos")->Apply(Sizes);
// GEOS takes the better part of a minute on the ragged ring of 100,000.
BENCHMARK(Ours<Ragged>)->Name("SimplifyRagged/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Ragged>)->Name("SimplifyRagged/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::geometric_net_bench
