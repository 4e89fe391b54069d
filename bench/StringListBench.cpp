// Sorted string lists: filling by Add, looking up by Find, and the comma text
// both ways, for lists of the sizes names tables and caches reach.

#include "platform/rtl/StringList.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace ovl::bench::string_list_bench {

namespace {

std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    names.reserve(count);
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        names.push_back((i % 2 ? "Слой " : "Layer_") + std::to_string(seed % 1000003));
    }
    return names;
}

void BM_SortedAdd(benchmark::State& state)
{
    const auto names = Names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ovl::TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(ovl::dupAccept);
        for (const auto& n : names)
            list.Add(n);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedAdd)->Name("SortedAdd/ovl")->Arg(100)->Arg(1000)->Arg(10000);

void BM_SortedFind(benchmark::State& state)
{
    const auto names = Names(static_cast<int>(state.range(0)));
    ovl::TStringList list;
    list.SetSorted(true);
    for (const auto& n : names)
        list.Add(n);
    for (auto _ : state) {
        int found = 0;
        for (const auto& n : names) {
            int index = 0;
            found += list.Find(n, index);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedFind)->Name("SortedFind/ovl")->Arg(1000)->Arg(10000);

void BM_CommaTextRoundTrip(benchmark::State& state)
{
    ovl::TStringList source;
    for (const auto& n : Names(static_cast<int>(state.range(0))))
        source.Add(n);
    for (auto _ : state) {
        ovl::TStringList copy;
        copy.SetCommaText(source.CommaText());
        benchmark::DoNotOptimize(copy.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommaTextRoundTrip)->Name("CommaTextRoundTrip/ovl")->Arg(1000);

} // namespace

} // namespace ovl::bench::string_list_bench
