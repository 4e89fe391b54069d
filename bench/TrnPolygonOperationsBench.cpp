// Intersection, union and difference of two polygons of 10,000 vertices,
// and the winding buffers of polygons, with the triangulation registered as
// in any program that links it (PolygonAnd, PolygonOr, PolygonDif and
// MakeWindingBuffer then choose their engine), next to GEOS on the same
// rings.
//
// Method: both sides get their operands made before the timed loop (our
// polygons, GEOS geometries of the same rings) and end each iteration with
// the result's area, which the table shows beside the times. One thread on
// each side; GEOS as the distribution ships it, called through its C API as
// its users do. The buffers: ours at 32 segments a full circle, GEOS at 8
// a quarter (the same 32); the smooth star, the ragged one (its outline
// crosses itself at nearly every vertex), the smooth star with 8 holes, and
// a square with 900 holes.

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

enum TOperation { And, Or, Dif, Buffer, RaggedBuffer, HoledBuffer, HolesBuffer };

/// The rings operation Operation works on: its first operand.
TModelPointDynMatrix FirstOperand(TOperation Operation, int n)
{
    switch (Operation) {
    case Buffer:
        return Operand(1, n);
    case HoledBuffer:
        return HoledStar(n);
    case HolesBuffer:
        return HoledSquare();
    default:
        return Operand(0, n);
    }
}

template <TOperation Operation> void Ours(benchmark::State& State)
{
    const int n = int(State.range(0));
    RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(FirstOperand(Operation, n));
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(Operand(1, n));
    double Area = 0;
    for (auto _ : State) {
        std::unique_ptr<TShapeMultipart> Result = Operation == And   ? PolygonAnd(A.get(), B.get())
                                                  : Operation == Or  ? PolygonOr(A.get(), B.get())
                                                  : Operation == Dif ? PolygonDif(A.get(), B.get())
                                                                     : A->MakeWindingBuffer(10, 32);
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
    GEOSGeometry* A = GeosPolygonWithHoles(H, FirstOperand(Operation, n));
    GEOSGeometry* B = GeosPolygon(H, Operand(1, n).front());
    double Area = 0;
    for (auto _ : State) {
        GEOSGeometry* Result = Operation == And   ? GEOSIntersection_r(H, A, B)
                               : Operation == Or  ? GEOSUnion_r(H, A, B)
                               : Operation == Dif ? GEOSDifference_r(H, A, B)
                                                  : GEOSBuffer_r(H, A, 10, 8);
        GEOSArea_r(H, Result, &Area);
        benchmark::DoNotOptimize(Area);
        GEOSGeom_destroy_r(H, Result);
    }
    GEOSGeom_destroy_r(H, A);
    GEOSGeom_destroy_r(H, B);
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
BENCHMARK(Ours<Buffer>)->Name("TrnPolygonBuffer/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Buffer>)->Name("TrnPolygonBuffer/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<RaggedBuffer>)
    ->Name("TrnPolygonBufferRagged/ovl")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<RaggedBuffer>)
    ->Name("TrnPolygonBufferRagged/geos")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<HoledBuffer>)
    ->Name("TrnPolygonBufferHoled/ovl")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<HoledBuffer>)
    ->Name("TrnPolygonBufferHoled/geos")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<HolesBuffer>)
    ->Name("TrnPolygonBufferHoles/ovl")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<HolesBuffer>)
    ->Name("TrnPolygonBufferHoles/geos")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_polygon_operations_bench
