// The rectangle tree next to Boost.Geometry's R-tree (quadratic split, 16
// entries a node): building by one insertion after another from 10^5 and 10^6
// random rectangles (RTreeInsert), building from all of them at once
// (RTreeBulkLoad: our InsertBatch beside Boost's packing constructor from a
// range, each the way its users build a tree from a batch), and 10^5 window
// queries and 10^5 point queries on the trees built by insertion and again
// on the trees built at once (the rows ending in Packed); memory per value
// for both.
//
// Our tree's values are rectangles that never move while stored, and the
// tree is told so (srkFixed), as the figure index and the net tell their
// own: a search rules out a leaf's values by the boxes the leaf keeps, as
// Boost's tree does by the boxes it stores. The window query of a tree not
// told so (RTreeWindowQueryMoving) is retired: no caller keeps values whose
// rectangles move in place, they are removed and inserted again.
//
// Method: every case times its work by the processor time of the running
// thread (not the wall clock, so that other work on a loaded machine does not
// count) and reports it as the iteration's time. Both trees are built once
// per size in the same process and queried with the same windows and points
// in the same order; the queries of the two must find the same number of
// values, or both cases fail. Run pinned to one core (scripts/bench-run pins
// it); the insertion's time leaves out freeing the tree. Memory per value
// is what operator new handed out for the tree, with the blocks ours takes
// for its nodes and its sets of values.

#include "bench/PairedRounds.h"
#include "figures/RectTree.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/geometry.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <vector>

// Live heap bytes of this process, for the memory per value.
namespace {
std::atomic<std::int64_t> LiveBytes{0};
}

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    LiveBytes += std::int64_t(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept
{
    if (p)
        LiveBytes -= std::int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using ovl::bench::ThreadSeconds;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TBoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBoostBox = bg::model::box<TBoostPoint>;
using TBoostValue = std::pair<TBoostBox, std::uint32_t>;
using TBoostTree = bgi::rtree<TBoostValue, bgi::quadratic<16>>;

constexpr int QueryCount = 100'000;
constexpr double World = 1'000'000;

// The values are rectangles, each its own rectangle.
struct TSelfRect {
    ovl::TModelRect operator()(const ovl::TModelRect& Rect) const { return Rect; }
};
using TBenchTree = ovl::TRectTree<const ovl::TModelRect, TSelfRect>;

struct TData {
    std::vector<ovl::TModelRect> Rects;
    std::vector<ovl::TModelRect> Windows;
    std::vector<ovl::TModelRect> Points;
};

enum TQuery { qWindow, qPoint };

// Count rectangles up to 100 units a side over a square of 10^6, in random
// order; windows up to 3000 a side (a few values each at 10^6) and points
// (a value in a few hundred).
const TData& Data(int Count)
{
    static std::map<int, TData> Made;
    auto [It, Fresh] = Made.try_emplace(Count);
    if (Fresh) {
        TData& D = It->second;
        std::mt19937_64 Random(20261212);
        std::uniform_real_distribution<double> At(0, World), Size(0, 100), Window(500, 3000);
        D.Rects.reserve(std::size_t(Count));
        for (int i = 0; i < Count; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Rects.push_back(ovl::ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
        }
        D.Windows.reserve(QueryCount);
        for (int i = 0; i < QueryCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Windows.push_back(ovl::ModelRect(X, Y, X + Window(Random), Y + Window(Random)));
        }
        D.Points.reserve(QueryCount);
        for (int i = 0; i < QueryCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Points.push_back(ovl::ModelRect(X, Y, X, Y));
        }
    }
    return It->second;
}

const std::vector<ovl::TModelRect>& Queries(int Count, TQuery Query)
{
    return Query == qWindow ? Data(Count).Windows : Data(Count).Points;
}

TBoostBox BoostBox(const ovl::TModelRect& R)
{
    return TBoostBox(TBoostPoint(R.Xmin, R.Ymin), TBoostPoint(R.Xmax, R.Ymax));
}

std::unique_ptr<TBenchTree> PackOvl(int Count)
{
    auto Tree = std::make_unique<TBenchTree>(TSelfRect(), ovl::srkFixed);
    std::vector<const ovl::TModelRect*> Batch;
    Batch.reserve(std::size_t(Count));
    for (const ovl::TModelRect& R : Data(Count).Rects)
        Batch.push_back(&R);
    Tree->InsertBatch(Batch);
    return Tree;
}

// The packing constructor, from the values as a range.
std::unique_ptr<TBoostTree> PackBoost(int Count)
{
    const auto& Rects = Data(Count).Rects;
    std::vector<TBoostValue> Values;
    Values.reserve(Rects.size());
    for (std::uint32_t i = 0; i < Rects.size(); ++i)
        Values.push_back({BoostBox(Rects[i]), i});
    return std::make_unique<TBoostTree>(Values);
}

std::unique_ptr<TBenchTree> BuildOvl(int Count, bool Fixed)
{
    auto Tree = std::make_unique<TBenchTree>(TSelfRect(), Fixed ? ovl::srkFixed : ovl::srkMoving);
    for (const ovl::TModelRect& R : Data(Count).Rects)
        Tree->Insert(&R, ovl::tomAllowOverlay);
    Tree->GetBoundsRect(); // carries out the queue
    return Tree;
}

std::unique_ptr<TBoostTree> BuildBoost(int Count)
{
    auto Tree = std::make_unique<TBoostTree>();
    const auto& Rects = Data(Count).Rects;
    for (std::uint32_t i = 0; i < Rects.size(); ++i)
        Tree->insert({BoostBox(Rects[i]), i});
    return Tree;
}

std::int64_t OvlFound(TBenchTree& Tree, const std::vector<ovl::TModelRect>& Regions)
{
    std::int64_t Found = 0;
    for (const ovl::TModelRect& W : Regions)
        Tree.RegionSearchCustom(
            W, [&Found](const ovl::TModelRect*) { ++Found; }, ovl::rrmTouch);
    return Found;
}

// Through the documented query() into an output iterator, as its users call
// it (the type-erased query iterators cost a virtual call per step), each
// value handed to a function as ours hands it to its callback.
std::int64_t BoostFound(const TBoostTree& Tree, const std::vector<ovl::TModelRect>& Regions)
{
    std::int64_t Found = 0;
    auto Count = boost::make_function_output_iterator([&Found](const TBoostValue&) { ++Found; });
    for (const ovl::TModelRect& W : Regions)
        Tree.query(bgi::intersects(BoostBox(W)), Count);
    return Found;
}

// Heap bytes a tree holds besides those operator new counted.
std::int64_t OwnBytes(const TBenchTree& Tree)
{
    return Tree.AllocatedMemory();
}

std::int64_t OwnBytes(const TBoostTree&)
{
    return 0;
}

template <class TTree> void Build(benchmark::State& state, std::unique_ptr<TTree> (*Make)(int))
{
    const int Count = int(state.range(0));
    Data(Count);
    double BytesPerValue = 0;
    for (auto _ : state) {
        const std::int64_t Before = LiveBytes;
        const double Start = ThreadSeconds();
        auto Tree = Make(Count);
        state.SetIterationTime(ThreadSeconds() - Start);
        BytesPerValue = double(LiveBytes - Before + OwnBytes(*Tree)) / Count;
        Tree.reset(); // freeing goes outside the measure
    }
    state.SetItemsProcessed(state.iterations() * Count);
    state.counters["bytes_per_item"] = BytesPerValue;
}

std::unique_ptr<TBenchTree> BuildFixedOvl(int Count)
{
    return BuildOvl(Count, true);
}

void BuildOvlBench(benchmark::State& state)
{
    Build(state, &BuildFixedOvl);
}

void BuildBoostBench(benchmark::State& state)
{
    Build(state, &BuildBoost);
}

void PackOvlBench(benchmark::State& state)
{
    Build(state, &PackOvl);
}

void PackBoostBench(benchmark::State& state)
{
    Build(state, &PackBoost);
}

// The trees of one size, built once and queried by the cases of that size;
// the totals found must agree for windows and for points.
struct TBuilt {
    explicit TBuilt(int Count)
        : Ovl(BuildOvl(Count, true)), Boost(BuildBoost(Count)), PackedOvl(PackOvl(Count)),
          PackedBoost(PackBoost(Count)),
          Agree(OvlFound(*Ovl, Queries(Count, qWindow)) ==
                    BoostFound(*Boost, Queries(Count, qWindow)) &&
                OvlFound(*Ovl, Queries(Count, qPoint)) ==
                    BoostFound(*Boost, Queries(Count, qPoint)) &&
                OvlFound(*PackedOvl, Queries(Count, qWindow)) ==
                    BoostFound(*PackedBoost, Queries(Count, qWindow)) &&
                OvlFound(*PackedOvl, Queries(Count, qPoint)) ==
                    BoostFound(*Boost, Queries(Count, qPoint)) &&
                BoostFound(*PackedBoost, Queries(Count, qWindow)) ==
                    BoostFound(*Boost, Queries(Count, qWindow)))
    {
    }
    std::unique_ptr<TBenchTree> Ovl;
    std::unique_ptr<TBoostTree> Boost;
    /// The same values, each tree built from them at once.
    std::unique_ptr<TBenchTree> PackedOvl;
    std::unique_ptr<TBoostTree> PackedBoost;
    bool Agree;
};

TBuilt& Built(int Count)
{
    static std::map<int, std::unique_ptr<TBuilt>> Trees;
    std::unique_ptr<TBuilt>& Made = Trees[Count];
    if (!Made)
        Made = std::make_unique<TBuilt>(Count);
    return *Made;
}

template <TQuery Query, class TFind> void QueryCase(benchmark::State& state, TFind Find)
{
    const int Count = int(state.range(0));
    TBuilt& B = Built(Count);
    if (!B.Agree) {
        state.SkipWithError("the trees found different values");
        return;
    }
    const std::vector<ovl::TModelRect>& Regions = Queries(Count, Query);
    std::int64_t Found = 0;
    for (auto _ : state) {
        const double Start = ThreadSeconds();
        Found = Find(B, Regions);
        state.SetIterationTime(ThreadSeconds() - Start);
        benchmark::DoNotOptimize(Found);
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["found_per_query"] = double(Found) / QueryCount;
}

std::int64_t FindOvl(TBuilt& B, const std::vector<ovl::TModelRect>& Regions)
{
    return OvlFound(*B.Ovl, Regions);
}

std::int64_t FindBoost(TBuilt& B, const std::vector<ovl::TModelRect>& Regions)
{
    return BoostFound(*B.Boost, Regions);
}

std::int64_t FindPackedOvl(TBuilt& B, const std::vector<ovl::TModelRect>& Regions)
{
    return OvlFound(*B.PackedOvl, Regions);
}

std::int64_t FindPackedBoost(TBuilt& B, const std::vector<ovl::TModelRect>& Regions)
{
    return BoostFound(*B.PackedBoost, Regions);
}

template <TQuery Query> void QueryOvl(benchmark::State& state)
{
    QueryCase<Query>(state, FindOvl);
}

template <TQuery Query> void QueryBoost(benchmark::State& state)
{
    QueryCase<Query>(state, FindBoost);
}

template <TQuery Query> void QueryPackedOvl(benchmark::State& state)
{
    QueryCase<Query>(state, FindPackedOvl);
}

template <TQuery Query> void QueryPackedBoost(benchmark::State& state)
{
    QueryCase<Query>(state, FindPackedBoost);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BuildOvlBench)->Name("RTreeInsert/ovl")->Apply(Sizes);
BENCHMARK(BuildBoostBench)->Name("RTreeInsert/boost")->Apply(Sizes);
BENCHMARK(PackOvlBench)->Name("RTreeBulkLoad/ovl")->Apply(Sizes);
BENCHMARK(PackBoostBench)->Name("RTreeBulkLoad/boost")->Apply(Sizes);
BENCHMARK(QueryOvl<qWindow>)->Name("RTreeWindowQuery/ovl")->Apply(Sizes);
BENCHMARK(QueryBoost<qWindow>)->Name("RTreeWindowQuery/boost")->Apply(Sizes);
BENCHMARK(QueryOvl<qPoint>)->Name("RTreePointQuery/ovl")->Apply(Sizes);
BENCHMARK(QueryBoost<qPoint>)->Name("RTreePointQuery/boost")->Apply(Sizes);
BENCHMARK(QueryPackedOvl<qWindow>)->Name("RTreeWindowQueryPacked/ovl")->Apply(Sizes);
BENCHMARK(QueryPackedBoost<qWindow>)->Name("RTreeWindowQueryPacked/boost")->Apply(Sizes);
BENCHMARK(QueryPackedOvl<qPoint>)->Name("RTreePointQueryPacked/ovl")->Apply(Sizes);
BENCHMARK(QueryPackedBoost<qPoint>)->Name("RTreePointQueryPacked/boost")->Apply(Sizes);
