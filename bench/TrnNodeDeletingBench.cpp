// Deleting the external triangles of a model of 500,000 random points (about
// 10^6 triangles): the triangles whose centroid lies outside the disc
// inscribed in the box are external, so about a fifth of the model goes.
// Each iteration builds the model afresh outside the timing. Reported, no
// peer.

#include "bench/TrnRandomModel.h"
#include "triangulation/edits/TrnNodeDeleting.h"
#include "triangulation/kernel/TrnModel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ovl::bench::trn_node_deleting_bench {

namespace {

constexpr int PointCount = 500'000;
constexpr double Extent = 1000;

std::unique_ptr<ovl::TTriangulation> NewModel()
{
    auto T = ovl::bench::RandomTrnModel(PointCount, Extent, 54);
    const double Middle = (double(ovl::TrnGridMin) + ovl::TrnGridMax) / 2;
    const double Radius = (double(ovl::TrnGridMax) - ovl::TrnGridMin) / 2;
    for (int t = 0; t < T->TriangleCount(); ++t) {
        ovl::TTrnTriangle* Tr = T->TriangleAt(t);
        double X, Y;
        Tr->Centroid(X, Y);
        if ((X - Middle) * (X - Middle) + (Y - Middle) * (Y - Middle) > Radius * Radius)
            Tr->SetKind(ovl::trkExternal);
    }
    T->SetBuilt(true);
    return T;
}

void BM_DeleteExternalTriangles(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto T = NewModel();
        const int Before = T->TriangleCount();
        State.ResumeTiming();
        ovl::DeleteExternalTriangles(*T);
        State.PauseTiming();
        State.counters["triangles"] = Before;
        State.counters["deleted"] = Before - T->TriangleCount();
        T.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteExternalTriangles)
    ->Name("DeleteExternalTriangles/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

} // namespace ovl::bench::trn_node_deleting_bench
