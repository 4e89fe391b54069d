// Intersection, union and the winding buffer of two polygons of 10,000
// vertices through the overlay engine, next to GEOS on the same rings; both
// start from the point arrays and end with the result's area.

#include "bench/StarRings.h"
#include "shapes/PolygonOverlay.h"
#include "shapes/ShapeMultipart.h"

#include <benchmark/benchmark.h>

#include <geos_c.h>

namespace {

using namespace ovl;

enum TOperation { And, Or, Buffer, RaggedBuffer };

/// The ragged star and the smooth one moved by a third of their radius.
TModelPointDynMatrix Operand(int Index, int n)
{
    TModelPointDynArray Ring = bench::StarRing(Index == 0 ? bench::Ragged : bench::Smooth, n);
    if (Index == 1)
        for (TModelPoint& P : Ring)
            P = {P.X + 300, P.Y + 170};
    return {Ring};
}

double ClockwiseArea(const TShapeMultipart& Polygon)
{
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Polygon.GetAllPoints())
        for (std::size_t i = 0, n = Ring.size(); i < n; ++i)
            Sum -= Ring[i].X * Ring[(i + 1) % n].Y - Ring[(i + 1) % n].X * Ring[i].Y;
    return Sum / 2;
}

template <TOperation Operation> void Ours(benchmark::State& State)
{
    const int n = int(State.range(0));
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(Operand(0, n));
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(Operand(1, n));
    double Area = 0;
    for (auto _ : State) {
        std::unique_ptr<TShapeMultipart> Result =
            Operation == Buffer ? B->MakeWindingBuffer(10, 32)
            : Operation == RaggedBuffer
                ? A->MakeWindingBuffer(10, 32)
                : PolygonOverlay(A.get(), B.get(), Operation == And ? oopAnd : oopOr);
        Area = ClockwiseArea(*Result);
        benchmark::DoNotOptimize(Area);
    }
    State.counters["area"] = Area;
    State.SetItemsProcessed(State.iterations() * n);
}

GEOSGeometry* GeosPolygon(GEOSContextHandle_t H, const TModelPointDynArray& Ring)
{
    const unsigned n = unsigned(Ring.size());
    GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(H, n + 1, 2);
    for (unsigned i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(H, Sequence, i, Ring[i % n].X, Ring[i % n].Y);
    return GEOSGeom_createPolygon_r(H, GEOSGeom_createLinearRing_r(H, Sequence), nullptr, 0);
}

template <TOperation Operation> void Geos(benchmark::State& State)
{
    const int n = int(State.range(0));
    GEOSContextHandle_t H = GEOS_init_r();
    GEOSGeometry* A = GeosPolygon(H, Operand(0, n).front());
    GEOSGeometry* B = GeosPolygon(H, Operand(1, n).front());
    double Area = 0;
    for (auto _ : State) {
        GEOSGeometry* Result = Operation == And      ? GEOSIntersection_r(H, A, B)
                               : Operation == Or     ? GEOSUnion_r(H, A, B)
                               : Operation == Buffer ? GEOSBuffer_r(H, B, 10, 8)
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

BENCHMARK(Ours<And>)->Name("PolygonAnd/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<And>)->Name("PolygonAnd/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<Or>)->Name("PolygonOr/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Or>)->Name("PolygonOr/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
// The buffer of the smooth star, and of the ragged one, whose outline
// crosses itself at nearly every vertex.
BENCHMARK(Ours<Buffer>)->Name("PolygonBuffer/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Buffer>)->Name("PolygonBuffer/geos")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<RaggedBuffer>)
    ->Name("PolygonBufferRagged/ovl")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<RaggedBuffer>)
    ->Name("PolygonBufferRagged/geos")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
