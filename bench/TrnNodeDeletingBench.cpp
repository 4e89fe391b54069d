// Deleting the external triangles of a model of 500,000 random points (about
// 10^6 triangles): the triangles whose centroid lies outside the disc
// inscribed in the box are external, so about a fifth of the model goes.
// Each iteration builds the model afresh outside the timing. Reported, no
// peer.

#include "triangulation/Triangulation.h"
#include "triangulation/TrnModel.h"
#include "triangulation/TrnNodeDeleting.h"
#include "triangulation/TrnPredicates.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int PointCount = 500'000;
constexpr double Extent = 1000;

std::unique_ptr<ovl::TTriangulation> NewModel()
{
    auto T = std::make_unique<ovl::TTriangulation>(nullptr);
    ovl::TTrnInputBox Box;
    Box.MaxX = Box.MaxY = Box.MaxZ = Extent;
    Box.HasZ = true;
    T->SetupMapping(Box);
    T->FUseProgress = false;
    std::mt19937_64 Random(54);
    std::uniform_int_distribution<std::int32_t> Any(ovl::TrnGridMin, ovl::TrnGridMax);
    auto Node = [&](std::int32_t X, std::int32_t Y) -> ovl::TTrnNode& {
        ovl::TTrnNode& N = T->NewNode();
        N.FX = X;
        N.FY = Y;
        N.FZ = Any(Random);
        return N;
    };
    ovl::TTrnNode* U = &Node(ovl::TrnGridMin, ovl::TrnGridMin);
    ovl::TTrnNode* V = &Node(ovl::TrnGridMax, ovl::TrnGridMin);
    ovl::TTrnNode* W = &Node(ovl::TrnGridMax, ovl::TrnGridMax);
    if (!ovl::IsClockwise(*U, *V, *W))
        std::swap(V, W);
    ovl::TTrnTriangle& First = T->NewTriangle();
    First.P = {U, V, W};
    T->StartCache(&First);
    T->InsertNode(Node(ovl::TrnGridMin, ovl::TrnGridMax), false, false, false, 0);
    for (int i = 4; i < PointCount; ++i)
        T->InsertNode(Node(Any(Random), Any(Random)), false, false, false, 0);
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
BENCHMARK(BM_DeleteExternalTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
