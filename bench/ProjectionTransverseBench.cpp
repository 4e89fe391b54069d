// A million points through the transverse cylinders and the normal
// cylinders not measured elsewhere, ours next to PROJ (cass, tmerc on the
// sphere and over a wide zone, utm, cea on the ellipsoid and the sphere,
// eqc, cc, gall), in both directions. Each row of the table is one of our
// classes with its parameters and PROJ's definition of the same projection.
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/cylinder/AuthalicCylinderProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ConformalCylinderProjection.h"
#include "projections/cylinder/HollCylinderProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"
#include "projections/cylinder/TransverseCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/cylinder/WetchCylinderProjection.h"
#include "projections/cylinder/WideGaussKrugerProjection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ovl::bench::projection_transverse_bench {

namespace {

using ovl::TModelPoint;
using ovl::TWorldProjection;
using ovl::bench::Case;
using ovl::bench::Points;

constexpr double KrasovskyA = 6378245;
constexpr double KrasovskyB = 6356863.0188;
constexpr double Wgs84A = 6378137;
constexpr double Wgs84B = 6356752.314245;

/// Within 40 degrees of the central meridian 15.
const std::vector<TModelPoint>& SpherePoints()
{
    static const std::vector<TModelPoint> points = Points(-25, 55, -80, 80);
    return points;
}

/// Within 30 degrees of the central meridian 39.
const std::vector<TModelPoint>& WidePoints()
{
    static const std::vector<TModelPoint> points = Points(9, 69, -80, 80);
    return points;
}

/// UTM zone 37 (central meridian 39).
const std::vector<TModelPoint>& ZonePoints()
{
    static const std::vector<TModelPoint> points = Points(36, 42, -80, 84);
    return points;
}

const std::vector<TModelPoint>& WorldPoints()
{
    static const std::vector<TModelPoint> points = Points(-180, 180, -85, 85);
    return points;
}

/// T with the sphere of the benchmarks, the central meridian lon0 and no
/// origin.
template <class T> std::unique_ptr<TWorldProjection> Made(double lon0)
{
    auto p = std::make_unique<T>();
    p->SetSphere(6370997);
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetCentralMeridian(lon0);
    p->SetStandardParallel(30);
    p->SetOrigin(0, 0);
    return p;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"Cassini/cass", [] { return Made<ovl::TCassiniCylinderProjection>(15); },
         "+proj=cass +R=6370997 +lon_0=15", &SpherePoints},
        {"GaussLambert/tmerc", [] { return Made<ovl::TTransverseCylinderProjection>(15); },
         "+proj=tmerc +R=6370997 +lon_0=15", &SpherePoints},
        {"WideGaussKruger/tmerc", [] { return Made<ovl::TWideGaussKrugerProjection>(39); },
         "+proj=tmerc +ellps=krass +lon_0=39", &WidePoints},
        {"UTM/utm",
         [] {
             auto p = Made<ovl::TUTMProjection>(39);
             p->SetEllipsoid(Wgs84A, Wgs84B);
             p->SetOrigin(500000, 0);
             return p;
         },
         "+proj=utm +zone=37 +ellps=WGS84", &ZonePoints},
        {"AuthalicCylinder/cea", [] { return Made<ovl::TAuthalicCylinderProjection>(0); },
         "+proj=cea +lat_ts=30 +ellps=krass", &WorldPoints},
        {"SquareCylinder/eqc", [] { return Made<ovl::TSquareEquidistantCylinderProjection>(0); },
         "+proj=eqc +R=6370997", &WorldPoints},
        {"IsoCylinder/cea", [] { return Made<ovl::TIsoCylinderProjection>(0); },
         "+proj=cea +R=6370997", &WorldPoints},
        {"CentralCylinder/cc", [] { return Made<ovl::TWetchCylinderProjection>(0); },
         "+proj=cc +R=6370997", &WorldPoints},
        {"GallCylinder/gall",
         [] {
             auto p = Made<ovl::THollCylinderProjection>(0);
             p->SetStandardParallel(45);
             return p;
         },
         "+proj=gall +R=6370997", &WorldPoints},
    };
    return cases;
}

/// Registers the four runs of every case.
[[maybe_unused]] const bool Registered = [] {
    ovl::bench::RegisterCases(Cases());
    return true;
}();

} // namespace

} // namespace ovl::bench::projection_transverse_bench
