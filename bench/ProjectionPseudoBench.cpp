// A million points through the sinusoidal, Mollweide's, Eckert IV, Bonne and
// simple polyconic projections, ours next to PROJ (sinu, moll, eck4, bonne,
// poly), in both directions. The simple polyconic inverts by Newton steps in
// the latitude alone, the others in closed form.
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/IsometricPseudocylinderProjections.h"
#include "projections/PolyconicProjections.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ovl::bench::projection_pseudo_bench {

namespace {

using ovl::TModelPoint;
using ovl::TWorldProjection;
using ovl::bench::Case;
using ovl::bench::Points;

/// The whole world up to latitude 80.
const std::vector<TModelPoint>& WorldPoints()
{
    static const std::vector<TModelPoint> points = Points(-180, 180, -80, 80);
    return points;
}

/// Mid latitudes around the central meridian 30.
const std::vector<TModelPoint>& RegionPoints()
{
    static const std::vector<TModelPoint> points = Points(0, 60, 25, 75);
    return points;
}

template <class T> std::unique_ptr<TWorldProjection> Made()
{
    auto p = std::make_unique<T>();
    p->SetSphere(6370997);
    p->SetEllipsoid(6378245, 6356863.0188);
    p->SetCentralMeridian(30);
    p->SetStandardParallel(45);
    p->SetOrigin(0, 0);
    return p;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"Sinusoidal/sinu", &Made<ovl::TPointSinusoidalIsometricPseudocylinderProjection>,
         "+proj=sinu +R=6370997", &WorldPoints},
        {"Mollweide/moll", &Made<ovl::TPointEllipticIsometricPseudocylinderProjection>,
         "+proj=moll +R=6370997", &WorldPoints},
        {"EckertIV/eck4", &Made<ovl::TEkkertEllipticIsometricPseudocylinderProjection>,
         "+proj=eck4 +R=6370997", &WorldPoints},
        {"Bonne/bonne", &Made<ovl::TBonnPseudoconicProjection>,
         "+proj=bonne +lat_1=45 +lon_0=30 +a=6378245 +b=6356863.0188", &RegionPoints},
        {"SimplePolyconic/poly", &Made<ovl::TSimplePolyconicProjection>,
         "+proj=poly +lon_0=30 +a=6378245 +b=6356863.0188", &RegionPoints},
    };
    return cases;
}

/// Registers the four runs of every case.
[[maybe_unused]] const bool Registered = [] {
    ovl::bench::RegisterCases(Cases());
    return true;
}();

} // namespace

} // namespace ovl::bench::projection_pseudo_bench
