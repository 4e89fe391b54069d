// The spatial index of a figure set next to Boost.Geometry's R-tree
// (quadratic split, 16 entries a node) over the same 10^5 small boxes: window
// searches that collect the figures found, and nearest-figure searches.

#include "figures/FigurePack.h"
#include "figures/FigureSet.h"
#include "figures/FigureView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace ovl::bench::figure_index_bench {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TBoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBoostBox = bg::model::box<TBoostPoint>;
using TBoostValue = std::pair<TBoostBox, std::uint32_t>;
using TBoostTree = bgi::rtree<TBoostValue, bgi::quadratic<16>>;

constexpr int FigureCount = 100'000;
// Each benchmark iteration runs this many searches, so Run multiplies the iteration count by it to
// report a rate per search.
constexpr int QueryCount = 10'000;
// Side of the square that corners and query points are drawn from. OvlNearest also passes it to
// the nearest-figure search.
constexpr double World = 10'000;

// An axis-parallel box; its distance is 0 inside.
class TBoxFigure : public ovl::TFigure {
public:
    using TFigure::TFigure;
    // The function-local static gives the class record one address for the whole run. ClassType
    // returns that address and TBoxList stores the same one.
    static const ovl::TFigureClassInfo& StaticClass()
    {
        static const ovl::TFigureClassInfo Info("TBoxFigure", &TFigure::StaticClass(),
                                                ConstructorOf<TBoxFigure>(), sizeof(TBoxFigure));
        return Info;
    }
    ovl::TFigureClass ClassType() const override { return &StaticClass(); }
    // The second argument is ignored. The work goes through the static Distance, which
    // BoostNearest also calls, so both sums come from the same arithmetic.
    double DistanceTo(const ovl::TModelPoint& P, double) override { return Distance(Box, P); }

    static double Distance(const ovl::TModelRect& Box, const ovl::TModelPoint& P)
    {
        // On each axis at most one difference is positive, and 0 wins between the edges. For a box
        // 10..20 by 0..10 and the point (25, 22), Dx is max(-15, 0, 5) = 5 and Dy is max(-22, 0,
        // 12) = 12, which gives a distance of 13.
        const double Dx = std::max({Box.Xmin - P.X, 0.0, P.X - Box.Xmax});
        const double Dy = std::max({Box.Ymin - P.Y, 0.0, P.Y - Box.Ymax});
        return std::hypot(Dx, Dy);
    }

    ovl::TModelRect Box;

protected:
    // The extent reported is the box itself with no margin, the same rectangle that goes into
    // Boost's tree.
    ovl::TModelRect GetBounds() override { return Box; }
};

class TBoxList : public ovl::TFigureList {
public:
    // The class set here is what makes the cast of List.Add() to TBoxFigure in TBuilt valid.
    TBoxList() : TFigureList(nullptr) { FFigureClass = &TBoxFigure::StaticClass(); }
};

struct TData {
    // A box's position here is its identity: Boost's tree stores it beside the box, and
    // BoostNearest uses it to get back to the box.
    std::vector<ovl::TModelRect> Boxes;
    std::vector<ovl::TModelRect> Windows;
    std::vector<ovl::TModelPoint> Points;
};

// Boxes up to 10 units a side over a square of 10^4; windows of 50 to 150 a
// side (about ten figures each); query points anywhere.
const TData& Data()
{
    // Made on the first call and shared afterwards. The fixed seed repeats the data from run to
    // run, and because one generator feeds everything, an added or moved draw changes all that is
    // generated after it.
    static const TData Made = [] {
        TData D;
        std::mt19937_64 Random(20261212);
        std::uniform_real_distribution<double> At(0, World), Size(0, 10), Window(50, 150);
        for (int i = 0; i < FigureCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Boxes.push_back(ovl::ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
        }
        for (int i = 0; i < QueryCount; ++i) {
            const double X = At(Random), Y = At(Random);
            D.Windows.push_back(ovl::ModelRect(X, Y, X + Window(Random), Y + Window(Random)));
            D.Points.push_back({At(Random), At(Random)});
        }
        return D;
    }();
    return Made;
}

TBoostBox BoostBox(const ovl::TModelRect& R)
{
    return TBoostBox(TBoostPoint(R.Xmin, R.Ymin), TBoostPoint(R.Xmax, R.Ymax));
}

// Both indexes over the same boxes, built once; the set's index is built by
// its first search.
struct TBuilt {
    TBuilt()
    {
        List.ReserveCapacity(FigureCount);
        const auto& Boxes = Data().Boxes;
        for (std::uint32_t i = 0; i < Boxes.size(); ++i) {
            // The box has to be filled in before the index is asked for anything, since GetBounds
            // reads it.
            static_cast<TBoxFigure*>(List.Add())->Box = Boxes[i];
            Boost.insert({BoostBox(Boxes[i]), i});
        }
        // The result is dropped; the call makes the index do its first work here, during setup,
        // instead of in a timed loop.
        List.SpatialIndex().Bounds();
    }
    TBoxList List;
    TBoostTree Boost;
};

TBuilt& Built()
{
    static TBuilt Indexes;
    return Indexes;
}

std::int64_t OvlWindows(TBuilt& B)
{
    // The pack is reused without a clear here, unlike the vector in BoostWindows. The total relies
    // on each search replacing the contents, and the comparison in Run would fail otherwise.
    ovl::TFigurePack Found;
    std::int64_t Total = 0;
    for (const ovl::TModelRect& W : Data().Windows) {
        B.List.SpatialIndex().FindFiguresAt(W, &Found, nullptr, nullptr);
        Total += Found.Count();
    }
    return Total;
}

std::int64_t BoostWindows(TBuilt& B)
{
    std::vector<TBoostValue> Found;
    std::int64_t Total = 0;
    for (const ovl::TModelRect& W : Data().Windows) {
        // The inserter appends, so the last window's results must go first; clearing keeps the
        // capacity for the next search.
        Found.clear();
        B.Boost.query(bgi::intersects(BoostBox(W)), std::back_inserter(Found));
        Total += static_cast<std::int64_t>(Found.size());
    }
    return Total;
}

// The sum of the distances to the nearest figures.
double OvlNearest(TBuilt& B)
{
    // Distances are summed instead of comparing figures because ties are legitimate: a point
    // inside two overlapping boxes is at distance 0 from both, and either index may return either
    // box.
    double Sum = 0;
    for (const ovl::TModelPoint& P : Data().Points)
        if (ovl::TFigure* Figure =
                B.List.SpatialIndex().FindNearestFigureAt(P, World, nullptr, nullptr))
            Sum += Figure->DistanceTo(P, 0);
    return Sum;
}

double BoostNearest(TBuilt& B)
{
    std::vector<TBoostValue> Found;
    double Sum = 0;
    for (const ovl::TModelPoint& P : Data().Points) {
        Found.clear();
        B.Boost.query(bgi::nearest(TBoostPoint(P.X, P.Y), 1), std::back_inserter(Found));
        if (!Found.empty())
            Sum += TBoxFigure::Distance(Data().Boxes[Found.front().second], P);
    }
    return Sum;
}

// Runs Query per iteration after checking that both sides agree.
template <class R> void Run(benchmark::State& state, R (*Query)(TBuilt&), bool Windows)
{
    // Fetched before the loop, so building the indexes is not timed. The Windows flag picks only
    // the check and must match the kind of Query passed in.
    TBuilt& B = Built();
    // Counts must match exactly, while sums of doubles get a tolerance of 1e-6. Both sides run in
    // full here, whichever one is being measured.
    const bool Agree = Windows ? OvlWindows(B) == BoostWindows(B)
                               : std::fabs(OvlNearest(B) - BoostNearest(B)) < 1e-6;
    if (!Agree) {
        state.SkipWithError("the indexes found different figures");
        return;
    }
    for (auto _ : state) {
        R Result = Query(B);
        benchmark::DoNotOptimize(Result);
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

void WindowOvl(benchmark::State& state)
{
    Run(state, &OvlWindows, true);
}

void WindowBoost(benchmark::State& state)
{
    Run(state, &BoostWindows, true);
}

void NearestOvl(benchmark::State& state)
{
    Run(state, &OvlNearest, false);
}

void NearestBoost(benchmark::State& state)
{
    Run(state, &BoostNearest, false);
}

} // namespace

BENCHMARK(WindowOvl)->Name("FigureWindowSearch/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(WindowBoost)->Name("FigureWindowSearch/boost")->Unit(benchmark::kMillisecond);
BENCHMARK(NearestOvl)->Name("FigureNearestSearch/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(NearestBoost)->Name("FigureNearestSearch/boost")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::figure_index_bench
