// A million points through Gauss-Krueger and Mercator, ours next to PROJ
// (tmerc, also with its +approx series, and merc), in both directions.
//
// Every Earth projection class and PROJ's equivalent, with the row that
// measures it ("Project<Row>" and "Unproject<Row>"; the file in brackets);
// "-" where PROJ has no such projection:
//
//   TConformalCylinderProjection       merc                Mercator
//   TAuthalicCylinderProjection        cea +lat_ts         AuthalicCylinder (Transverse)
//   TIsoCylinderProjection             cea (sphere)        IsoCylinder (Transverse)
//   TEquidistantCylinderProjection     -  (eqc keeps the sphere, ours the meridian arc)
//   TSquareEquidistantCylinderProjection eqc               SquareCylinder (Transverse)
//   TUrmaevCylinderProjection          -
//   TWetchCylinderProjection           cc                  CentralCylinder (Transverse)
//   TBrownCylinderProjection           -  (gall fixes its parallel at 45)
//   THollCylinderProjection            gall (parallel 45)  GallCylinder (Transverse)
//   TComboPerspectiveCylinderProjection -
//   TCassiniCylinderProjection         cass                Cassini (Transverse)
//   TTransverseCylinderProjection      tmerc (sphere)      GaussLambert (Transverse)
//   TGaussKrugerProjection             tmerc, +approx      GaussKruger
//   TWideGaussKrugerProjection         tmerc               WideGaussKruger (Transverse)
//   TUTMProjection                     utm                 UTM (Transverse)
//   TPointSinusoidal...                sinu                Sinusoidal (Pseudo)
//   TLineSinusoidal...                 eck6                LineSinusoidal (Pseudo)
//   TKavraiSinusoidal...               urmfps +n=sqrt(3)/2 KavraiSinusoidal (Pseudo)
//   TPointElliptic...                  moll                Mollweide (Pseudo)
//   TLineElliptic...                   -
//   TEkkertElliptic...                 eck4                EckertIV (Pseudo)
//   THoyovek..., TCombo..., TCombo1..., TCombo2...   -
//   TKavraiEllipticPseudocylinder...   -  (kav7 fixes the scale of x)
//   TGinzburgPseudocylinder...         -  (gins8 rounds the constants
//                                          otherwise, 180 m apart, no inverse)
//   TUrmaevSinusoidal...               urm5, forward only  UrmaevSinusoidal (Pseudo)
//   TUrmaevPseudocylinder..., TMichailov..., TTrapezoid...   -
//   TConformalConicProjection          lcc +k_0            ScaledConformal (Conic)
//   TLambertConformalConicProjection   lcc                 Lambert (Conic)
//   TConeConformalConicProjection      lcc (sphere)        TangentConformal (Conic)
//   TEquidistortion*ConformalConic...  lcc with the parallels they derive: the
//                                      conformal law of the three rows above
//   TAuthalic1ConicProjection          aea, one parallel   Authalic1 (Conic)
//   TAuthalic2ConicProjection          aea                 Authalic2, Authalic2Ellipsoid (Conic)
//   TAuthalicConic..., TAuthalic3...   aea with derived constants: that law
//   TEquidistant1ConicProjection       eqdc, one parallel  Equidistant1 (Conic)
//   TEquidistant3ConicProjection       eqdc                Equidistant3, Equidistant3Ellipsoid
//   (Conic) TEquidistantConic..., 2, 4, 5      eqdc with derived constants: that law
//   TPerspectiveConicProjection        -  (pconic is secant, ours a tangent
//                                          cone seen from a given distance)
//   TBonnPseudoconicProjection         bonne               Bonne (Pseudo)
//   THeartPseudoconicProjection        bonne +lat_1=90     Werner (Pseudo)
//   TLagrangePolyconicProjection       lagrng +W=1/K2      Lagrange (Pseudo)
//   TSimplePolyconicProjection         poly                SimplePolyconic (Pseudo)
//   TOrthogonalPolyconicProjection     rpoly, forward only OrthogonalPolyconic (Pseudo)
//   TModifiedPolyconic..., TAuthalicPolyconic...   -
//   TVihelPseudoazimuthal..., TGinzburg(1)Pseudoazimuthal...   -
//   TAzimuthalProjection               aeqd                Azimuthal, AzimuthalEllipsoid (Conic)
//   TAzimuthal1Projection              -  (aeqd has no scale factor)
//   TPoleConformalAzimuthalProjection  stere +lat_ts       PolarConformal (Conic)
//   TOvalConformalAzimuthalProjection  -
//   TEllipsoidConformalAzimuthal...    stere +lat_ts       SpheroidalConformal (Conic)
//   TSphereConformalAzimuthal...       stere (sphere)      SphereConformal (Conic)
//   TAuthalicAzimuthalProjection       laea                Authalic (Conic)
//   TAuthalic1AzimuthalProjection      -  (laea has no scale factor)
//   TGnomonicAzimuthalProjection       gnom                Gnomonic (Conic)
//   TStereographicAzimuthalProjection  stere               Stereographic (Conic)
//   TOrthographicAzimuthalProjection   ortho               Orthographic (Conic)
//   TLairAzimuthalProjection           -  (nsper sees from the near side)
//   TAnamorphousProjection             -
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/cylinder/AuthalicCylinderProjection.h"
#include "projections/cylinder/BrownCylinderProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/cylinder/ConformalCylinderProjection.h"
#include "projections/cylinder/EquidistantCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/HollCylinderProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"
#include "projections/cylinder/TransverseCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/cylinder/UrmaevCylinderProjection.h"
#include "projections/cylinder/WetchCylinderProjection.h"
#include "projections/cylinder/WideGaussKrugerProjection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::bench::projection_bench {

namespace {

using ovl::TModelPoint;
using ovl::TWorldProjection;
using ovl::bench::Case;
using ovl::bench::Points;

constexpr double KrasovskyA = 6378245;
constexpr double KrasovskyB = 6356863.0188;
constexpr double Wgs84A = 6378137;
constexpr double Wgs84B = 6356752.314245;
constexpr double CentralMeridian = 39;

const std::vector<TModelPoint>& ZonePoints()
{
    static const std::vector<TModelPoint> points =
        Points(CentralMeridian - 3, CentralMeridian + 3, -80, 80);
    return points;
}

const std::vector<TModelPoint>& WorldPoints()
{
    static const std::vector<TModelPoint> points = Points(-180, 180, -85, 85);
    return points;
}

std::unique_ptr<TWorldProjection> OurGaussKruger()
{
    auto p = std::make_unique<ovl::TGaussKrugerProjection>();
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetCentralMeridian(CentralMeridian);
    return p;
}

std::unique_ptr<TWorldProjection> OurMercator()
{
    auto p = std::make_unique<ovl::TConformalCylinderProjection>();
    p->SetEllipsoid(Wgs84A, Wgs84B);
    p->SetStandardParallel(0);
    return p;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"GaussKruger/proj", &OurGaussKruger, "+proj=tmerc +ellps=krass +lon_0=39 +k_0=1",
         &ZonePoints},
        {"Mercator/proj", &OurMercator, "+proj=merc +ellps=WGS84", &WorldPoints},
    };
    return cases;
}

/// PROJ's Gauss-Krueger with its faster series.
const Case& ApproxCase()
{
    static const Case approx{"GaussKruger/projapprox", &OurGaussKruger,
                             Cases()[0].Definition + " +approx", &ZonePoints};
    return approx;
}

/// Registers the four runs of every case, and PROJ's series on its own.
[[maybe_unused]] const bool Registered = [] {
    ovl::bench::RegisterCases(Cases());
    benchmark::RegisterBenchmark("ProjectGaussKruger/projapprox", ovl::bench::ProjectPeer,
                                 ApproxCase())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UnprojectGaussKruger/projapprox", ovl::bench::UnprojectPeer,
                                 ApproxCase())
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace ovl::bench::projection_bench
