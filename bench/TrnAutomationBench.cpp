// The surface height at 10^5 random points of a model of 10^5 random points
// through the triangulation's automation interface, next to the direct call
// (the peer "direct") and by name through IDispatch (the case
// HeightAtPointByName, reported on its own). Each query of the interface
// adds one virtual call and the answer's wrapping to HeightAtPoint's nine
// probes.

#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/automation/TriangulationTwin.h"
#include "triangulation/kernel/Triangulation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace ovl::bench::trn_automation_bench {

namespace {

// Three cases put the same prepared queries to the same model and differ only in the path of the
// call: through the interface, straight to the function, or through Invoke. Model() and Queries()
// build their data on first use, and each case fetches both before its timed loop, so that neither
// the build nor the random draws are timed. Each case counts its hits and reports an error if a
// query found no surface.
constexpr int PointCount = 100'000;
constexpr int QueryCount = 100'000;
// Side of the square model, and also the upper bound of the random value given to each inner
// source.
constexpr double Extent = 1000;

// The model, built once: the corners of the box and random points.
ovl::TTriangulation& Model()
{
    static const std::unique_ptr<ovl::TTriangulation> Trn = [] {
        auto T = std::make_unique<ovl::TTriangulation>(nullptr);
        T->SetUseProgress(false);
        std::mt19937_64 Random(57);
        std::uniform_real_distribution<double> Any(0, Extent);
        // The four corners make the triangulation span the whole box; with random points alone,
        // queries near the border could fall outside the hull.
        for (ovl::TModelPoint P :
             {ovl::TModelPoint{0, 0}, {Extent, 0}, {Extent, Extent}, {0, Extent}})
            T->AddSource(P, 0, 0, false);
        // Starts at 4 because the corners count towards PointCount: 4 + 99,996 sources.
        for (int i = 4; i < PointCount; ++i) {
            // Braces fix the order of the draws, X before Y, so the fixed seed gives the same
            // points on each run.
            ovl::TModelPoint P{Any(Random), Any(Random)};
            T->AddSource(P, Any(Random), 0, false);
        }
        T->Build(false);
        return T;
    }();
    return *Trn;
}

const std::vector<ovl::TModelPoint>& Queries()
{
    static const std::vector<ovl::TModelPoint> Points = [] {
        std::mt19937_64 Random(58);
        // Stays 0.001 inside the box, so that no query lies on its border.
        std::uniform_real_distribution<double> Any(0.001, Extent - 0.001);
        std::vector<ovl::TModelPoint> P(QueryCount);
        for (auto& Q : P)
            Q = {Any(Random), Any(Random)};
        return P;
    }();
    return Points;
}

void HeightAtPointOvl(benchmark::State& State)
{
    ovl::ComPtr<ovl::ITriangulation> Twin = ovl::GetCom(Model());
    const auto& Q = Queries();
    int Hits = 0;
    for (auto _ : State) {
        // Reset on every pass, so the check after the loop compares one pass with QueryCount,
        // however many iterations ran.
        Hits = 0;
        for (const ovl::TModelPoint& P : Q) {
            double Height = 0;
            Hits += Twin->HeightAtPoint(P.X, P.Y, Height, 0).Value();
            benchmark::DoNotOptimize(Height);
        }
    }
    if (Hits != QueryCount)
        State.SkipWithError("a query missed the surface");
    State.SetItemsProcessed(State.iterations() * QueryCount);
}
BENCHMARK(HeightAtPointOvl)->Name("HeightAtPoint/ovl")->Unit(benchmark::kMillisecond);

void HeightAtPointDirect(benchmark::State& State)
{
    ovl::TTriangulation& Trn = Model();
    const auto& Q = Queries();
    int Hits = 0;
    for (auto _ : State) {
        Hits = 0;
        for (const ovl::TModelPoint& P : Q) {
            double Height = 0;
            Hits += ovl::HeightAtPoint(Trn, P, Height, 0, nullptr, true);
            benchmark::DoNotOptimize(Height);
        }
    }
    if (Hits != QueryCount)
        State.SkipWithError("a query missed the surface");
    State.SetItemsProcessed(State.iterations() * QueryCount);
}
BENCHMARK(HeightAtPointDirect)->Name("HeightAtPoint/direct")->Unit(benchmark::kMillisecond);

void HeightAtPointByName(benchmark::State& State)
{
    ovl::ComPtr<ovl::ITriangulation> Twin = ovl::GetCom(Model());
    // The name is resolved once, outside the loop; the timing covers Invoke and the packing of its
    // arguments, not the lookup.
    const ovl::TDispID Id = Twin->GetIDOfName("HeightAtPoint").Value();
    const auto& Q = Queries();
    int Hits = 0;
    for (auto _ : State) {
        Hits = 0;
        for (const ovl::TModelPoint& P : Q) {
            // The arguments stand in the order of the interface method: X, Y, the height, and the
            // final 0. Slot 2 starts empty in the height's place, and the list is made anew for
            // each query.
            ovl::TDispArgs Args{ovl::Variant(P.X), ovl::Variant(P.Y), ovl::Variant(),
                                ovl::Variant(0.0)};
            // The hit comes back as the call's own result, a Variant read as a boolean that adds 1
            // or 0.
            Hits += Twin->Invoke(Id, ovl::DISPATCH_METHOD, Args).Value().AsBoolean();
            benchmark::DoNotOptimize(Args[2]);
        }
    }
    if (Hits != QueryCount)
        State.SkipWithError("a query missed the surface");
    State.SetItemsProcessed(State.iterations() * QueryCount);
}
BENCHMARK(HeightAtPointByName)->Name("HeightAtPointByName/ovl")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::trn_automation_bench
