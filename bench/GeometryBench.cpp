// Point-in-polygon and polygon area on a 100,000-vertex ring, ours next to
// Boost.Geometry.

#include "geometry/primitives/Polygons.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <cmath>
#include <numbers>
#include <random>

namespace ovl::bench::geometry_bench {

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
// Clockwise and open, like our rings.
using BoostRing = bg::model::ring<BoostPoint, true, false>;

constexpr int VertexCount = 100000;

// A star-shaped clockwise ring with a ragged outline, so that a horizontal
// ray crosses it many times.
const ovl::TModelPointDynArray& OurRing()
{
    static const ovl::TModelPointDynArray ring = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> radius(800, 1000);
        ovl::TModelPointDynArray r;
        r.reserve(VertexCount);
        for (int i = 0; i < VertexCount; ++i) {
            const double a = -2 * std::numbers::pi * i / VertexCount;
            const double d = radius(rng);
            r.push_back({d * std::cos(a), d * std::sin(a)});
        }
        return r;
    }();
    return ring;
}

const BoostRing& TheirRing()
{
    static const BoostRing ring = [] {
        BoostRing r;
        for (const ovl::TModelPoint& p : OurRing())
            r.push_back(BoostPoint(p.X, p.Y));
        return r;
    }();
    return ring;
}

const std::vector<ovl::TModelPoint>& Queries()
{
    static const std::vector<ovl::TModelPoint> queries = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> c(-1100, 1100);
        std::vector<ovl::TModelPoint> q;
        for (int i = 0; i < 64; ++i)
            q.push_back({c(rng), c(rng)});
        return q;
    }();
    return queries;
}

int OurInsideCount()
{
    int inside = 0;
    for (const ovl::TModelPoint& p : Queries())
        inside += ovl::PointInPolygonArray(p, OurRing());
    return inside;
}

int TheirInsideCount()
{
    int inside = 0;
    for (const ovl::TModelPoint& p : Queries())
        inside += bg::within(BoostPoint(p.X, p.Y), TheirRing());
    return inside;
}

double OurArea()
{
    return ovl::ModelPolygonArea(OurRing(), false);
}

double TheirArea()
{
    return bg::area(TheirRing());
}

void BM_PointInPolygon_Ours(benchmark::State& state)
{
    if (OurInsideCount() != TheirInsideCount()) {
        state.SkipWithError("the two point-in-polygon tests disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OurInsideCount());
    state.SetItemsProcessed(state.iterations() * std::int64_t(Queries().size()));
}

void BM_PointInPolygon_Boost(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TheirInsideCount());
    state.SetItemsProcessed(state.iterations() * std::int64_t(Queries().size()));
}

void BM_PolygonArea_Ours(benchmark::State& state)
{
    if (std::fabs(OurArea() - TheirArea()) > 1e-6 * std::fabs(TheirArea())) {
        state.SkipWithError("the two areas disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OurArea());
}

void BM_PolygonArea_Boost(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TheirArea());
}

} // namespace

BENCHMARK(BM_PointInPolygon_Ours)->Name("PointInPolygon/ovl")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInPolygon_Boost)->Name("PointInPolygon/boost")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Ours)->Name("PolygonArea/ovl")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Boost)->Name("PolygonArea/boost")->Unit(benchmark::kMicrosecond);

} // namespace ovl::bench::geometry_bench
