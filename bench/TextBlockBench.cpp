// Costs of texts measured on the reference font: a map measures every label
// (block size and per-character advances) on each redraw, and wraps long
// labels to a width.

#include "bench/BenchApplication.h"
#include "controls/TextBlocks.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace ovl::bench::text_block_bench {

namespace {

using namespace ovl;

// Fonts need an application object; one for the whole run.
void EnsureApplication()
{
    EnsureBenchApplication<QGuiApplication>();
}

std::string Label(int words)
{
    std::string text;
    for (int i = 0; i < words; ++i)
        text += i % 7 == 6 ? "участок\r\n" : "участок 12 ";
    return text;
}

void MeasureLabel(benchmark::State& state)
{
    EnsureApplication();
    const std::string text = Label(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureTextBlock(text, "Arial", 0, DEFAULT_CHARSET, 10));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MeasureLabel)->Name("MeasureLabel/ovl")->Arg(2)->Arg(20)->Arg(200);

void LineAdvances(benchmark::State& state)
{
    EnsureApplication();
    const std::string line(size_t(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLineAdvances(line, "Arial", 0, DEFAULT_CHARSET, 10));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LineAdvances)->Name("LineAdvances/ovl")->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void WrapLabel(benchmark::State& state)
{
    EnsureApplication();
    const std::string text = Label(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WrapTextToWidth(text, "Arial", 0, 120, 10, DEFAULT_CHARSET));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WrapLabel)->Name("WrapLabel/ovl")->Arg(10)->Arg(100)->Arg(400)->Complexity();

} // namespace

} // namespace ovl::bench::text_block_bench
