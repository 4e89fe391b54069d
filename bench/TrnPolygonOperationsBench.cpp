// Intersection, union and difference of two polygons of 10,000 vertices
// through the triangulation (PolygonAnd, PolygonOr, PolygonDif with the
// triangulation registered), next to GEOS on the same rings; both start from
// the point arrays and end with the result's area.

#include "bench/PolygonPairs.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "triangulation/analyses/TrnOverlayTriangulation.h"

#include <benchmark/benchmark.h>

#include <geos_c.h>
#include <memory>

namespace ovl::bench::trn_polygon_operations_bench {

namespace {

using namespace ovl;
using bench::ClockwiseArea;
using bench::GeosPolygon;
using bench::Operand;

enum TOperation { And, Or, Dif };

template <TOperation Operation> void Ours(benchmark::State& State)
{
    const int n = int(State.range(0));
    RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(Operand(0, n));
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(Operand(1, n));
    double Area = 0;
    for (auto _ : State) {
        std::unique_ptr<TShapeMultipart> Result = Operation == And  ? PolygonAnd(A.get(), B.get())
                                                  : Operation == Or ? PolygonOr(A.get(), B.get())
                                                                    : PolygonDif(A.get(), B.get());
        Area = ClockwiseArea(Result.get());
        benchmark::DoNotOptimize(Area);
    }
    RegisterOverlayTriangulation({});
    State.counters["area"] = Area;
    State.SetItemsProcessed(State.iterations() * n);
}

template <TOperation Operation> void Geos(benchmark::State& State)
{
    const int n = int(State.range(0));
    GEOSContextHandle_t H = GEOS_init_r();
    double Area = 0;
    for (auto _ : State) {
        GEOSGeometry* A = GeosPolygon(H, Operand(0, n).front());
        GEOSGeometry* B = GeosPolygon(H, Operand(1, n).front());
        GEOSGeometry* Result = Operation == And  ? GEOSIntersection_r(H, A, B)
                               : Operation == Or ? GEOSUnion_r(H, A, B)
                                                 : GEOSDifference_r(H, A, B);
        GEOSArea_r(H, Result, &Area);
        benchmark::DoNotOptimize(Area);
        GEOSGeom_destroy_r(H, Result);
        GEOSGeom_destroy_r(H, A);
        GEOSGeom_destroy_r(H, B);
    }
    GEOS_finish_r(H);
    State.counters["area"] = Area;
    State.SetItemsProcessed(State.iterations() * n);
}

} // namespace

BENCHMARK(Ours<And>)->Name("TrnPolygonAnd/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<And>)->Name("TrnPolygonAnd/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<Or>)->Name("TrnPolygonOr/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Or>)->Name("TrnPolygonOr/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<Dif>)->Name("TrnPolygonDif/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Dif>)->Name("TrnPolygonDif/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_polygon_operations_bench
