// The combo selector: filling its items one by one (every change renews the
// nodes) and all at once, and opening its popup.

#include "bench/BenchApplication.h"
#include "controls/trees/TreeSelectors.h"
#include "platform/rtl/StringList.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace ovl::bench::tree_selector_bench {

namespace {

// Measures how a combo selector's cost grows with its item count; the two filling cases also fit a
// complexity curve to their timings. Each case calls this first, because Qt cannot construct a
// widget before a QApplication exists.
void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

void BM_ComboItemsAddedOneByOne(benchmark::State& state)
{
    EnsureApplication();
    const int n = int(state.range(0));
    for (auto _ : state) {
        // A new selector per iteration keeps each fill starting from empty; its construction and
        // destruction are timed too.
        ovl::TComboSelector combo;
        for (int i = 0; i < n; ++i)
            combo.Items().Add("item " + std::to_string(i));
        benchmark::DoNotOptimize(combo.ItemIndex()); // the nodes are made here
        benchmark::DoNotOptimize(combo.TreeView()->Items().Count());
    }
    state.SetComplexityN(n);
}
// Runs 16, 64, 256, 1024 and 4096 items, and Complexity fits the curve over the counts given to
// SetComplexityN.
BENCHMARK(BM_ComboItemsAddedOneByOne)
    ->Name("ComboItemsAddedOneByOne/ovl")
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity();

void BM_ComboSetItems(benchmark::State& state)
{
    EnsureApplication();
    const int n = int(state.range(0));
    ovl::TStringList items;
    // The list is filled before the loop, so making the strings is not timed.
    for (int i = 0; i < n; ++i)
        items.Add("item " + std::to_string(i));
    for (auto _ : state) {
        ovl::TComboSelector combo;
        combo.SetItems(items);
        benchmark::DoNotOptimize(combo.TreeView()->Items().Count());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ComboSetItems)
    ->Name("ComboSetItems/ovl")
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity();

void BM_ComboDropDown(benchmark::State& state)
{
    EnsureApplication();
    QWidget form;
    // The form owns the combo as its Qt parent and deletes it on leaving the function.
    auto* combo = new ovl::TComboSelector(&form);
    for (int i = 0; i < int(state.range(0)); ++i)
        combo->Items().Add("item " + std::to_string(i));
    form.show();
    for (auto _ : state) {
        // Opening and closing are timed as a pair, so that each pass starts with the popup closed.
        combo->DropDown();
        combo->CloseUp(false);
    }
}
BENCHMARK(BM_ComboDropDown)->Name("ComboDropDown/ovl")->Arg(12)->Arg(1000);

} // namespace

} // namespace ovl::bench::tree_selector_bench
