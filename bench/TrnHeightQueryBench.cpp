// The surface height at 10^6 random points of a model of 10^6 random points:
// HeightAtPoint (nine probes per query, each a point location and a plane
// interpolation, then their median) in random order, next to CGAL's locate
// on its Delaunay triangulation of the same points with barycentric
// interpolation of the corner heights (one location per query). CGAL gets
// the queries in Hilbert order (spatial_sort) and the face of the previous
// one as its hint, its own way with a batch (in random order each locate
// walks from a random face, some fifty times slower than ours); ours runs
// on the same order and in random order.

#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace ovl::bench::trn_height_query_bench {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TVertexBase = CGAL::Triangulation_vertex_base_with_info_2<double, TKernel>;
using TDataStructure =
    CGAL::Triangulation_data_structure_2<TVertexBase, CGAL::Triangulation_face_base_2<TKernel>>;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel, TDataStructure>;

constexpr int PointCount = 1'000'000;
constexpr int QueryCount = 1'000'000;
// The model box (model units) on all three axes.
constexpr double Extent = 1000;

struct TSample {
    std::int32_t X, Y, Z;
};

// The model's points on the grid of the box, with random heights; the
// corners of the box first, so that every query lies inside the hull.
const std::vector<TSample>& Samples()
{
    static const std::vector<TSample> Points = [] {
        std::mt19937_64 Random(47);
        std::uniform_int_distribution<std::int32_t> Any(ovl::TrnGridMin, ovl::TrnGridMax);
        std::vector<TSample> P{{ovl::TrnGridMin, ovl::TrnGridMin, 0},
                               {ovl::TrnGridMax, ovl::TrnGridMin, 0},
                               {ovl::TrnGridMax, ovl::TrnGridMax, 0},
                               {ovl::TrnGridMin, ovl::TrnGridMax, 0}};
        while (P.size() < PointCount)
            P.push_back({Any(Random), Any(Random), Any(Random)});
        // Inserted in a random order, each point would be located by a walk
        // across half the model (minutes for both sides); in CGAL's spatial
        // order each walk is short, and both models still lie in memory alike.
        std::vector<TKernel::Point_2> Plan;
        for (const TSample& S : P)
            Plan.emplace_back(S.X, S.Y);
        std::vector<std::size_t> Order(P.size() - 4);
        std::iota(Order.begin(), Order.end(), std::size_t(4));
        using TTraits =
            CGAL::Spatial_sort_traits_adapter_2<TKernel,
                                                CGAL::Pointer_property_map<TKernel::Point_2>::type>;
        CGAL::spatial_sort(Order.begin(), Order.end(), TTraits(CGAL::make_property_map(Plan)));
        std::vector<TSample> Sorted(P.begin(), P.begin() + 4);
        for (const std::size_t i : Order)
            Sorted.push_back(P[i]);
        return Sorted;
    }();
    return Points;
}

// The query points in model units, inside the box.
const std::vector<ovl::TModelPoint>& Queries()
{
    static const std::vector<ovl::TModelPoint> Points = [] {
        std::mt19937_64 Random(48);
        std::uniform_real_distribution<double> Any(0.001, Extent - 0.001);
        std::vector<ovl::TModelPoint> P(QueryCount);
        for (auto& Q : P)
            Q = {Any(Random), Any(Random)};
        return P;
    }();
    return Points;
}

ovl::TTrnNode& NewNodeAt(ovl::TTriangulation& Trn, const TSample& S)
{
    ovl::TTrnNode& N = Trn.NewNode();
    N.FX = S.X;
    N.FY = S.Y;
    N.FZ = S.Z;
    return N;
}

// Our model of the samples over the box, built once.
ovl::TTriangulation& Model()
{
    static const std::unique_ptr<ovl::TTriangulation> Trn = [] {
        auto T = std::make_unique<ovl::TTriangulation>(nullptr);
        ovl::TTrnInputBox Box;
        Box.MaxX = Box.MaxY = Box.MaxZ = Extent;
        Box.HasZ = true;
        T->SetupMapping(Box);
        const std::vector<TSample>& S = Samples();
        ovl::TTrnNode* U = &NewNodeAt(*T, S[0]);
        ovl::TTrnNode* V = &NewNodeAt(*T, S[1]);
        ovl::TTrnNode* W = &NewNodeAt(*T, S[2]);
        if (!ovl::IsClockwise(*U, *V, *W))
            std::swap(V, W);
        ovl::TTrnTriangle& First = T->NewTriangle();
        First.P = {U, V, W};
        T->StartCache(&First);
        for (std::size_t i = 3; i < S.size(); ++i)
            T->InsertNode(NewNodeAt(*T, S[i]), false, false, false, 0);
        T->SetBuilt(true);
        return T;
    }();
    return *Trn;
}

// CGAL's triangulation of the same grid points with their model heights,
// inserted one by one in the same order as ours, so that both models lie in
// memory alike (a range insertion would sort them along a curve first).
const TDelaunay& CgalModel()
{
    static const std::unique_ptr<TDelaunay> D = [] {
        const ovl::TTriangulation& Trn = Model();
        auto Result = std::make_unique<TDelaunay>();
        TDelaunay::Face_handle Hint;
        for (const TSample& S : Samples()) {
            const TDelaunay::Vertex_handle V = Result->insert(TKernel::Point_2(S.X, S.Y), Hint);
            V->info() = Trn.GridToModelZ(S.Z);
            Hint = V->face();
        }
        return Result;
    }();
    return *D;
}

// The height at grid point Q by the face that contains it; NaN outside.
double CgalHeight(const TDelaunay& D, const TKernel::Point_2& Q, TDelaunay::Face_handle& Hint)
{
    Hint = D.locate(Q, Hint);
    if (D.is_infinite(Hint))
        return std::nan("");
    const TKernel::Point_2& A = Hint->vertex(0)->point();
    const TKernel::Point_2& B = Hint->vertex(1)->point();
    const TKernel::Point_2& C = Hint->vertex(2)->point();
    const double Area = (B.x() - A.x()) * (C.y() - A.y()) - (C.x() - A.x()) * (B.y() - A.y());
    const double WA =
        ((B.x() - Q.x()) * (C.y() - Q.y()) - (C.x() - Q.x()) * (B.y() - Q.y())) / Area;
    const double WB =
        ((C.x() - Q.x()) * (A.y() - Q.y()) - (A.x() - Q.x()) * (C.y() - Q.y())) / Area;
    return WA * Hint->vertex(0)->info() + WB * Hint->vertex(1)->info() +
           (1 - WA - WB) * Hint->vertex(2)->info();
}

// The queries in Hilbert order (as CGAL sorts a batch).
const std::vector<ovl::TModelPoint>& SortedQueries()
{
    static const std::vector<ovl::TModelPoint> Points = [] {
        std::vector<TKernel::Point_2> P;
        for (const ovl::TModelPoint& Q : Queries())
            P.emplace_back(Q.X, Q.Y);
        CGAL::spatial_sort(P.begin(), P.end());
        std::vector<ovl::TModelPoint> Result;
        for (const auto& Q : P)
            Result.push_back({Q.x(), Q.y()});
        return Result;
    }();
    return Points;
}

void HeightAtPointOvl(benchmark::State& State, bool Sorted)
{
    ovl::TTriangulation& Trn = Model();
    const std::vector<ovl::TModelPoint>& Q = Sorted ? SortedQueries() : Queries();
    for (auto _ : State)
        for (const ovl::TModelPoint& P : Q) {
            double H = 0;
            benchmark::DoNotOptimize(ovl::HeightAtPoint(Trn, P, H, 0, nullptr, true));
            benchmark::DoNotOptimize(H);
        }
    // Both sides answer the same heights (ties of cocircular points aside).
    const TDelaunay& D = CgalModel();
    TDelaunay::Face_handle Hint;
    int Differ = 0;
    for (std::size_t i = 0; i < Q.size(); i += 97) {
        double H = 0;
        if (!ovl::HeightAtPoint(Trn, Q[i], H, 0, nullptr, true)) {
            ++Differ;
            continue;
        }
        const double G = CgalHeight(
            D, TKernel::Point_2(Trn.ModelToGridX(Q[i].X), Trn.ModelToGridY(Q[i].Y)), Hint);
        Differ += !(std::fabs(G - H) <= 1e-6 * Extent);
    }
    if (Differ > int(Q.size() / 97 / 1000))
        State.SkipWithError("the heights differ from CGAL's");
    State.SetItemsProcessed(State.iterations() * std::int64_t(Q.size()));
}

void HeightAtPointCgal(benchmark::State& State)
{
    const ovl::TTriangulation& Trn = Model();
    const TDelaunay& D = CgalModel();
    std::vector<TKernel::Point_2> Q;
    for (const ovl::TModelPoint& P : Queries())
        Q.emplace_back(Trn.ModelToGridX(P.X), Trn.ModelToGridY(P.Y));
    CGAL::spatial_sort(Q.begin(), Q.end());
    TDelaunay::Face_handle Hint;
    for (auto _ : State)
        for (const TKernel::Point_2& P : Q)
            benchmark::DoNotOptimize(CgalHeight(D, P, Hint));
    State.SetItemsProcessed(State.iterations() * std::int64_t(Q.size()));
}

} // namespace

BENCHMARK_CAPTURE(HeightAtPointOvl, Random, false)
    ->Name("HeightAtPointRandom/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeightAtPointOvl, Sorted, true)
    ->Name("HeightAtPoint/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HeightAtPointCgal)->Name("HeightAtPoint/cgal")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_height_query_bench
