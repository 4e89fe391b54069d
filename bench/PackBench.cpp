// A pack of integers next to std::multiset: insert, find and delete a
// million random values. The ratio benchmark reports pack time over
// multiset time per phase (no pass or fail).

#include "base/NumberPacks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int Count = 1'000'000;

const std::vector<std::int32_t>& Keys()
{
    static const std::vector<std::int32_t> Values = [] {
        std::mt19937 Random(20261212);
        std::vector<std::int32_t> V(Count);
        for (auto& X : V)
            X = static_cast<std::int32_t>(Random());
        return V;
    }();
    return Values;
}

struct TPhaseTimes {
    double Insert = 0;
    double Find = 0;
    double Delete = 0;
};

template <class F> double Seconds(F&& Work)
{
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

TPhaseTimes RunPack()
{
    TPhaseTimes T;
    ovl::TIntegerPack Pack(false, false);
    T.Insert = Seconds([&] {
        for (std::int32_t K : Keys())
            Pack.Add(K, true);
    });
    T.Find = Seconds([&] {
        int Found = 0;
        for (std::int32_t K : Keys())
            Found += Pack.Exists(K);
        benchmark::DoNotOptimize(Found);
    });
    T.Delete = Seconds([&] {
        for (std::int32_t K : Keys())
            Pack.Remove(K, false);
    });
    return T;
}

TPhaseTimes RunMultiset()
{
    TPhaseTimes T;
    std::multiset<std::int32_t> Set;
    T.Insert = Seconds([&] {
        for (std::int32_t K : Keys())
            Set.insert(K);
    });
    T.Find = Seconds([&] {
        int Found = 0;
        for (std::int32_t K : Keys())
            Found += Set.find(K) != Set.end();
        benchmark::DoNotOptimize(Found);
    });
    T.Delete = Seconds([&] {
        for (std::int32_t K : Keys())
            Set.erase(Set.find(K));
    });
    return T;
}

template <TPhaseTimes (*Run)()> void BM_InsertFindDelete(benchmark::State& State)
{
    Keys();
    for (auto _ : State) {
        const TPhaseTimes T = Run();
        State.counters["insert_ns"] = T.Insert * 1e9 / Count;
        State.counters["find_ns"] = T.Find * 1e9 / Count;
        State.counters["delete_ns"] = T.Delete * 1e9 / Count;
    }
    State.SetItemsProcessed(State.iterations() * Count * 3);
}

// Both containers in one run, so the ratio compares like with like.
void BM_PackOverMultisetRatio(benchmark::State& State)
{
    Keys();
    TPhaseTimes Pack;
    TPhaseTimes Set;
    for (auto _ : State) {
        Pack = RunPack();
        Set = RunMultiset();
    }
    State.counters["insert_ratio"] = Pack.Insert / Set.Insert;
    State.counters["find_ratio"] = Pack.Find / Set.Find;
    State.counters["delete_ratio"] = Pack.Delete / Set.Delete;
    State.counters["total_ratio"] =
        (Pack.Insert + Pack.Find + Pack.Delete) / (Set.Insert + Set.Find + Set.Delete);
}

} // namespace

BENCHMARK(BM_InsertFindDelete<RunPack>)
    ->Name("Pack/InsertFindDelete")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_InsertFindDelete<RunMultiset>)
    ->Name("Multiset/InsertFindDelete")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PackOverMultisetRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
