// Cutting a model of 500,000 random points (about 10^6 triangles) by a
// ragged star of 1000 vertices that covers about two fifths of it. Each
// iteration builds the model afresh outside the timing. Reported, no peer.

#include "bench/StarRings.h"
#include "shapes/ShapeMultipart.h"
#include "triangulation/Triangulation.h"
#include "triangulation/TrnCutting.h"
#include "triangulation/TrnModel.h"
#include "triangulation/TrnPredicates.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace {

constexpr int PointCount = 500'000;
constexpr double Extent = 1200;

std::unique_ptr<ovl::TTriangulation> NewModel()
{
    auto T = std::make_unique<ovl::TTriangulation>(nullptr);
    ovl::TTrnInputBox Box;
    Box.MinX = Box.MinY = -Extent;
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
    T->SetBuilt(true);
    return T;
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
BENCHMARK(BM_CutByPolygon)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
