// Point-in-polygon and polygon area on a 100,000-vertex ring, ours next to
// Boost.Geometry. The "Ratio" benchmarks time both in the same run and report
// ours / Boost as a counter (below 1: ours is faster).

#include "geometry/Polygons.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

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
    for (auto _ : state)
        benchmark::DoNotOptimize(OurArea());
}

void BM_PolygonArea_Boost(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TheirArea());
}

template <class F> double SecondsPerCall(F f, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Times both sides alternately in each iteration and reports the ratio.
template <class Ours, class Theirs>
void ReportRatio(benchmark::State& state, Ours ours, Theirs theirs, int calls)
{
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        oursTotal += SecondsPerCall(ours, calls);
        theirsTotal += SecondsPerCall(theirs, calls);
    }
    state.counters["ours_us"] = oursTotal / double(state.iterations()) * 1e6;
    state.counters["boost_us"] = theirsTotal / double(state.iterations()) * 1e6;
    state.counters["ratio"] = oursTotal / theirsTotal;
}

void BM_PointInPolygon_Ratio(benchmark::State& state)
{
    if (OurInsideCount() != TheirInsideCount()) {
        state.SkipWithError("the two point-in-polygon tests disagree");
        return;
    }
    ReportRatio(state, OurInsideCount, TheirInsideCount, 4);
}

void BM_PolygonArea_Ratio(benchmark::State& state)
{
    if (std::fabs(OurArea() - TheirArea()) > 1e-6 * std::fabs(TheirArea())) {
        state.SkipWithError("the two areas disagree");
        return;
    }
    ReportRatio(state, OurArea, TheirArea, 20);
}

} // namespace

BENCHMARK(BM_PointInPolygon_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInPolygon_Boost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonArea_Boost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInPolygon_Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonArea_Ratio)->Unit(benchmark::kMillisecond);
