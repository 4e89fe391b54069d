// The build of a triangulation from its input elements, next to CGAL.
// Build: 10^4, 10^5 and 10^6 uniform random sources through
// TTriangulation::Build (mapping, nodes, shuffled Delaunay insertion) against
// CGAL's Delaunay_triangulation_2 (exact predicates, inexact constructions)
// inserting the same points by its range insertion and one by one (the
// shuffled order spatially sorted); peak bytes per point for each (the heap's,
// and for ours also the pages of the model's own reservation). The
// smaller inputs are the first points of the largest. BuildConstrained: a boundary region of 10,000
// vertices holding 1,000 polylines of 50 vertices, built and classified,
// against CGAL's Constrained_Delaunay_triangulation_2 (exact intersections)
// with the same constraints and its inside marking by nesting level.
// BuildContours: 100 closed contour lines of 1,000 vertices each (10^5
// vertices with heights) as structural lines, against CGAL's constrained
// triangulation of the same closed polylines.
//
// Method: every side of every case runs in a process of its own, forked
// before it makes its input, so that neither side finds memory the other
// has touched and freed (a model of 10^6 points is bound by page faults and
// memory latency, and a side run second in one process reuses the first
// one's pages). The child measures the CPU time of its process over the
// timed work alone (clock_gettime, CLOCK_PROCESS_CPUTIME_ID) and its peak
// bytes, checks its result and hands all three to the parent, which
// reports the time as the iteration's (manual time). Pin the binary to one
// core (taskset) and take the median of several runs on a loaded machine.
// A virtual machine that hands freed memory back to its host (free page
// reporting) makes the first touch of a huge page cost up to ten times more
// a few seconds after the last process freed memory than right after it,
// while small pages cost about the same either way: ours (huge pages, twice
// CGAL's bytes) swings with that state, CGAL's side hardly.

#include "bench/HeapCounter.h"
#include "geometry/primitives/NumericUtils.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/spatial_sort.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace ovl::bench::trn_build_bench {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel>;

/// Points of the largest build.
constexpr int PointCount = 1'000'000;

// What one side of a case measured in its own process.
struct TMeasure {
    /// CPU seconds of the timed work.
    double Seconds = 0;
    /// Peak heap bytes per item of the timed work (0 when not counted).
    double BytesPerItem = 0;
    /// A figure the case reports beside the time (triangles inside).
    std::int64_t Figure = 0;
    /// Why the side failed its check; empty when it passed.
    char Error[160] = {};
};

void SetError(TMeasure& M, const std::string& Text)
{
    std::snprintf(M.Error, sizeof M.Error, "%s", Text.c_str());
}

double ProcessSeconds()
{
    timespec T{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// CPU seconds of Work in this process.
template <class F> double CpuSeconds(F&& Work)
{
    const double Start = ProcessSeconds();
    Work();
    return ProcessSeconds() - Start;
}

// Runs Side in a child process and answers what it measured.
TMeasure InOwnProcess(const std::function<TMeasure()>& Side)
{
    TMeasure M;
    int Pipe[2];
    if (pipe(Pipe) != 0) {
        SetError(M, "no pipe to a measuring process");
        return M;
    }
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        try {
            M = Side();
        } catch (const std::exception& E) {
            SetError(M, E.what());
        }
        const char* P = reinterpret_cast<const char*>(&M);
        for (std::size_t Left = sizeof M; Left > 0;) {
            const ssize_t Done = write(Pipe[1], P, Left);
            if (Done <= 0)
                break;
            P += Done;
            Left -= std::size_t(Done);
        }
        _exit(0);
    }
    close(Pipe[1]);
    std::size_t Got = 0;
    if (Child > 0)
        for (char* P = reinterpret_cast<char*>(&M); Got < sizeof M;) {
            const ssize_t Done = read(Pipe[0], P + Got, sizeof M - Got);
            if (Done <= 0)
                break;
            Got += std::size_t(Done);
        }
    close(Pipe[0]);
    int Status = 0;
    if (Child > 0)
        waitpid(Child, &Status, 0);
    if (Child < 0 || Got != sizeof M || !WIFEXITED(Status))
        SetError(M, "the measuring process failed");
    return M;
}

// Runs Side in a process of its own for each iteration of State and
// reports its time, memory and figure (under FigureName, when given).
void Measure(benchmark::State& State, std::int64_t Items, const std::function<TMeasure()>& Side,
             const char* FigureName = nullptr)
{
    TMeasure M;
    for (auto _ : State) {
        M = InOwnProcess(Side);
        if (M.Error[0]) {
            State.SkipWithError(M.Error);
            return;
        }
        State.SetIterationTime(M.Seconds);
    }
    if (M.BytesPerItem > 0)
        State.counters["bytes_per_item"] = M.BytesPerItem;
    if (FigureName)
        State.counters[FigureName] = double(M.Figure);
    State.SetItemsProcessed(State.iterations() * Items);
}

// Uniform random points in a square kilometre (metres, with heights).
const std::vector<ovl::TDoublePoint3D>& AllRandomPoints()
{
    static const std::vector<ovl::TDoublePoint3D> Points = [] {
        std::mt19937_64 Random(46);
        std::uniform_real_distribution<double> Any(0, 1000);
        std::vector<ovl::TDoublePoint3D> P(PointCount);
        for (auto& Point : P)
            Point = {Any(Random), Any(Random), Any(Random) / 10};
        return P;
    }();
    return Points;
}

// The first Count of the random points (Count <= PointCount).
std::span<const ovl::TDoublePoint3D> RandomPoints(int Count)
{
    return std::span(AllRandomPoints()).first(std::size_t(Count));
}

// Peak bytes per item of the build of Trn: the heap's peak, and the pages its
// model's nodes and triangles took in their reservation, which come from the
// system and not the heap. Those only grow during a build, so that their
// count at its end is their peak; the sum of both peaks may overstate ours,
// never understate it.
double BuildBytesPerItem(ovl::TTriangulation& Trn, std::size_t Items)
{
    const double Heap = ovl::bench::PeakPerItem(Items, [&] { Trn.Build(false); });
    return Heap + double(Trn.ModelArena()->Committed()) / double(Items);
}

// A triangulation holding the first Count random points as sources.
std::unique_ptr<ovl::TTriangulation> RandomSources(int Count)
{
    auto Trn = std::make_unique<ovl::TTriangulation>(nullptr);
    Trn->SetUseProgress(false);
    for (const ovl::TDoublePoint3D& P : RandomPoints(Count))
        static_cast<ovl::TTrnSource*>(Trn->GetSources().Add())->SetPosition3D(P);
    return Trn;
}

void BuildOvl(benchmark::State& State)
{
    const int Count = int(State.range(0));
    Measure(State, Count, [Count] {
        TMeasure M;
        auto Trn = RandomSources(Count);
        M.Seconds = CpuSeconds([&] { M.BytesPerItem = BuildBytesPerItem(*Trn, Count); });
        std::vector<TKernel::Point_2> Cgal;
        for (const auto& P : RandomPoints(Count))
            Cgal.emplace_back(Trn->ModelToIntX(P.X), Trn->ModelToIntY(P.Y));
        TDelaunay D(Cgal.begin(), Cgal.end());
        if (!Trn->Built() || Trn->TriangleCount() != int(D.number_of_faces()))
            SetError(M, "the triangle count differs from CGAL's");
        return M;
    });
}

// One by one as the build inserts: the shuffled points brought into a
// spatial order, each located from the one before. Without the order and the
// hint every insertion walks from an arbitrary face, which takes minutes.
void InsertOneByOne(TDelaunay& D, std::vector<TKernel::Point_2>& Points)
{
    CGAL::spatial_sort(Points.begin(), Points.end());
    TDelaunay::Vertex_handle Last;
    for (const auto& P : Points)
        Last = D.insert(P, Last == TDelaunay::Vertex_handle() ? TDelaunay::Face_handle()
                                                              : Last->face());
}

// CGAL's triangulation of the points, by range insertion or one by one
// (InsertOneByOne), both from the build's shuffled order.
void BuildCgal(benchmark::State& State, bool Range)
{
    const int Count = int(State.range(0));
    Measure(State, Count, [Range, Count] {
        TMeasure M;
        const std::span<const ovl::TDoublePoint3D> Points = RandomPoints(Count);
        std::vector<std::size_t> Order(Points.size());
        for (std::size_t i = 0; i < Order.size(); ++i)
            Order[i] = i;
        std::mt19937_64 Generator(ovl::TTriangulation(nullptr).SourceOrderSeed());
        ovl::ShuffleList(Order, Generator);
        std::vector<TKernel::Point_2> Cgal;
        for (std::size_t i : Order)
            Cgal.emplace_back(Points[i].X, Points[i].Y);
        std::unique_ptr<TDelaunay> Kept;
        M.Seconds = CpuSeconds([&] {
            M.BytesPerItem = ovl::bench::PeakPerItem(Count, [&] {
                Kept = std::make_unique<TDelaunay>();
                if (Range)
                    Kept->insert(Cgal.begin(), Cgal.end());
                else
                    InsertOneByOne(*Kept, Cgal);
            });
        });
        benchmark::DoNotOptimize(Kept->number_of_faces());
        return M;
    });
}

// -- Constraints ----------------------------------------------------------------------

constexpr int BoundaryVertices = 10'000;
constexpr int PolylineCount = 1'000;
constexpr int PolylineVertices = 50;

struct TConstraints {
    std::vector<ovl::TModelPoint> Boundary;
    std::vector<std::vector<ovl::TModelPoint>> Polylines;
};

// A wavy ring of radius about 1000 and, inside it, one zigzag polyline in
// each of 1,000 cells of a grid, so that nothing crosses.
const TConstraints& Constraints()
{
    static const TConstraints C = [] {
        TConstraints R;
        for (int i = 0; i < BoundaryVertices; ++i) {
            const double A = 2 * std::numbers::pi * i / BoundaryVertices;
            const double Radius = 1000 + 20 * std::sin(37 * A);
            R.Boundary.push_back({Radius * std::cos(A), Radius * std::sin(A)});
        }
        std::mt19937_64 Random(9);
        std::uniform_real_distribution<double> Jitter(-0.3, 0.3);
        constexpr double Cell = 1300.0 / 34;
        for (int Row = 0; int(R.Polylines.size()) < PolylineCount; ++Row)
            for (int Col = 0; Col < 34 && int(R.Polylines.size()) < PolylineCount; ++Col) {
                const double X0 = -650 + Col * Cell;
                const double Y0 = -650 + Row * Cell;
                std::vector<ovl::TModelPoint> Line;
                for (int k = 0; k < PolylineVertices; ++k)
                    Line.push_back({X0 + Cell * (0.1 + 0.8 * k / (PolylineVertices - 1)),
                                    Y0 + Cell * (0.5 + (k % 2 ? 0.3 : -0.3) + Jitter(Random))});
                R.Polylines.push_back(std::move(Line));
            }
        return R;
    }();
    return C;
}

std::unique_ptr<ovl::TTriangulation> ConstrainedInput()
{
    const TConstraints& C = Constraints();
    auto Trn = std::make_unique<ovl::TTriangulation>(nullptr);
    Trn->SetUseProgress(false);
    Trn->SetLinePrecision(0);
    auto& Area = *static_cast<ovl::TTrnArea*>(Trn->GetAreas().Add());
    Area.SetKind(ovl::takBoundaryComZ);
    Area.SetPartNumber(1);
    const int Count = BoundaryVertices;
    Area.SetAllPoints(C.Boundary, std::span<const int>(&Count, 1), {});
    for (const auto& Line : C.Polylines)
        static_cast<ovl::TTrnBreak*>(Trn->GetBreaks().Add())->SetAllPoints(Line, {});
    return Trn;
}

int InsideTriangles(const ovl::TTriangulation& Trn)
{
    int Inside = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Inside += Trn.TriangleAt(t)->Kind() == ovl::trkNormal;
    return Inside;
}

void BuildConstrainedOvl(benchmark::State& State)
{
    Measure(
        State, BoundaryVertices + PolylineCount * PolylineVertices,
        [] {
            TMeasure M;
            auto Trn = ConstrainedInput();
            M.Seconds = CpuSeconds([&] { Trn->Build(false); });
            if (!Trn->Built() ||
                Trn->GetRibs().Count() != BoundaryVertices + PolylineCount * (PolylineVertices - 1))
                SetError(M, "a constraint is missing: " + std::to_string(Trn->GetRibs().Count()) +
                                " ribs, " + std::to_string(Trn->GetNodes().Count()) +
                                " nodes, built " + std::to_string(Trn->Built()));
            M.Figure = InsideTriangles(*Trn);
            return M;
        },
        "inside");
}

struct TFaceInfo {
    int Nesting = -1;
};
using TCdtFace =
    CGAL::Triangulation_face_base_with_info_2<TFaceInfo, TKernel,
                                              CGAL::Constrained_triangulation_face_base_2<TKernel>>;
using TCdtTds =
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<TKernel>, TCdtFace>;
using TCdt =
    CGAL::Constrained_Delaunay_triangulation_2<TKernel, TCdtTds, CGAL::Exact_intersections_tag>;

// The nesting level of every face: 0 outside, odd inside the boundary.
void MarkDomains(TCdt& Cdt)
{
    for (auto F = Cdt.all_faces_begin(); F != Cdt.all_faces_end(); ++F)
        F->info().Nesting = -1;
    std::deque<TCdt::Edge> Border;
    auto Flood = [&](TCdt::Face_handle Start, int Level) {
        std::deque<TCdt::Face_handle> Queue{Start};
        while (!Queue.empty()) {
            TCdt::Face_handle F = Queue.front();
            Queue.pop_front();
            if (F->info().Nesting != -1)
                continue;
            F->info().Nesting = Level;
            for (int i = 0; i < 3; ++i) {
                TCdt::Face_handle N = F->neighbor(i);
                if (N->info().Nesting != -1)
                    continue;
                if (Cdt.is_constrained(TCdt::Edge(F, i)))
                    Border.emplace_back(F, i);
                else
                    Queue.push_back(N);
            }
        }
    };
    Flood(Cdt.infinite_face(), 0);
    while (!Border.empty()) {
        const TCdt::Edge E = Border.front();
        Border.pop_front();
        TCdt::Face_handle N = E.first->neighbor(E.second);
        if (N->info().Nesting == -1)
            Flood(N, E.first->info().Nesting + 1);
    }
}

void BuildConstrainedCgal(benchmark::State& State)
{
    Measure(
        State, BoundaryVertices + PolylineCount * PolylineVertices,
        [] {
            TMeasure M;
            const TConstraints& C = Constraints();
            M.Seconds = CpuSeconds([&] {
                TCdt Cdt;
                std::vector<TCdt::Point> Ring;
                for (const auto& P : C.Boundary)
                    Ring.emplace_back(P.X, P.Y);
                Cdt.insert_constraint(Ring.begin(), Ring.end(), true);
                for (const auto& Line : C.Polylines) {
                    std::vector<TCdt::Point> L;
                    for (const auto& P : Line)
                        L.emplace_back(P.X, P.Y);
                    Cdt.insert_constraint(L.begin(), L.end());
                }
                MarkDomains(Cdt);
                for (auto F = Cdt.finite_faces_begin(); F != Cdt.finite_faces_end(); ++F)
                    M.Figure += F->info().Nesting % 2 == 1;
            });
            return M;
        },
        "inside");
}

// -- Contour lines ---------------------------------------------------------------------

constexpr int ContourCount = 100;
constexpr int ContourVertices = 1'000;

// Closed contour lines of a hill, one per metre of height: wavy rings
// around the summit, each of ContourVertices vertices (not repeated).
const std::vector<std::vector<ovl::TDoublePoint3D>>& Contours()
{
    static const std::vector<std::vector<ovl::TDoublePoint3D>> Lines = [] {
        std::vector<std::vector<ovl::TDoublePoint3D>> R;
        for (int k = 0; k < ContourCount; ++k) {
            std::vector<ovl::TDoublePoint3D> Ring;
            const double Base = 20 + 10 * k;
            for (int i = 0; i < ContourVertices; ++i) {
                const double A = 2 * std::numbers::pi * i / ContourVertices;
                const double Radius = Base * (1 + 0.15 * std::sin(5 * A));
                Ring.push_back(
                    {Radius * std::cos(A), Radius * std::sin(A), double(ContourCount - k)});
            }
            R.push_back(std::move(Ring));
        }
        return R;
    }();
    return Lines;
}

void BuildContoursOvl(benchmark::State& State)
{
    Measure(
        State, ContourCount * ContourVertices,
        [] {
            TMeasure M;
            auto Trn = std::make_unique<ovl::TTriangulation>(nullptr);
            Trn->SetUseProgress(false);
            Trn->SetLinePrecision(0);
            for (const auto& Ring : Contours()) {
                // A structural line is open: the ring closes on its first vertex.
                std::vector<ovl::TDoublePoint3D> Line = Ring;
                Line.push_back(Ring.front());
                static_cast<ovl::TTrnBreak*>(Trn->GetBreaks().Add())->SetAllPoints(Line);
            }
            M.Seconds = CpuSeconds(
                [&] { M.BytesPerItem = BuildBytesPerItem(*Trn, ContourCount * ContourVertices); });
            if (!Trn->Built() || Trn->GetRibs().Count() != ContourCount * ContourVertices)
                SetError(M, "a contour segment is missing: " +
                                std::to_string(Trn->GetRibs().Count()) + " ribs");
            M.Figure = Trn->TriangleCount();
            return M;
        },
        "triangles");
}

void BuildContoursCgal(benchmark::State& State)
{
    Measure(
        State, ContourCount * ContourVertices,
        [] {
            TMeasure M;
            std::vector<std::vector<TCdt::Point>> Rings;
            for (const auto& Ring : Contours()) {
                Rings.emplace_back();
                for (const auto& P : Ring)
                    Rings.back().emplace_back(P.X, P.Y);
            }
            std::unique_ptr<TCdt> Cdt;
            M.Seconds = CpuSeconds([&] {
                M.BytesPerItem = ovl::bench::PeakPerItem(ContourCount * ContourVertices, [&] {
                    Cdt = std::make_unique<TCdt>();
                    for (const auto& Ring : Rings)
                        Cdt->insert_constraint(Ring.begin(), Ring.end(), true);
                });
            });
            M.Figure = std::int64_t(Cdt->number_of_faces());
            return M;
        },
        "triangles");
}

} // namespace

// The point builds at three sizes, once each: a cost that grows faster than
// the count shows in the time per point, the fixed costs of a build in the
// smallest.
void BuildSizes(benchmark::internal::Benchmark* B)
{
    B->Arg(10'000)->Arg(100'000)->Arg(PointCount);
    B->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BuildOvl)->Name("Build/ovl")->Apply(BuildSizes);
BENCHMARK_CAPTURE(BuildCgal, Range, true)->Name("Build/cgalrange")->Apply(BuildSizes);
BENCHMARK_CAPTURE(BuildCgal, OneByOne, false)->Name("Build/cgalonebyone")->Apply(BuildSizes);
BENCHMARK(BuildConstrainedOvl)
    ->Name("BuildConstrained/ovl")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildConstrainedCgal)
    ->Name("BuildConstrained/cgal")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildContoursOvl)
    ->Name("BuildContours/ovl")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildContoursCgal)
    ->Name("BuildContours/cgal")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_build_bench
