// A million points through the cones and the azimuthal projections, ours next
// to PROJ (lcc, aea, eqdc; stere, aeqd, laea, gnom, ortho), in both
// directions. Our inverses are the iterative inverse.

#include "bench/ProjPeer.h"
#include "projections/AzimuthalProjections.h"
#include "projections/ConicProjections.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ovl::TFlatPoint;
using ovl::TModelPoint;
using ovl::TWorldProjection;
using ovl::bench::PointCount;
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

/// One of our classes and the PROJ definition of the same projection.
struct Case {
    std::string Name;
    std::function<std::unique_ptr<TWorldProjection>()> Make;
    std::string Definition;
    const std::vector<TModelPoint>& (*Sample)();
};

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
    };
    return cases;
}

using ovl::bench::ProjPeer;
using ovl::bench::TransGeneric;

/// PROJ's cones put the equator on the central meridian at y = 0, ours the
/// pole image at the polar radius: y is compared between two points.
bool AgreesWithPeer(const Case& c, const std::vector<TModelPoint>& points,
                    const std::vector<TFlatPoint>& flat)
{
    ProjPeer peer(c.Definition);
    std::vector<double> x{proj_torad(points[0].X), proj_torad(points[1].X)};
    std::vector<double> y{proj_torad(points[0].Y), proj_torad(points[1].Y)};
    TransGeneric(peer.Operation(), PJ_FWD, x, y);
    return std::fabs(flat[0].X - x[0]) < 1e-3 && std::fabs(flat[1].X - x[1]) < 1e-3 &&
           std::fabs((flat[0].Y - flat[1].Y) - (y[0] - y[1])) < 1e-3;
}

void ProjectOurs(benchmark::State& state, const Case& c)
{
    auto projection = c.Make();
    const std::vector<TModelPoint>& points = c.Sample();
    std::vector<TFlatPoint> flat(points.size());
    for (auto _ : state) {
        projection->Project(PointCount, points.data(), flat.data());
        benchmark::DoNotOptimize(flat.data());
    }
    if (!AgreesWithPeer(c, points, flat))
        state.SkipWithError("ours and PROJ disagree");
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ProjectPeer(benchmark::State& state, const Case& c)
{
    ProjPeer peer(c.Definition);
    if (!peer.Operation()) {
        state.SkipWithError("PROJ refused the definition");
        return;
    }
    const std::vector<TModelPoint>& points = c.Sample();
    std::vector<double> lon(points.size()), lat(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        lon[i] = proj_torad(points[i].X);
        lat[i] = proj_torad(points[i].Y);
    }
    std::vector<double> x, y;
    for (auto _ : state) {
        state.PauseTiming();
        x = lon;
        y = lat;
        state.ResumeTiming();
        TransGeneric(peer.Operation(), PJ_FWD, x, y);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void UnprojectOurs(benchmark::State& state, const Case& c)
{
    auto projection = c.Make();
    const std::vector<TModelPoint>& points = c.Sample();
    std::vector<TFlatPoint> flat(points.size());
    projection->Project(PointCount, points.data(), flat.data());
    std::vector<TModelPoint> back(points.size());
    for (auto _ : state) {
        projection->Unproject(PointCount, flat.data(), back.data());
        benchmark::DoNotOptimize(back.data());
    }
    for (std::size_t i = 0; i < points.size(); i += 9973)
        if (std::fabs(back[i].X - points[i].X) > 1e-7 ||
            std::fabs(back[i].Y - points[i].Y) > 1e-7) {
            state.SkipWithError("the inverse does not return the points");
            break;
        }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void UnprojectPeer(benchmark::State& state, const Case& c)
{
    ProjPeer peer(c.Definition);
    if (!peer.Operation()) {
        state.SkipWithError("PROJ refused the definition");
        return;
    }
    const std::vector<TModelPoint>& points = c.Sample();
    std::vector<double> east(points.size()), north(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        east[i] = proj_torad(points[i].X);
        north[i] = proj_torad(points[i].Y);
    }
    TransGeneric(peer.Operation(), PJ_FWD, east, north);
    std::vector<double> x, y;
    for (auto _ : state) {
        state.PauseTiming();
        x = east;
        y = north;
        state.ResumeTiming();
        TransGeneric(peer.Operation(), PJ_INV, x, y);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

/// Registers the four runs of every case: forward and inverse, ours and
/// PROJ's, named "Project<Name>/ovl" and so on.
[[maybe_unused]] const bool Registered = [] {
    for (const Case& c : Cases()) {
        const std::string ours = c.Name.substr(0, c.Name.find('/'));
        const std::string peer = c.Name.substr(c.Name.find('/') + 1);
        benchmark::RegisterBenchmark(("Project" + ours + "/ovl").c_str(), ProjectOurs, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Project" + ours + "/" + peer).c_str(), ProjectPeer, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Unproject" + ours + "/ovl").c_str(), UnprojectOurs, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Unproject" + ours + "/" + peer).c_str(), UnprojectPeer, c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
