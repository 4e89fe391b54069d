// Intersection, union, difference and symmetric difference of two polygons
// and the winding buffer of one, of 10 to 100,000 vertices each (the buffer
// of the smooth star up to 1,000,000), through the overlay engine, and the
// buffer of a polygon with 900 holes, next to GEOS on the same rings. Both sides start from their
// own polygons, made once before the timing, and an iteration is one call and the result's area
// (the result freed); ours and GEOS's run one after the other in one process. The small sizes are
// what clipping many parcels one by one costs per call.

#include "bench/PolygonPairs.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOverlay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <geos_c.h>
#include <vector>

namespace ovl::bench::polygon_overlay_bench {

namespace {

using namespace ovl;
using bench::ClockwiseArea;
using bench::GeosPolygon;
using bench::HoledSquare;
using bench::Operand;

enum TOperation { And, Or, Dif, Xor, Buffer, RaggedBuffer, HolesBuffer };

TOverlayOperation OverlayOf(TOperation Operation)
{
    return Operation == And ? oopAnd : Operation == Or ? oopOr : Operation == Dif ? oopDif : oopXor;
}

template <TOperation Operation> void Ours(benchmark::State& State)
{
    const int n = int(State.range(0));
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(Operand(0, n));
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(Operand(1, n));
    auto H = TShapeMultipart::CreateNew<TShapePolygon>(HoledSquare());
    double Area = 0;
    for (auto _ : State) {
        std::unique_ptr<TShapeMultipart> Result =
            Operation == HolesBuffer    ? H->MakeWindingBuffer(10, 32)
            : Operation == Buffer       ? B->MakeWindingBuffer(10, 32)
            : Operation == RaggedBuffer ? A->MakeWindingBuffer(10, 32)
                                        : PolygonOverlay(A.get(), B.get(), OverlayOf(Operation));
        Area = ClockwiseArea(Result.get());
        benchmark::DoNotOptimize(Area);
    }
    State.counters["area"] = Area;
    State.SetItemsProcessed(State.iterations() * n);
}

template <TOperation Operation> void Geos(benchmark::State& State)
{
    const int n = int(State.range(0));
    GEOSContextHandle_t H = GEOS_init_r();
    GEOSGeometry* A = GeosPolygon(H, Operand(0, n).front());
    GEOSGeometry* B = GeosPolygon(H, Operand(1, n).front());
    const TModelPointDynMatrix Rings = HoledSquare();
    GEOSGeometry* Shell = GeosPolygon(H, Rings.front());
    std::vector<GEOSGeometry*> Holes;
    for (std::size_t r = 1; r < Rings.size(); ++r) {
        GEOSGeometry* Hole = GeosPolygon(H, Rings[r]);
        Holes.push_back(GEOSGeom_clone_r(H, GEOSGetExteriorRing_r(H, Hole)));
        GEOSGeom_destroy_r(H, Hole);
    }
    GEOSGeometry* HoledPolygon =
        GEOSGeom_createPolygon_r(H, GEOSGeom_clone_r(H, GEOSGetExteriorRing_r(H, Shell)),
                                 Holes.data(), static_cast<unsigned>(Holes.size()));
    GEOSGeom_destroy_r(H, Shell);
    double Area = 0;
    for (auto _ : State) {
        GEOSGeometry* Result = Operation == HolesBuffer ? GEOSBuffer_r(H, HoledPolygon, 10, 8)
                               : Operation == And       ? GEOSIntersection_r(H, A, B)
                               : Operation == Or        ? GEOSUnion_r(H, A, B)
                               : Operation == Dif       ? GEOSDifference_r(H, A, B)
                               : Operation == Xor       ? GEOSSymDifference_r(H, A, B)
                               : Operation == Buffer    ? GEOSBuffer_r(H, B, 10, 8)
                                                        : GEOSBuffer_r(H, A, 10, 8);
        GEOSArea_r(H, Result, &Area);
        benchmark::DoNotOptimize(Area);
        GEOSGeom_destroy_r(H, Result);
    }
    GEOSGeom_destroy_r(H, A);
    GEOSGeom_destroy_r(H, B);
    GEOSGeom_destroy_r(H, HoledPolygon);
    GEOS_finish_r(H);
    State.counters["area"] = Area;
    State.SetItemsProcessed(State.iterations() * n);
}

// The sizes of both operands, a decade apart.
void Sizes(benchmark::internal::Benchmark* B)
{
    B->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Ours<And>)->Name("PolygonAnd/ovl")->Apply(Sizes);
BENCHMARK(Geos<And>)->Name("PolygonAnd/geos")->Apply(Sizes);
BENCHMARK(Ours<Or>)->Name("PolygonOr/ovl")->Apply(Sizes);
BENCHMARK(Geos<Or>)->Name("PolygonOr/geos")->Apply(Sizes);
BENCHMARK(Ours<Dif>)->Name("PolygonDif/ovl")->Apply(Sizes);
BENCHMARK(Geos<Dif>)->Name("PolygonDif/geos")->Apply(Sizes);
BENCHMARK(Ours<Xor>)->Name("PolygonXor/ovl")->Apply(Sizes);
BENCHMARK(Geos<Xor>)->Name("PolygonXor/geos")->Apply(Sizes);
// The buffer of the smooth star, and of the ragged one, whose outline
// crosses itself at nearly every vertex.
BENCHMARK(Ours<Buffer>)->Name("PolygonBuffer/ovl")->Apply(Sizes);
BENCHMARK(Geos<Buffer>)->Name("PolygonBuffer/geos")->Apply(Sizes);
// The smooth star at half a million and a million vertices, where an
// answer once was refused: GEOS takes under a second.
BENCHMARK(Ours<Buffer>)
    ->Name("PolygonBufferLarge/ovl")
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<Buffer>)
    ->Name("PolygonBufferLarge/geos")
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<RaggedBuffer>)->Name("PolygonBufferRagged/ovl")->Apply(Sizes);
BENCHMARK(Geos<RaggedBuffer>)->Name("PolygonBufferRagged/geos")->Apply(Sizes);
// The buffer of a polygon with 900 holes: many rings apart.
BENCHMARK(Ours<HolesBuffer>)
    ->Name("PolygonBufferHoles/ovl")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Geos<HolesBuffer>)
    ->Name("PolygonBufferHoles/geos")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::polygon_overlay_bench
