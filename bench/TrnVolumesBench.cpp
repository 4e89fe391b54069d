// Earth volumes of a model of 500,000 random points (about 10^6 triangles)
// with random heights over 0 .. 1000: EarthVolume at the middle level, and
// ZeroEarthVolumes over ten levels (eleven EarthVolume passes). Reported, no
// peer.

#include "bench/TrnRandomModel.h"
#include "triangulation/analyses/TrnVolumes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace ovl::bench::trn_volumes_bench {

namespace {

constexpr int PointCount = 500'000;
constexpr double Extent = 1000;

ovl::TTriangulation& Model()
{
    static const auto T = ovl::bench::RandomTrnModel(PointCount, Extent, 132);
    return *T;
}

void BM_EarthVolume(benchmark::State& State)
{
    ovl::TTriangulation& T = Model();
    double Below = 0, BelowSquare = 0, Above = 0, AboveSquare = 0;
    for (auto _ : State) {
        ovl::EarthVolume(T, Extent / 2, Below, BelowSquare, Above, AboveSquare);
        benchmark::DoNotOptimize(Above);
    }
    // Random heights: about as much earth above the middle as below it, and
    // the whole plan covered.
    if (!(Above > 0 && Below > 0) ||
        std::abs(BelowSquare + AboveSquare - Extent * Extent) > 1e-6 * Extent * Extent)
        State.SkipWithError("the volumes are not those of the model");
    State.counters["triangles"] = T.TriangleCount();
    State.SetItemsProcessed(State.iterations() * T.TriangleCount());
}
BENCHMARK(BM_EarthVolume)->Name("EarthVolume/ovl")->Unit(benchmark::kMillisecond);

void BM_ZeroEarthVolumes(benchmark::State& State)
{
    ovl::TTriangulation& T = Model();
    for (auto _ : State) {
        ovl::TDoubleDynArray Levels{100, 200, 300, 400, 600, 700, 800, 900, 1000, 0};
        ovl::TDoubleDynArray Volumes, Squares;
        ovl::ZeroEarthVolumes(T, Extent / 2, Levels, Volumes, Squares, ovl::vtSolid, ovl::vtLayers);
        benchmark::DoNotOptimize(Volumes.data());
    }
    State.counters["triangles"] = T.TriangleCount();
}
BENCHMARK(BM_ZeroEarthVolumes)->Name("ZeroEarthVolumes/ovl")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::trn_volumes_bench
