// Self-intersection of a simple ring, ours next to GEOS isSimple, on a ragged
// star (edges of every length and direction) and a smooth wavy circle, at
// 10^4 and 10^5 vertices.

#include "bench/StarRings.h"
#include "geometry/primitives/Intersections.h"

#include <benchmark/benchmark.h>

#include <geos_c.h>

namespace ovl::bench::self_intersection_bench {

namespace {

using ovl::bench::Ragged;
using ovl::bench::Smooth;
using TShape = ovl::bench::TStarShape;

const ovl::TModelPointDynArray& Ring(TShape shape, int n)
{
    return ovl::bench::StarRing(shape, n);
}

template <TShape Shape> void Ours(benchmark::State& state)
{
    // Braces make a matrix of one part holding a copy of the ring; it is built before the loop, so
    // the copy is not timed.
    const ovl::TModelPointDynMatrix parts{Ring(Shape, int(state.range(0)))};
    for (auto _ : state) {
        if (ovl::SelfIntersects(parts, true, true)) {
            state.SkipWithError("a simple ring was found self-intersecting");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <TShape Shape> void Geos(benchmark::State& state)
{
    const ovl::TModelPointDynArray& ring = Ring(Shape, int(state.range(0)));
    GEOSContextHandle_t h = GEOS_init_r();
    const unsigned n = unsigned(ring.size());
    // GEOS wants a linear ring closed, hence n + 1 coordinates: with n = 10,000, i = 10,000 reads
    // ring[0] again through i % n.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n + 1, 2);
    for (unsigned i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(h, seq, i, ring[i % n].X, ring[i % n].Y);
    // The ring takes ownership of seq, so only the geometry is destroyed below.
    GEOSGeometry* geometry = GEOSGeom_createLinearRing_r(h, seq);
    for (auto _ : state) {
        // The answer is 1 for simple, 0 for not simple and 2 for an exception, so testing against
        // 1 stops on a failure too. A break rather than a return, because the geometry and the
        // context must still be freed.
        if (GEOSisSimple_r(h, geometry) != 1) {
            state.SkipWithError("GEOS found the ring not simple");
            break;
        }
    }
    GEOSGeom_destroy_r(h, geometry);
    GEOS_finish_r(h);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Both sides go through here, so they are measured at the same sizes and with the same
    // repetitions.
    b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Repetitions(3);
}

BENCHMARK(Ours<Ragged>)->Name("SelfIntersectsRagged/ovl")->Apply(Sizes);
BENCHMARK(Geos<Ragged>)->Name("SelfIntersectsRagged/geos")->Apply(Sizes);
BENCHMARK(Ours<Smooth>)->Name("SelfIntersectsSmooth/ovl")->Apply(Sizes);
BENCHMARK(Geos<Smooth>)->Name("SelfIntersectsSmooth/geos")->Apply(Sizes);

} // namespace

} // namespace ovl::bench::self_intersection_bench
