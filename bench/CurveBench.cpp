// Flattening of a chain of 100,000 cubic Bezier segments into a polyline,
// reported as segments per second; and the length of the same chain.

#include "geometry/curves/Bezier.h"
#include "geometry/curves/CurveFlattening.h"

#include <benchmark/benchmark.h>

#include <random>

namespace ovl::bench::curve_bench {

namespace {

constexpr int SegmentCount = 100000;

// A wandering chain: each segment runs about 10 units on with control points
// scattered around the chord, so that some segments have an inflection.
const ovl::TModelPointDynArray& Chain()
{
    static const ovl::TModelPointDynArray chain = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> jitter(-4, 4);
        ovl::TModelPointDynArray points;
        points.reserve(3 * SegmentCount + 1);
        ovl::TModelPoint p{0, 0};
        points.push_back(p);
        for (int i = 0; i < SegmentCount; ++i) {
            const ovl::TModelPoint end{p.X + 10, p.Y + jitter(rng)};
            points.push_back({p.X + 3 + jitter(rng), p.Y + jitter(rng)});
            points.push_back({p.X + 7 + jitter(rng), p.Y + jitter(rng)});
            points.push_back(end);
            p = end;
        }
        return points;
    }();
    return chain;
}

// range(0): the precision in thousandths of a unit.
void BM_FlattenBezierChain(benchmark::State& state)
{
    const ovl::TModelPointDynArray& chain = Chain();
    const double precision = state.range(0) / 1000.0;
    std::size_t points = 0;
    for (auto _ : state) {
        const ovl::TModelPointDynArray flat =
            ovl::FlattenBezierChain(chain.data(), int(chain.size()), precision, 0, false);
        points = flat.size();
        benchmark::DoNotOptimize(flat.data());
    }
    state.counters["segments/s"] = benchmark::Counter(
        double(SegmentCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_FlattenBezierChain)
    ->Name("FlattenBezierChain/ovl")
    ->Arg(100)
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_BezierChainLength(benchmark::State& state)
{
    const ovl::TModelPointDynArray& chain = Chain();
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::BezierChainLength(chain));
    state.counters["segments/s"] = benchmark::Counter(
        double(SegmentCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BezierChainLength)->Name("BezierChainLength/ovl")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::curve_bench
