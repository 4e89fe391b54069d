// Delaunay insertion of 10^6 uniform random points through InsertNode, one
// after another in a shuffled order, next to CGAL's Delaunay_triangulation_2
// (exact predicates, inexact constructions) inserting the same points in the
// same order one by one, and CGAL's range insertion (which sorts the points
// first); peak heap bytes per point for each. One by one, CGAL locates
// through its Delaunay hierarchy. Also the run of points along a line and
// then around a circle whose flip chains a recursion would not survive, and ordered inputs as
// scanners deliver them (a line then points off it, grid rows, a growing spiral), where most points
// land outside the hull next to the one before.

#include "bench/HeapCounter.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <vector>

namespace ovl::bench::triangulation_bench {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel>;
using THierarchy = CGAL::Triangulation_hierarchy_2<CGAL::Delaunay_triangulation_2<
    TKernel, CGAL::Triangulation_data_structure_2<CGAL::Triangulation_hierarchy_vertex_base_2<
                 CGAL::Triangulation_vertex_base_2<TKernel>>>>>;
using TPoints = std::vector<std::array<std::int32_t, 2>>;

constexpr int PointCount = 1'000'000;

// Uniform points on the grid of a floating-format triangulation, in random
// (that is shuffled) order; the first three are not collinear.
const TPoints& RandomPoints()
{
    static const TPoints Points = [] {
        std::mt19937_64 Random(45);
        std::uniform_int_distribution<std::int32_t> Any(ovl::TrnGridMin, ovl::TrnGridMax);
        TPoints P(PointCount);
        for (auto& Point : P)
            Point = {Any(Random), Any(Random)};
        return P;
    }();
    return Points;
}

ovl::TTrnNode& NewNodeAt(ovl::TTriangulation& Trn, std::int32_t X, std::int32_t Y)
{
    ovl::TTrnNode& N = Trn.NewNode();
    N.FX = X;
    N.FY = Y;
    return N;
}

// A triangulation over the points' extent, as a build takes it, with its
// first triangle on the first three points.
void StartModel(ovl::TTriangulation& Trn, const TPoints& Points)
{
    ovl::TTrnGridHeader Grid = Trn.GridHeader();
    Grid.MinX = Grid.MinY = ovl::TrnGridMax;
    Grid.MaxX = Grid.MaxY = ovl::TrnGridMin;
    for (const auto& [X, Y] : Points) {
        Grid.MinX = std::min(Grid.MinX, X);
        Grid.MaxX = std::max(Grid.MaxX, X);
        Grid.MinY = std::min(Grid.MinY, Y);
        Grid.MaxY = std::max(Grid.MaxY, Y);
    }
    Trn.SetGridHeader(Grid);
    ovl::TTrnNode* U = &NewNodeAt(Trn, Points[0][0], Points[0][1]);
    ovl::TTrnNode* V = &NewNodeAt(Trn, Points[1][0], Points[1][1]);
    ovl::TTrnNode* W = &NewNodeAt(Trn, Points[2][0], Points[2][1]);
    if (!ovl::IsClockwise(*U, *V, *W))
        std::swap(V, W);
    ovl::TTrnTriangle& T = Trn.NewTriangle();
    T.P = {U, V, W};
    Trn.StartCache(&T);
}

// Builds the triangulation of Points through InsertNode in every iteration
// and frees it outside the timing: the triangle count and the peak heap
// bytes per point.
int BuildOvl(benchmark::State& State, const TPoints& Points, double& PerPoint)
{
    int Triangles = 0;
    std::unique_ptr<ovl::TTriangulation> Kept;
    for (auto _ : State) {
        Kept = std::make_unique<ovl::TTriangulation>(nullptr);
        ovl::TTriangulation& Trn = *Kept;
        PerPoint = ovl::bench::PeakPerItem(Points.size(), [&] {
            StartModel(Trn, Points);
            for (std::size_t i = 3; i < Points.size(); ++i)
                Trn.InsertNode(NewNodeAt(Trn, Points[i][0], Points[i][1]), false, false, false, 0);
        });
        Triangles = Trn.TriangleCount();
    }
    return Triangles;
}

void InsertRandomOvl(benchmark::State& State)
{
    const TPoints& Points = RandomPoints();
    double PerPoint = 0;
    const int Triangles = BuildOvl(State, Points, PerPoint);
    std::vector<TKernel::Point_2> Cgal;
    for (const auto& P : Points)
        Cgal.emplace_back(P[0], P[1]);
    TDelaunay D(Cgal.begin(), Cgal.end());
    if (Triangles != int(D.number_of_faces()))
        State.SkipWithError("the triangle count differs from CGAL's");
    State.counters["bytes_per_item"] = PerPoint;
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

// CGAL's triangulation of the same points: one by one in their order, or by
// its range insertion. One by one goes through CGAL's Delaunay hierarchy,
// its structure for locating points in random order (a plain triangulation
// walks from an arbitrary face each time: minutes for 10^6 points).
template <class TTriangulation> void InsertRandomCgal(benchmark::State& State, bool Range)
{
    const TPoints& Points = RandomPoints();
    std::vector<TKernel::Point_2> Cgal;
    for (const auto& P : Points)
        Cgal.emplace_back(P[0], P[1]);
    double PerPoint = 0;
    std::unique_ptr<TTriangulation> Kept;
    for (auto _ : State) {
        Kept = std::make_unique<TTriangulation>();
        PerPoint = ovl::bench::PeakPerItem(Points.size(), [&] {
            if (Range)
                Kept->insert(Cgal.begin(), Cgal.end());
            else
                for (const auto& P : Cgal)
                    Kept->insert(P);
        });
        benchmark::DoNotOptimize(Kept->number_of_faces());
    }
    Kept.reset();
    State.counters["bytes_per_item"] = PerPoint;
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

void InsertRandomCgalOneByOne(benchmark::State& State)
{
    InsertRandomCgal<THierarchy>(State, false);
}

void InsertRandomCgalRange(benchmark::State& State)
{
    InsertRandomCgal<TDelaunay>(State, true);
}

// Points along a line inside a large triangle, then 16 points around the
// line's middle, each flipping a chain of thousands of thin triangles.
TPoints LineThenCircle()
{
    TPoints P{{-400000000, -400000000}, {400000000, -400000000}, {0, 400000000}};
    for (int i = 0; i < PointCount; ++i)
        P.push_back({-150000000 + std::int32_t(std::int64_t(i) * 300000000 / PointCount),
                     -100000000 + std::int32_t(std::int64_t(i) * 100000000 / PointCount)});
    for (int i = 0; i < 16; ++i) {
        const double A = 2 * std::numbers::pi * i / 16;
        P.push_back({std::int32_t(std::lround(20000000 * std::cos(A))),
                     -50000000 + std::int32_t(std::lround(20000000 * std::sin(A)))});
    }
    return P;
}

void InsertLineCircleOvl(benchmark::State& State)
{
    const TPoints Points = LineThenCircle();
    double PerPoint = 0;
    const int Triangles = BuildOvl(State, Points, PerPoint);
    // Every point lies inside the first triangle: two triangles a point.
    if (Triangles != 2 * int(Points.size() - 3) + 1)
        State.SkipWithError("a point was lost");
    State.counters["bytes_per_item"] = PerPoint;
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

void InsertLineCircleCgal(benchmark::State& State)
{
    const TPoints Points = LineThenCircle();
    std::unique_ptr<TDelaunay> Kept;
    for (auto _ : State) {
        Kept = std::make_unique<TDelaunay>();
        for (const auto& P : Points)
            Kept->insert(TKernel::Point_2(P[0], P[1]));
        benchmark::DoNotOptimize(Kept->number_of_faces());
    }
    Kept.reset();
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

// Ordered inputs of Count points; the first three are never collinear.
enum TOrder { oLineThenOff, oGridRows, oSpiral };

// A survey line: points in order along it, with one point below its middle
// to start from, then as many points off the line in random order.
TPoints LineThenOff(int Count)
{
    constexpr std::int32_t Step = 1000;
    const int Line = Count / 2;
    TPoints P{{Line / 2 * Step, -Step * 100}};
    for (int i = 0; i < Line; ++i)
        P.push_back({i * Step, 0});
    std::mt19937_64 Random(7);
    std::uniform_int_distribution<std::int32_t> X(0, (Line - 1) * Step);
    std::uniform_int_distribution<std::int32_t> Y(-Step * 100, Step * 100);
    while (int(P.size()) < Count)
        P.push_back({X(Random), Y(Random)});
    return P;
}

// A square grid read row by row; the first point of the second row comes
// third so that the first triangle is not flat.
TPoints GridRows(int Count)
{
    constexpr std::int32_t Step = 1000;
    const int Side = int(std::lround(std::sqrt(double(Count))));
    TPoints P;
    for (int Row = 0; Row < Side; ++Row)
        for (int Column = 0; Column < Side; ++Column)
            P.push_back({Column * Step, Row * Step});
    std::rotate(P.begin() + 2, P.begin() + Side, P.begin() + Side + 1);
    return P;
}

// An Archimedean spiral from its centre outwards, evenly spaced along the
// curve: every point lands just outside the hull of those before.
TPoints Spiral(int Count)
{
    constexpr double Spacing = 1000;
    TPoints P;
    for (int i = 0; i < Count; ++i) {
        const double A = std::sqrt(4 * std::numbers::pi * (i + 1));
        const double R = Spacing * A / (2 * std::numbers::pi);
        P.push_back({std::int32_t(std::lround(R * std::cos(A))),
                     std::int32_t(std::lround(R * std::sin(A)))});
    }
    return P;
}

TPoints OrderedPoints(TOrder Order, int Count)
{
    switch (Order) {
    case oLineThenOff:
        return LineThenOff(Count);
    case oGridRows:
        return GridRows(Count);
    default:
        return Spiral(Count);
    }
}

// Faces of CGAL's triangulation of the points inserted one by one in their
// order, each located from the face of the point before.
int CgalOrderedFaces(const TPoints& Points, std::unique_ptr<TDelaunay>& Kept)
{
    Kept = std::make_unique<TDelaunay>();
    TDelaunay::Vertex_handle Last;
    for (const auto& P : Points)
        Last = Last == TDelaunay::Vertex_handle()
                   ? Kept->insert(TKernel::Point_2(P[0], P[1]))
                   : Kept->insert(TKernel::Point_2(P[0], P[1]), Last->face());
    return int(Kept->number_of_faces());
}

void InsertOrderedOvl(benchmark::State& State, TOrder Order)
{
    const TPoints Points = OrderedPoints(Order, int(State.range(0)));
    double PerPoint = 0;
    const int Triangles = BuildOvl(State, Points, PerPoint);
    std::unique_ptr<TDelaunay> Cgal;
    if (Triangles != CgalOrderedFaces(Points, Cgal))
        State.SkipWithError("the triangle count differs from CGAL's");
    State.counters["bytes_per_item"] = PerPoint;
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

void InsertOrderedCgal(benchmark::State& State, TOrder Order)
{
    const TPoints Points = OrderedPoints(Order, int(State.range(0)));
    std::unique_ptr<TDelaunay> Kept;
    for (auto _ : State)
        benchmark::DoNotOptimize(CgalOrderedFaces(Points, Kept));
    Kept.reset();
    State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}

} // namespace

// Each case runs once: a build of 10^6 points is long enough to time.
BENCHMARK(InsertRandomOvl)->Name("InsertRandom/ovl")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertRandomCgalOneByOne)
    ->Name("InsertRandom/cgal")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertRandomCgalRange)
    ->Name("InsertRandom/cgalrange")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertLineCircleOvl)
    ->Name("InsertLineCircle/ovl")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertLineCircleCgal)
    ->Name("InsertLineCircle/cgal")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Ordered inputs at two sizes: a cost that grows faster than the count shows
// in the time per point. Each case runs once.
static void OrderedSizes(benchmark::internal::Benchmark* B)
{
    B->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(InsertOrderedOvl, LineThenOff, oLineThenOff)
    ->Name("InsertLineThenOff/ovl")
    ->Apply(OrderedSizes);
BENCHMARK_CAPTURE(InsertOrderedCgal, LineThenOff, oLineThenOff)
    ->Name("InsertLineThenOff/cgal")
    ->Apply(OrderedSizes);
BENCHMARK_CAPTURE(InsertOrderedOvl, GridRows, oGridRows)
    ->Name("InsertGridRows/ovl")
    ->Apply(OrderedSizes);
BENCHMARK_CAPTURE(InsertOrderedCgal, GridRows, oGridRows)
    ->Name("InsertGridRows/cgal")
    ->Apply(OrderedSizes);
BENCHMARK_CAPTURE(InsertOrderedOvl, Spiral, oSpiral)->Name("InsertSpiral/ovl")->Apply(OrderedSizes);
BENCHMARK_CAPTURE(InsertOrderedCgal, Spiral, oSpiral)
    ->Name("InsertSpiral/cgal")
    ->Apply(OrderedSizes);

} // namespace ovl::bench::triangulation_bench
