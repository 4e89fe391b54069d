// Point-in-polygon on a 100,000-vertex ring, and the polygon area of rings of
// 10 to 100,000 vertices, ours next to Boost.Geometry. Both sides read the
// same points, each from its own container (ours a point array, Boost's a
// clockwise open ring), and are timed one after the other in one process;
// an iteration is one whole area (or all 64 point queries).

#include "bench/StarRings.h"
#include "geometry/primitives/Polygons.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace ovl::bench::geometry_bench {

namespace {

namespace bg = boost::geometry;
using ovl::bench::Ragged;
using ovl::bench::StarRing;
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

// A clockwise ragged ring of n vertices, of radius 1e3 about (5e5, 5e6)
// (projected coordinates): made once per size.
const ovl::TModelPointDynArray& OurAreaRing(int n)
{
    static std::map<int, ovl::TModelPointDynArray> Cache;
    auto [It, Fresh] = Cache.try_emplace(n);
    if (Fresh)
        for (auto P = StarRing(Ragged, n).rbegin(); P != StarRing(Ragged, n).rend(); ++P)
            It->second.push_back({P->X + 5e5, P->Y + 5e6});
    return It->second;
}

const BoostRing& TheirAreaRing(int n)
{
    static std::map<int, BoostRing> Cache;
    auto [It, Fresh] = Cache.try_emplace(n);
    if (Fresh)
        for (const ovl::TModelPoint& p : OurAreaRing(n))
            It->second.push_back(BoostPoint(p.X, p.Y));
    return It->second;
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
    const ovl::TModelPointDynArray& Ring = OurAreaRing(int(state.range(0)));
    const double Theirs = bg::area(TheirAreaRing(int(state.range(0))));
    if (std::fabs(ovl::ModelPolygonArea(Ring, false) - Theirs) > 1e-6 * std::fabs(Theirs)) {
        state.SkipWithError("the two areas disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::ModelPolygonArea(Ring, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PolygonArea_Boost(benchmark::State& state)
{
    const BoostRing& Ring = TheirAreaRing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bg::area(Ring));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_PointInPolygon_Ours)->Name("PointInPolygon/ovl")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInPolygon_Boost)->Name("PointInPolygon/boost")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Ours)
    ->Name("PolygonArea/ovl")
    ->RangeMultiplier(10)
    ->Range(10, 100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Boost)
    ->Name("PolygonArea/boost")
    ->RangeMultiplier(10)
    ->Range(10, 100'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace ovl::bench::geometry_bench
