// The rectangle tree next to Boost.Geometry's R-tree (quadratic split, 16
// entries a node): building by one insertion after another from 10^6 random
// rectangles, and 10^5 window queries on the built trees; memory per value
// for both.

#include "model/RectTree.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/geometry.hpp>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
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

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TBoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBoostBox = bg::model::box<TBoostPoint>;
using TBoostValue = std::pair<TBoostBox, std::uint32_t>;
using TBoostTree = bgi::rtree<TBoostValue, bgi::quadratic<16>>;

constexpr int ValueCount = 1'000'000;
constexpr int QueryCount = 100'000;
constexpr double World = 1'000'000;

// The values are the addresses of their rectangles.
class TBenchTree : public ovl::TRectTree {
protected:
    void GetShapeRect(void* Shape, ovl::TModelRect& Rect) const override
    {
        Rect = *static_cast<const ovl::TModelRect*>(Shape);
    }
};

struct TData {
    std::vector<ovl::TModelRect> Rects;
    std::vector<ovl::TModelRect> Windows;
};

// Rectangles up to 100 units a side over a square of 10^6, in random order;
// windows up to 3000 a side, a few values each.
const TData& Data()
{
    static const TData Made = [] {
        TData D;
        std::mt19937_64 Random(20261212);
        std::uniform_real_distribution<double> At(0, World), Size(0, 100), Window(500, 3000);
        D.Rects.reserve(ValueCount);
        for (int i = 0; i < ValueCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Rects.push_back(ovl::ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
        }
        D.Windows.reserve(QueryCount);
        for (int i = 0; i < QueryCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Windows.push_back(ovl::ModelRect(X, Y, X + Window(Random), Y + Window(Random)));
        }
        return D;
    }();
    return Made;
}

TBoostBox BoostBox(const ovl::TModelRect& R)
{
    return TBoostBox(TBoostPoint(R.Xmin, R.Ymin), TBoostPoint(R.Xmax, R.Ymax));
}

std::unique_ptr<TBenchTree> BuildOvl()
{
    auto Tree = std::make_unique<TBenchTree>();
    for (const ovl::TModelRect& R : Data().Rects)
        Tree->Insert(const_cast<ovl::TModelRect*>(&R), ovl::tomAllowOverlay);
    Tree->GetBoundsRect(); // carries out the queue
    return Tree;
}

std::unique_ptr<TBoostTree> BuildBoost()
{
    auto Tree = std::make_unique<TBoostTree>();
    const auto& Rects = Data().Rects;
    for (std::uint32_t i = 0; i < Rects.size(); ++i)
        Tree->insert({BoostBox(Rects[i]), i});
    return Tree;
}

std::int64_t OvlFound(TBenchTree& Tree)
{
    std::int64_t Found = 0;
    for (const ovl::TModelRect& W : Data().Windows)
        Tree.RegionSearchCustom(
            W, [](void*, void* Count) { ++*static_cast<std::int64_t*>(Count); }, &Found,
            ovl::rrmTouch);
    return Found;
}

std::int64_t BoostFound(const TBoostTree& Tree)
{
    std::int64_t Found = 0;
    for (const ovl::TModelRect& W : Data().Windows)
        Found += std::distance(Tree.qbegin(bgi::intersects(BoostBox(W))), Tree.qend());
    return Found;
}

template <class TTree> void Build(benchmark::State& state, std::unique_ptr<TTree> (*Make)())
{
    Data();
    double BytesPerValue = 0;
    for (auto _ : state) {
        const std::int64_t Before = LiveBytes;
        auto Tree = Make();
        BytesPerValue = double(LiveBytes - Before) / ValueCount;
        state.PauseTiming(); // freeing goes outside the measure
        Tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ValueCount);
    state.counters["bytes_per_item"] = BytesPerValue;
}

void BuildOvlBench(benchmark::State& state)
{
    Build(state, &BuildOvl);
}

void BuildBoostBench(benchmark::State& state)
{
    Build(state, &BuildBoost);
}

// Both trees, built once and queried by both benchmarks; the totals found
// must agree.
struct TBuilt {
    std::unique_ptr<TBenchTree> Ovl = BuildOvl();
    std::unique_ptr<TBoostTree> Boost = BuildBoost();
    bool Agree = OvlFound(*Ovl) == BoostFound(*Boost);
};

TBuilt& Built()
{
    static TBuilt Trees;
    return Trees;
}

void QueryOvl(benchmark::State& state)
{
    TBuilt& B = Built();
    if (!B.Agree) {
        state.SkipWithError("the trees found different values");
        return;
    }
    std::int64_t Found = 0;
    for (auto _ : state) {
        Found = OvlFound(*B.Ovl);
        benchmark::DoNotOptimize(Found);
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["found_per_query"] = double(Found) / QueryCount;
}

void QueryBoost(benchmark::State& state)
{
    TBuilt& B = Built();
    if (!B.Agree) {
        state.SkipWithError("the trees found different values");
        return;
    }
    std::int64_t Found = 0;
    for (auto _ : state) {
        Found = BoostFound(*B.Boost);
        benchmark::DoNotOptimize(Found);
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["found_per_query"] = double(Found) / QueryCount;
}

} // namespace

BENCHMARK(BuildOvlBench)->Name("RTreeInsert/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BuildBoostBench)->Name("RTreeInsert/boost")->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOvl)->Name("RTreeWindowQuery/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(QueryBoost)->Name("RTreeWindowQuery/boost")->Unit(benchmark::kMillisecond);
