// Adding 10^6 source points to a triangulation in each storage format, as a
// reader of surveyed points does: the set's Add, then the position and height
// in one step each, with the undo manager locked as loaders have it. Reports
// the time per source and the heap bytes each source keeps (set entry,
// figure and its fields).

#include "figures/UndoManager.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <malloc.h>
#include <memory>
#include <random>

namespace ovl::bench::trn_sources_bench {

namespace {

using namespace ovl;

constexpr int SourceCount = 1000000;

std::int64_t HeapBytes()
{
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

void AddSources(benchmark::State& State)
{
    const auto Format = static_cast<TTriangulationFormat>(State.range(0));
    double BytesPerSource = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Trn = std::make_unique<TTriangulation>(nullptr);
        Trn->SetOwnUndoManager(true);
        Trn->SetDataFormat(Format);
        TTrnSourceSet& Sources = Trn->GetSources();
        Sources.ReserveCapacity(SourceCount);
        std::mt19937 Random(5);
        std::uniform_int_distribution<std::int32_t> Any(-1000000, 1000000);
        Trn->UndoManager()->Lock();
        const std::int64_t Before = HeapBytes();
        State.ResumeTiming();

        for (int i = 0; i < SourceCount; ++i) {
            auto* Source = static_cast<TTrnSource*>(Sources.Add());
            Source->SetPosition3D({double(Any(Random)), double(Any(Random)), double(i % 100)});
        }

        State.PauseTiming();
        BytesPerSource = double(HeapBytes() - Before) / SourceCount;
        benchmark::DoNotOptimize(Sources.Count());
        Trn->UndoManager()->Unlock();
        Trn.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * SourceCount);
    State.counters["bytes_per_source"] = BytesPerSource;
    State.counters["time_per_source"] =
        benchmark::Counter(double(SourceCount) * State.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(AddSources)
    ->Name("AddSources/ovl")
    ->ArgName("format")
    ->Arg(tfInteger)
    ->Arg(tfSingle)
    ->Arg(tfDouble)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

} // namespace ovl::bench::trn_sources_bench
