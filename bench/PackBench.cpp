// An integer pack next to std::multiset and the GNU order-statistics tree:
// insert, find and delete against both, index-of and at-index against the
// tree, at 10^4, 10^5 and 10^6 distinct random keys; memory per live entry
// under churn for all three.

#include "base/NumberPacks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// Live heap bytes of this process, for the memory per entry. Counted only
// while a churn runs, so that the timed cases do not pay an atomic add on
// every allocation (the peers allocate once per entry, the pack per block).
namespace {
std::atomic<std::int64_t> LiveBytes{0};
std::atomic<bool> CountingHeap{false};

void CountHeap(void* p, std::int64_t sign)
{
    if (p && CountingHeap.load(std::memory_order_relaxed))
        LiveBytes += sign * std::int64_t(malloc_usable_size(p));
}
} // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    CountHeap(p, 1);
    return p;
}
void operator delete(void* p) noexcept
{
    CountHeap(p, -1);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
// The pack's node pool maps its blocks past 1 MB from the kernel, out of
// sight of these counts: the churn's 10,000 entries stay below.

namespace {

using TOrderTree =
    __gnu_pbds::tree<std::int32_t, __gnu_pbds::null_type, std::less<std::int32_t>,
                     __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;

// Distinct keys in random order, and the same keys in another random order to
// look them up.
struct TKeys {
    std::vector<std::int32_t> Insert, Lookup;
    std::vector<int> Positions;
};

const TKeys& Keys(int n)
{
    static std::map<int, TKeys> Cache;
    auto [it, fresh] = Cache.try_emplace(n);
    if (fresh) {
        std::mt19937 random(20261212 + unsigned(n));
        std::vector<std::int32_t> values(static_cast<std::size_t>(n));
        // Spread over the whole range, no two equal.
        for (int i = 0; i < n; ++i)
            values[std::size_t(i)] = std::int32_t(std::uint32_t(i) * 2654435761u);
        std::shuffle(values.begin(), values.end(), random);
        it->second.Insert = values;
        std::shuffle(values.begin(), values.end(), random);
        it->second.Lookup = values;
        it->second.Positions.resize(std::size_t(n));
        std::uniform_int_distribution<int> position(0, n - 1);
        for (int& p : it->second.Positions)
            p = position(random);
    }
    return it->second;
}

// ---- the three containers behind one face

struct TOvl {
    ovl::TIntegerPack C{false, false};
    void Insert(std::int32_t k) { C.Add(k, true); }
    bool Find(std::int32_t k) const { return C.Exists(k); }
    void Erase(std::int32_t k) { C.Remove(k, false); }
    int IndexOf(std::int32_t k) const { return C.IndexOf(k); }
    std::int32_t At(int i) const { return C.ValueByIndex(i); }
    std::size_t Size() const { return std::size_t(C.Count()); }
};

struct TMultiset {
    std::multiset<std::int32_t> C;
    void Insert(std::int32_t k) { C.insert(k); }
    bool Find(std::int32_t k) const { return C.find(k) != C.end(); }
    void Erase(std::int32_t k) { C.erase(C.find(k)); }
    std::size_t Size() const { return C.size(); }
};

struct TPbds {
    TOrderTree C;
    void Insert(std::int32_t k) { C.insert(k); }
    bool Find(std::int32_t k) const { return C.find(k) != C.end(); }
    void Erase(std::int32_t k) { C.erase(k); }
    int IndexOf(std::int32_t k) const { return int(C.order_of_key(k)); }
    std::int32_t At(int i) const { return *C.find_by_order(std::size_t(i)); }
    std::size_t Size() const { return C.size(); }
};

template <class C> void Fill(C& c, const std::vector<std::int32_t>& keys)
{
    for (std::int32_t k : keys)
        c.Insert(k);
}

template <class C> void Insert(benchmark::State& state)
{
    const TKeys& keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        auto c = std::make_unique<C>();
        Fill(*c, keys.Insert);
        benchmark::DoNotOptimize(c.get());
        state.PauseTiming(); // the check and the container go outside the measure
        if (c->Size() != keys.Insert.size())
            state.SkipWithError("the container lost entries");
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One query per key (or position) against a full container.
template <class C, class Ask> void Queries(benchmark::State& state, Ask ask)
{
    const TKeys& keys = Keys(int(state.range(0)));
    C c;
    Fill(c, keys.Insert);
    if (c.Size() != keys.Insert.size())
        state.SkipWithError("the container lost entries");
    for (auto _ : state) {
        long sum = 0;
        for (std::size_t i = 0; i < keys.Lookup.size(); ++i)
            sum += ask(c, keys, i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class C> void Find(benchmark::State& state)
{
    Queries<C>(state,
               [](const C& c, const TKeys& k, std::size_t i) { return long(c.Find(k.Lookup[i])); });
}

template <class C> void IndexOf(benchmark::State& state)
{
    Queries<C>(state, [](const C& c, const TKeys& k, std::size_t i) {
        return long(c.IndexOf(k.Lookup[i]));
    });
}

template <class C> void AtIndex(benchmark::State& state)
{
    Queries<C>(state, [](const C& c, const TKeys& k, std::size_t i) {
        return long(c.At(k.Positions[i]));
    });
}

template <class C> void Delete(benchmark::State& state)
{
    const TKeys& keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        C c;
        Fill(c, keys.Insert);
        state.ResumeTiming();
        for (std::int32_t k : keys.Lookup)
            c.Erase(k);
        benchmark::DoNotOptimize(&c);
        if (c.Size() != 0)
            state.SkipWithError("the container kept entries");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Alternating inserts and deletes around 10^4 live keys; then half of them go.
// Memory is what the process holds per live entry after each phase. Each run
// is a thread of its own, so that no memory a container kept from an earlier
// run (in the allocator or a heap's pool of blocks) hides what this one takes.
template <class C>
void ChurnOnce(int live, const TKeys& keys, double& churnBytes, double& halfBytes)
{
    const std::int64_t before = LiveBytes;
    auto c = std::make_unique<C>();
    for (int i = 0; i < live; ++i)
        c->Insert(keys.Insert[std::size_t(i)]);
    // Each round takes a live key out and puts a fresh one in.
    for (int round = 0; round < 100; ++round)
        for (int i = 0; i < live; ++i) {
            const std::size_t out = std::size_t((round * live + i) % (2 * live));
            const std::size_t in = std::size_t((round * live + i + live) % (2 * live));
            c->Erase(keys.Insert[out]);
            c->Insert(keys.Insert[in]);
        }
    churnBytes = double(LiveBytes - before) / live;
    const std::size_t start = std::size_t((100 * live) % (2 * live));
    for (int i = 0; i < live / 2; ++i)
        c->Erase(keys.Insert[(start + std::size_t(i)) % std::size_t(2 * live)]);
    halfBytes = double(LiveBytes - before) / (live - live / 2);
    benchmark::DoNotOptimize(c.get());
}

template <class C> void Churn(benchmark::State& state)
{
    const int live = int(state.range(0));
    const TKeys& keys = Keys(live * 2);
    double churnBytes = 0, halfBytes = 0;
    for (auto _ : state) {
        CountingHeap = true;
        std::thread([&] { ChurnOnce<C>(live, keys, churnBytes, halfBytes); }).join();
        CountingHeap = false;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(live) * 200);
    state.counters["bytes_per_item"] = churnBytes;
    state.counters["bytes_per_item_after_half"] = halfBytes;
}

// The smaller sizes run in a blink and vary from run to run as much as ours
// differs from a peer: the medians of several shorter runs stand in the
// report.
void SmallSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Repetitions(5)->MinTime(0.2)->Unit(benchmark::kMillisecond);
}

void LargeSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

// Each case at every size.
const bool Registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> Cases[] = {
        {"PackInsert/ovl", Insert<TOvl>},       {"PackInsert/multiset", Insert<TMultiset>},
        {"PackInsert/pbds", Insert<TPbds>},     {"PackFind/ovl", Find<TOvl>},
        {"PackFind/multiset", Find<TMultiset>}, {"PackFind/pbds", Find<TPbds>},
        {"PackDelete/ovl", Delete<TOvl>},       {"PackDelete/multiset", Delete<TMultiset>},
        {"PackDelete/pbds", Delete<TPbds>},     {"PackIndexOf/ovl", IndexOf<TOvl>},
        {"PackIndexOf/pbds", IndexOf<TPbds>},   {"PackAtIndex/ovl", AtIndex<TOvl>},
        {"PackAtIndex/pbds", AtIndex<TPbds>},
    };
    for (const auto& [name, function] : Cases) {
        benchmark::RegisterBenchmark(name, function)->Apply(SmallSizes);
        benchmark::RegisterBenchmark(name, function)->Apply(LargeSizes);
    }
    return true;
}();

// The churn runs on a thread of its own while this one waits: its time is
// the wall clock's (by the processor time of this thread, a run took no
// time, and the library ran a hundred of them to fill its minimum).
void ChurnSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(Churn<TOvl>)->Name("PackChurn/ovl")->Apply(ChurnSizes);
BENCHMARK(Churn<TMultiset>)->Name("PackChurn/multiset")->Apply(ChurnSizes);
BENCHMARK(Churn<TPbds>)->Name("PackChurn/pbds")->Apply(ChurnSizes);

} // namespace
