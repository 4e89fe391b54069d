// An integer pack next to std::multiset and the GNU order-statistics tree:
// insert, find and delete against both, index-of and at-index against the
// tree, at 10^4, 10^5 and 10^6 distinct random keys, ours and the peers timed
// in turn within each round; memory per live entry under churn for all three.
//
// Method: each round times one pass of every side by the processor time of
// the running thread (not the wall clock, so that other work on a loaded
// machine does not count), the side that goes first moving on from round to
// round; a case reports each side's median and the median of the per-round
// ratios. Run pinned to one core (scripts/bench-run pins it), in a process of
// its own, several processes for a median (scripts/bench repeats it). The
// churn's time is the wall clock's (see ChurnSizes); its memory is the live
// heap per entry.

#include "base/packs/NumberPacks.h"
#include "bench/PairedRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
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
// The pack's node pool takes its small blocks aligned to their size.
void* operator new(std::size_t n, std::align_val_t a)
{
    const auto alignment = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(alignment, (std::max<std::size_t>(n, 1) + alignment - 1) /
                                                alignment * alignment);
    if (!p)
        throw std::bad_alloc();
    CountHeap(p, 1);
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}
// The pack's node pool maps its blocks past 1 MB from the kernel, out of
// sight of these counts: the churn's 10,000 entries stay below.

namespace {

using ovl::bench::RunPairedRounds;
using ovl::bench::ThreadSeconds;
using ovl::bench::TPairedRound;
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
    static constexpr const char* Name = "ovl";
    ovl::TIntegerPack C{false, false};
    void Insert(std::int32_t k) { C.Add(k, true); }
    bool Find(std::int32_t k) const { return C.Exists(k); }
    void Erase(std::int32_t k) { C.Remove(k, false); }
    int IndexOf(std::int32_t k) const { return C.IndexOf(k); }
    std::int32_t At(int i) const { return C.ValueByIndex(i); }
    std::size_t Size() const { return std::size_t(C.Count()); }
};

struct TMultiset {
    static constexpr const char* Name = "multiset";
    std::multiset<std::int32_t> C;
    void Insert(std::int32_t k) { C.insert(k); }
    bool Find(std::int32_t k) const { return C.find(k) != C.end(); }
    void Erase(std::int32_t k) { C.erase(C.find(k)); }
    std::size_t Size() const { return C.size(); }
};

struct TPbds {
    static constexpr const char* Name = "pbds";
    TOrderTree C;
    void Insert(std::int32_t k) { C.insert(k); }
    bool Find(std::int32_t k) const { return C.find(k) != C.end(); }
    void Erase(std::int32_t k) { C.erase(k); }
    int IndexOf(std::int32_t k) const { return int(C.order_of_key(k)); }
    std::int32_t At(int i) const { return *C.find_by_order(std::size_t(i)); }
    std::size_t Size() const { return C.size(); }
};

// ---- one timed pass of each case
// Every pass is a function of its own, kept out of line, so that each side's
// loop is compiled by itself and alike whatever surrounds it. GCC's copying of
// loop headers turns the std trees' searches in such a loop into branches,
// which on random keys are twice as slow as the conditional moves it picks
// without it: under GCC the passes go without it, so that the peers search at
// their best (ours spells its moves out and is the same either way).
#if defined(__clang__)
#define PACK_PASS [[gnu::noinline]]
#else
#define PACK_PASS [[gnu::noinline, gnu::optimize("no-tree-ch")]]
#endif

template <class C> PACK_PASS std::unique_ptr<C> FillPass(const std::vector<std::int32_t>& keys)
{
    auto c = std::make_unique<C>();
    for (std::int32_t k : keys)
        c->Insert(k);
    return c;
}

template <class C> PACK_PASS long FindPass(const C& c, const TKeys& keys)
{
    long sum = 0;
    for (std::int32_t k : keys.Lookup)
        sum += long(c.Find(k));
    return sum;
}

template <class C> PACK_PASS long IndexOfPass(const C& c, const TKeys& keys)
{
    long sum = 0;
    for (std::int32_t k : keys.Lookup)
        sum += long(c.IndexOf(k));
    return sum;
}

template <class C> PACK_PASS long AtIndexPass(const C& c, const TKeys& keys)
{
    long sum = 0;
    for (int p : keys.Positions)
        sum += long(c.At(p));
    return sum;
}

// Empties the container and lets it go (the destruction of the emptied
// container counts: the pack gives its blocks back then).
template <class C> PACK_PASS void ErasePass(std::unique_ptr<C> c, const TKeys& keys)
{
    for (std::int32_t k : keys.Lookup)
        c->Erase(k);
    if (c->Size() != 0)
        throw std::logic_error("the container kept entries");
}

#undef PACK_PASS

// ---- ours and the peers in turn

template <class F> double Seconds(F&& work)
{
    const double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

// A paired case (bench/PairedRounds.h) of ours and Peers: a memory layout that
// slows a whole process then weighs on both sides of a ratio too.
template <class... Peers, class MakeRound> void Paired(benchmark::State& state, MakeRound make)
{
    const char* names[] = {TOvl::Name, Peers::Name...};
    std::vector<TPairedRound> rounds;
    try {
        rounds = {make.template operator()<TOvl>(), make.template operator()<Peers>()...};
    } catch (const std::logic_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    RunPairedRounds(state, std::vector<std::string>(std::begin(names), std::end(names)), rounds,
                    state.range(0));
}

template <class C> void CheckSize(const C& c, std::size_t size)
{
    if (c.Size() != size)
        throw std::logic_error("the container lost entries");
}

// Builds a container from the keys in random order. Each side's previous
// container goes just before it builds again, as in a run of its own, so that
// none starts on the nodes another side has just freed.
template <class... Peers> void Insert(benchmark::State& state)
{
    const TKeys& keys = Keys(int(state.range(0)));
    Paired<Peers...>(state, [&]<class C>() -> TPairedRound {
        return [&keys, last = std::shared_ptr<C>()]() mutable {
            last.reset();
            std::unique_ptr<C> built;
            const double seconds = Seconds([&] { built = FillPass<C>(keys.Insert); });
            last = std::move(built);
            CheckSize(*last, keys.Insert.size());
            return seconds;
        };
    });
}

// One query per key (or position) against a full container.
template <class... Peers, class Pass> void Queries(benchmark::State& state, Pass pass)
{
    const TKeys& keys = Keys(int(state.range(0)));
    Paired<Peers...>(state, [&]<class C>() -> TPairedRound {
        std::shared_ptr<C> c = FillPass<C>(keys.Insert);
        CheckSize(*c, keys.Insert.size());
        return [&keys, c, pass] {
            long sum = 0;
            const double seconds = Seconds([&] { sum = pass(*c, keys); });
            benchmark::DoNotOptimize(sum);
            return seconds;
        };
    });
}

template <class... Peers> void Find(benchmark::State& state)
{
    Queries<Peers...>(state, [](const auto& c, const TKeys& k) { return FindPass(c, k); });
}

template <class... Peers> void IndexOf(benchmark::State& state)
{
    Queries<Peers...>(state, [](const auto& c, const TKeys& k) { return IndexOfPass(c, k); });
}

template <class... Peers> void AtIndex(benchmark::State& state)
{
    Queries<Peers...>(state, [](const auto& c, const TKeys& k) { return AtIndexPass(c, k); });
}

// Removes every key, in another random order, from a full container built
// before the clock starts.
template <class... Peers> void Delete(benchmark::State& state)
{
    const TKeys& keys = Keys(int(state.range(0)));
    Paired<Peers...>(state, [&]<class C>() -> TPairedRound {
        return [&keys] {
            std::unique_ptr<C> c = FillPass<C>(keys.Insert);
            CheckSize(*c, keys.Insert.size());
            return Seconds([&] { ErasePass(std::move(c), keys); });
        };
    });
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

// Each case against its peers (index-of and at-index against the only one that
// has them) at every size, in rounds of about a second of work at the two
// smaller sizes; at 10^6 one round takes seconds.
const bool Registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> Cases[] = {
        {"PackInsert/paired", Insert<TMultiset, TPbds>},
        {"PackFind/paired", Find<TMultiset, TPbds>},
        {"PackDelete/paired", Delete<TMultiset, TPbds>},
        {"PackIndexOf/paired", IndexOf<TPbds>},
        {"PackAtIndex/paired", AtIndex<TPbds>},
    };
    const std::pair<int, int> Rounds[] = {{10'000, 200}, {100'000, 20}, {1'000'000, 3}};
    for (const auto& [name, function] : Cases)
        for (const auto& [size, rounds] : Rounds)
            benchmark::RegisterBenchmark(name, function)
                ->Arg(size)
                ->Iterations(rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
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
