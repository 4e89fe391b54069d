// A million points through the pseudocylinders, the pseudoconics and the
// polyconics PROJ also has, ours next to PROJ (sinu, moll, eck4, eck6,
// urmfps, urm5, bonne and Werner's bonne, poly, lagrng, rpoly), in both
// directions where PROJ inverts (urm5 and rpoly it does not). The simple
// polyconic inverts by Newton steps in the latitude alone, the others in
// closed form.
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/polyconic/BonnPseudoconicProjection.h"
#include "projections/polyconic/HeartPseudoconicProjection.h"
#include "projections/polyconic/LagrangePolyconicProjection.h"
#include "projections/polyconic/OrthogonalPolyconicProjection.h"
#include "projections/polyconic/SimplePolyconicProjection.h"
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/KavraiEllipticPseudocylinderProjection.h"
#include "projections/pseudocylinder/KavraiSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/LineSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevSinusoidalPseudocylinderProjection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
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

/// PROJ's Urmaev V with our sinusoidal's constants: n = 0.8, the cubic's
/// 0.138175 as q / 3, and the x factor m = 0.877383 through alpha.
std::string UrmaevDefinition()
{
    const double m2 = 0.877383 * 0.877383;
    const double alpha = std::acos(std::sqrt(m2 * 0.36 / (1 - 0.64 * m2)));
    char definition[160];
    std::snprintf(definition, sizeof definition,
                  "+proj=urm5 +n=0.8 +q=0.414525 +alpha=%.17g +R=6370997",
                  alpha * 180 / 3.14159265358979323846);
    return definition;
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
        {"LineSinusoidal/eck6", &Made<ovl::TLineSinusoidalIsometricPseudocylinderProjection>,
         "+proj=eck6 +R=6370997", &WorldPoints},
        {"KavraiSinusoidal/urmfps", &Made<ovl::TKavraiSinusoidalIsometricPseudocylinderProjection>,
         "+proj=urmfps +n=0.86602540378443864676 +R=6370997", &WorldPoints},
        // PROJ has no inverse of Urmaev's; its y factor 1 / (n m) differs
        // from ours (1.42469) in the sixth digit: metres at the poles.
        {"UrmaevSinusoidal/urm5", &Made<ovl::TUrmaevSinusoidalPseudocylinderProjection>,
         UrmaevDefinition(), &WorldPoints, false, 20},
        {"Werner/bonne", &Made<ovl::THeartPseudoconicProjection>,
         "+proj=bonne +lat_1=90 +lon_0=30 +R=6370997", &WorldPoints},
        {"Lagrange/lagrng",
         [] {
             // K2 = 1 / W, and K1 = K2 keeps PROJ's scale 2R / W at the
             // centre; the straight parallel is the equator.
             auto p = Made<ovl::TLagrangePolyconicProjection>();
             p->SetEllipsoid(6370997, 6370997);
             p->SetStandardParallel(0);
             p->SetKs(0.5, 0.5);
             return p;
         },
         "+proj=lagrng +W=2 +lat_1=0 +lon_0=30 +R=6370997", &WorldPoints},
        // PROJ has no inverse of the rectangular polyconic.
        {"OrthogonalPolyconic/rpoly",
         [] {
             // PROJ's is on the sphere only.
             auto p = Made<ovl::TOrthogonalPolyconicProjection>();
             p->SetEllipsoid(6370997, 6370997);
             return p;
         },
         "+proj=rpoly +lon_0=30 +R=6370997", &WorldPoints, false},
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
