// Costs of the formatted-text mark-up: measuring places every character on its
// own (one text extent each), as status bars and labels do on each change; the
// plain conversion runs for every hint.

#include "base/gui/FormattedText.h"
#include "bench/BenchApplication.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace ovl::bench::formatted_text_bench {

namespace {

using namespace ovl;

// Fonts need an application object; one for the whole run.
void EnsureApplication()
{
    EnsureBenchApplication<QGuiApplication>();
}

std::string StatusText(int repeats)
{
    std::string text;
    for (int i = 0; i < repeats; ++i)
        text += "Используйте клавишу $i1Shift$iw, площадь 12,5 м$2 ";
    return text;
}

void MeasureStatusText(benchmark::State& state)
{
    EnsureApplication();
    TRecordingDC dc;
    TCanvas canvas(&dc);
    const std::string text = StatusText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureFormattedText(canvas, text, false, nullptr));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(MeasureStatusText)->Name("MeasureStatusText/ovl")->Arg(1)->Arg(10);

void PlainText(benchmark::State& state)
{
    const std::string text = StatusText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormattedTextToPlain(text, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(PlainText)->Name("PlainText/ovl")->Arg(1)->Arg(100);

} // namespace

} // namespace ovl::bench::formatted_text_bench
