// Cutting a model of 500,000 random points (about 10^6 triangles) by a
// ragged star of 1000 vertices that covers about two fifths of it. Each
// iteration builds the model afresh outside the timing. Reported, no peer.

#include "bench/StarRings.h"
#include "bench/TrnRandomModel.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/kernel/TrnModel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace ovl::bench::trn_cutting_bench {

namespace {

constexpr int PointCount = 500'000;
constexpr double Extent = 1200;

std::unique_ptr<ovl::TTriangulation> NewModel()
{
    return ovl::bench::RandomTrnModel(PointCount, Extent, 54, -Extent);
}

void BM_CutByPolygon(benchmark::State& State)
{
    auto Star = ovl::TShapeMultipart::CreateNew<ovl::TShapePolygon>(
        ovl::bench::StarRing(ovl::bench::Ragged, 1000));
    for (auto _ : State) {
        State.PauseTiming();
        auto T = NewModel();
        State.ResumeTiming();
        auto Cut = ovl::CutByPolygon(*T, Star.get(), {});
        State.PauseTiming();
        if (!Cut) {
            State.SkipWithError("the cut is empty");
            break;
        }
        State.counters["triangles"] = T->TriangleCount();
        State.counters["cut"] = Cut->TriangleCount();
        Cut.reset();
        T.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_CutByPolygon)->Name("CutByPolygon/ovl")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

} // namespace ovl::bench::trn_cutting_bench
