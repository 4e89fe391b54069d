// Model digests and densification of a model of about 10^6 triangles: 500,000
// random sources over a square kilometre of a smooth, wavy surface, built
// once per process. CalcHash writes the canonical stream and takes its MD5
// (the cache is emptied before each call), with no per-triangle contents and
// with all of them; CalcSimpleHash sums the corner products. Thicken runs one
// level, and three levels with a budget of 200,000 new nodes, on a fresh
// build each time (built outside the timing). Reported, no peer.

#include "triangulation/edits/TrnDensification.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnHashes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace ovl::bench::trn_hashes_bench {

namespace {

using namespace ovl;

constexpr int PointCount = 500'000;

double SurfaceZ(double X, double Y)
{
    return 50 * std::sin(X / 70) * std::cos(Y / 90) + 20 * std::sin((X + Y) / 40);
}

std::unique_ptr<TTriangulation> NewModel()
{
    auto Trn = std::make_unique<TTriangulation>(nullptr);
    Trn->SetUseProgress(false);
    std::mt19937_64 Random(55);
    std::uniform_real_distribution<double> Any(0, 1000);
    for (int i = 0; i < PointCount; ++i) {
        const double X = Any(Random), Y = Any(Random);
        static_cast<TTrnSource*>(Trn->GetSources().Add())->SetPosition3D({X, Y, SurfaceZ(X, Y)});
    }
    Trn->Build(false);
    return Trn;
}

TTriangulation& SharedModel()
{
    static const std::unique_ptr<TTriangulation> Model = NewModel();
    return *Model;
}

void BM_CalcHash(benchmark::State& State, bool AllContents)
{
    TTriangulation& Trn = SharedModel();
    for (auto _ : State) {
        Trn.ClearHashes();
        benchmark::DoNotOptimize(CalcHash(Trn, AllContents, AllContents, AllContents, AllContents));
    }
    State.counters["triangles"] = Trn.TriangleCount();
}
BENCHMARK_CAPTURE(BM_CalcHash, Plain, false)
    ->Name("CalcHashPlain/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalcHash, AllContents, true)
    ->Name("CalcHashAllContents/ovl")
    ->Unit(benchmark::kMillisecond);

void BM_CalcHashCached(benchmark::State& State)
{
    TTriangulation& Trn = SharedModel();
    CalcHash(Trn, true, true, true, true);
    for (auto _ : State)
        benchmark::DoNotOptimize(CalcHash(Trn, true, true, true, true));
}
BENCHMARK(BM_CalcHashCached)->Name("CalcHashCached/ovl");

void BM_CalcSimpleHash(benchmark::State& State)
{
    TTriangulation& Trn = SharedModel();
    for (auto _ : State)
        benchmark::DoNotOptimize(CalcSimpleHash(Trn, true, true));
    State.counters["triangles"] = Trn.TriangleCount();
}
BENCHMARK(BM_CalcSimpleHash)->Name("CalcSimpleHash/ovl")->Unit(benchmark::kMillisecond);

void BM_Thicken(benchmark::State& State, int Levels, int Budget)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto Trn = NewModel();
        const int Before = Trn->GetNodes().Count();
        const int Triangles = Trn->TriangleCount();
        const int MaxNodes = Budget > 0 ? Before + Budget : std::numeric_limits<int>::max();
        State.ResumeTiming();
        Thicken(*Trn, 0.05, 0, MaxNodes, Levels, nwmAngle, 1);
        State.PauseTiming();
        State.counters["triangles"] = Triangles;
        State.counters["new nodes"] = Trn->GetNodes().Count() - Before;
        Trn.reset();
        State.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Thicken, OneLevel, 1, 0)
    ->Name("ThickenOneLevel/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Thicken, ThreeLevelsBudget, 3, 200'000)
    ->Name("ThickenThreeLevelsBudget/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

} // namespace ovl::bench::trn_hashes_bench
