// A million points through the cones and the azimuthal projections, ours next
// to PROJ (lcc tangent, secant-scaled and on the sphere; aea and eqdc with
// one and two standard parallels on the sphere and the ellipsoid; stere,
// aeqd, laea, gnom, ortho; the polar stereographic of the ellipsoid,
// Postel's on the ellipsoid), in both directions. Our inverses are closed
// (Postel's on the ellipsoid by the geodesic's direct problem).
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/azimuthal/AuthalicAzimuthalProjection.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "projections/azimuthal/EllipsoidConformalAzimuthalProjection.h"
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"
#include "projections/azimuthal/OrthographicAzimuthalProjection.h"
#include "projections/azimuthal/PoleConformalAzimuthalProjection.h"
#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"
#include "projections/conic/Authalic1ConicProjection.h"
#include "projections/conic/Authalic2ConicProjection.h"
#include "projections/conic/ConeConformalConicProjection.h"
#include "projections/conic/ConformalConicProjection.h"
#include "projections/conic/Equidistant1ConicProjection.h"
#include "projections/conic/Equidistant3ConicProjection.h"
#include "projections/conic/LambertConformalConicProjection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::bench::projection_conic_bench {

namespace {

using ovl::TModelPoint;
using ovl::TWorldProjection;
using ovl::bench::Case;
using ovl::bench::Points;

constexpr double KrasovskyA = 6378245;
constexpr double KrasovskyB = 6356863.0188;

/// Mid latitudes around the central meridian 30.
const std::vector<TModelPoint>& ConePoints()
{
    static const std::vector<TModelPoint> points = Points(0, 60, 25, 75);
    return points;
}

/// Within 39 degrees of the pole (20, 0): inside the gnomonic's 45.
const std::vector<TModelPoint>& PolePoints()
{
    static const std::vector<TModelPoint> points = Points(-30, 30, -5, 45);
    return points;
}

/// North of latitude 50: around the north pole.
const std::vector<TModelPoint>& NorthPoints()
{
    static const std::vector<TModelPoint> points = Points(-180, 180, 50, 90);
    return points;
}

/// T on Krasovsky's ellipsoid about the north pole (30 down), true to scale
/// on the parallel 71.
template <class T> std::unique_ptr<TWorldProjection> Polar()
{
    auto p = std::make_unique<T>();
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetPole(90, 30);
    p->SetRotation(0);
    p->SetStandardParallel(71);
    p->SetOrigin(0, 0);
    return p;
}

template <class T> std::unique_ptr<TWorldProjection> Sphere()
{
    auto p = std::make_unique<T>();
    p->SetEllipsoid(6370997, 6370997);
    p->SetSphere(6370997);
    p->SetCentralMeridian(30);
    p->SetOrigin(0, 0);
    return p;
}

template <class T> std::unique_ptr<TWorldProjection> AboutPole()
{
    auto p = Sphere<T>();
    p->SetPole(20, 0);
    p->SetCentralMeridian(0);
    p->SetRotation(0);
    return p;
}

const std::vector<Case>& Cases()
{
    const std::string pole = " +lat_0=20 +lon_0=0 +R=6370997";
    const std::string polar = "+proj=stere +lat_0=90 +lat_ts=71 +lon_0=30 +ellps=krass";
    const std::string krasovsky = " +a=6378245 +b=6356863.0188";
    static const std::vector<Case> cases = {
        {"Lambert/lcc",
         [] {
             auto p = Sphere<ovl::TLambertConformalConicProjection>();
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(52);
             return p;
         },
         "+proj=lcc +lat_1=52 +lat_0=0 +lon_0=30 +a=6378245 +b=6356863.0188", &ConePoints},
        {"Authalic2/aea",
         [] {
             auto p = Sphere<ovl::TAuthalic2ConicProjection>();
             p->SetStandardParallels(30, 60);
             return p;
         },
         "+proj=aea +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=30 +R=6370997", &ConePoints},
        {"Equidistant3/eqdc",
         [] {
             auto p = Sphere<ovl::TEquidistant3ConicProjection>();
             p->SetStandardParallels(30, 60);
             return p;
         },
         "+proj=eqdc +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=30 +R=6370997", &ConePoints},
        {"Stereographic/stere", &AboutPole<ovl::TStereographicAzimuthalProjection>,
         "+proj=stere" + pole, &PolePoints},
        {"Azimuthal/aeqd", &AboutPole<ovl::TAzimuthalProjection>, "+proj=aeqd" + pole, &PolePoints},
        {"Authalic/laea", &AboutPole<ovl::TAuthalicAzimuthalProjection>, "+proj=laea" + pole,
         &PolePoints},
        {"Gnomonic/gnom", &AboutPole<ovl::TGnomonicAzimuthalProjection>, "+proj=gnom" + pole,
         &PolePoints},
        {"Orthographic/ortho", &AboutPole<ovl::TOrthographicAzimuthalProjection>,
         "+proj=ortho" + pole, &PolePoints},
        {"AzimuthalEllipsoid/aeqd",
         [] {
             auto p = Polar<ovl::TAzimuthalProjection>();
             p->SetPole(60, 30);
             return p;
         },
         "+proj=aeqd +lat_0=60 +lon_0=30 +ellps=krass", &NorthPoints},
        {"PolarConformal/stere", &Polar<ovl::TPoleConformalAzimuthalProjection>, polar,
         &NorthPoints},
        {"SpheroidalConformal/stere", &Polar<ovl::TEllipsoidConformalAzimuthalProjection>, polar,
         &NorthPoints},
        {"SphereConformal/stere", &AboutPole<ovl::TSphereConformalAzimuthalProjection>,
         "+proj=stere" + pole, &PolePoints},
        {"TangentConformal/lcc",
         [] {
             auto p = Sphere<ovl::TConeConformalConicProjection>();
             p->SetStandardParallel(60);
             return p;
         },
         "+proj=lcc +lat_1=60 +lat_0=90 +lon_0=30 +R=6370997", &ConePoints},
        {"ScaledConformal/lcc",
         [] {
             auto p = Sphere<ovl::TConformalConicProjection>();
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(60);
             p->SetScaleFactor(0.9996);
             return p;
         },
         "+proj=lcc +lat_1=60 +lat_0=60 +k_0=0.9996 +lon_0=30" + krasovsky, &ConePoints},
        {"Authalic1/aea",
         [] {
             auto p = Sphere<ovl::TAuthalic1ConicProjection>();
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(50);
             return p;
         },
         "+proj=aea +lat_1=50 +lat_2=50 +lat_0=0 +lon_0=30" + krasovsky, &ConePoints},
        {"Authalic2Ellipsoid/aea",
         [] {
             auto p = Sphere<ovl::TAuthalic2ConicProjection>();
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallels(30, 60);
             return p;
         },
         "+proj=aea +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=30" + krasovsky, &ConePoints},
        {"Equidistant1/eqdc",
         [] {
             auto p = Sphere<ovl::TEquidistant1ConicProjection>();
             p->SetStandardParallel(40);
             return p;
         },
         "+proj=eqdc +lat_1=40 +lat_2=40 +lat_0=0 +lon_0=30 +R=6370997", &ConePoints},
        {"Equidistant3Ellipsoid/eqdc",
         [] {
             auto p = Sphere<ovl::TEquidistant3ConicProjection>();
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallels(30, 60);
             return p;
         },
         "+proj=eqdc +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=30" + krasovsky, &ConePoints},
    };
    return cases;
}

/// Registers the four runs of every case.
[[maybe_unused]] const bool Registered = [] {
    ovl::bench::RegisterCases(Cases());
    return true;
}();

} // namespace

} // namespace ovl::bench::projection_conic_bench
