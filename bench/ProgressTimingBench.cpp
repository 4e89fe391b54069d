// The calls that long operations and timed code make in their inner loops:
// a progress position that is not due for a refresh, and a measurer's
// start and stop by name, also on a locked context.

#include "base/CodeTiming.h"
#include "base/Progress.h"

#include <benchmark/benchmark.h>

namespace ovl::bench::progress_timing_bench {

namespace {

void BM_SetProgressPositionBetweenRefreshes(benchmark::State& state)
{
    ovl::TProgressService progress;
    int refreshes = 0;
    progress.OnProgressPosition = [&](int) { ++refreshes; };
    progress.BeginProgress(1 << 30, "bench", 1000);
    int position = 0;
    for (auto _ : state)
        progress.SetProgressPosition(++position);
    progress.EndProgress();
    benchmark::DoNotOptimize(refreshes);
}
BENCHMARK(BM_SetProgressPositionBetweenRefreshes)->Name("SetProgressPositionBetweenRefreshes/ovl");

// The same through the calls long operations make, which find the service.
void BM_ProgramSetProgressPositionBetweenRefreshes(benchmark::State& state)
{
    ovl::BeginProgress(1 << 30, "bench", 1000);
    int position = 0;
    for (auto _ : state)
        ovl::SetProgressPosition(++position);
    ovl::EndProgress();
}
BENCHMARK(BM_ProgramSetProgressPositionBetweenRefreshes)
    ->Name("ProgramSetProgressPositionBetweenRefreshes/ovl");

void BM_MeasurerStartStopByName(benchmark::State& state)
{
    ovl::TTimeMeasureContext context("bench", 0);
    for (int i = 0; i < 64; ++i)
        context.Add("TCustomContainer.MouseMove:" + std::to_string(i));
    const std::string name = "TCustomContainer.MouseMove:17";
    for (auto _ : state) {
        context.Start(name);
        context.Stop(name);
    }
}
BENCHMARK(BM_MeasurerStartStopByName)->Name("MeasurerStartStopByName/ovl");

void BM_MeasurerStartOnLockedContext(benchmark::State& state)
{
    ovl::TTimeMeasureContext context("bench", 0);
    context.Lock();
    const std::string name = "TCustomContainer.MouseMove";
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::StartMeasure(&context, name));
}
BENCHMARK(BM_MeasurerStartOnLockedContext)->Name("MeasurerStartOnLockedContext/ovl");

} // namespace

} // namespace ovl::bench::progress_timing_bench
