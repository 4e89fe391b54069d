// A million points through Gauss-Krueger and Mercator, ours next to PROJ
// (tmerc, also with its +approx series, and merc), in both directions.

#include "bench/ProjPeer.h"
#include "projections/NormalCylinderProjections.h"
#include "projections/TransverseCylinderProjections.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ovl::TFlatPoint;
using ovl::TModelPoint;
using ovl::bench::PointCount;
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

std::unique_ptr<ovl::TWorldProjection> OurGaussKruger()
{
    auto p = std::make_unique<ovl::TGaussKrugerProjection>();
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetCentralMeridian(CentralMeridian);
    return p;
}

std::unique_ptr<ovl::TWorldProjection> OurMercator()
{
    auto p = std::make_unique<ovl::TConformalCylinderProjection>();
    p->SetEllipsoid(Wgs84A, Wgs84B);
    p->SetStandardParallel(0);
    return p;
}

const std::string GaussKrugerDefinition = "+proj=tmerc +ellps=krass +lon_0=39 +k_0=1";
const std::string MercatorDefinition = "+proj=merc +ellps=WGS84";

using ovl::bench::ProjPeer;
using ovl::bench::TransGeneric;

bool Close(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// ---- forward

void ProjectOurs(benchmark::State& state, std::unique_ptr<ovl::TWorldProjection> projection,
                 const std::vector<TModelPoint>& points, const std::string& definition)
{
    std::vector<TFlatPoint> flat(points.size());
    for (auto _ : state) {
        projection->Project(PointCount, points.data(), flat.data());
        benchmark::DoNotOptimize(flat.data());
    }
    ProjPeer peer(definition);
    std::vector<double> x{proj_torad(points[0].X)}, y{proj_torad(points[0].Y)};
    TransGeneric(peer.Operation(), PJ_FWD, x, y);
    if (!Close(flat[0].X, x[0], 1e-3) || !Close(flat[0].Y, y[0], 1e-3))
        state.SkipWithError("ours and PROJ disagree");
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ProjectPeer(benchmark::State& state, const std::vector<TModelPoint>& points,
                 const std::string& definition)
{
    ProjPeer peer(definition);
    if (!peer.Operation()) {
        state.SkipWithError("PROJ refused the definition");
        return;
    }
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

// ---- inverse

void UnprojectOurs(benchmark::State& state, std::unique_ptr<ovl::TWorldProjection> projection,
                   const std::vector<TModelPoint>& points)
{
    std::vector<TFlatPoint> flat(points.size());
    projection->Project(PointCount, points.data(), flat.data());
    std::vector<TModelPoint> back(points.size());
    for (auto _ : state) {
        projection->Unproject(PointCount, flat.data(), back.data());
        benchmark::DoNotOptimize(back.data());
    }
    for (std::size_t i = 0; i < points.size(); i += 9973)
        if (!Close(back[i].X, points[i].X, 1e-7) || !Close(back[i].Y, points[i].Y, 1e-7)) {
            state.SkipWithError("the inverse does not return the points");
            break;
        }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void UnprojectPeer(benchmark::State& state, std::unique_ptr<ovl::TWorldProjection> projection,
                   const std::vector<TModelPoint>& points, const std::string& definition)
{
    ProjPeer peer(definition);
    if (!peer.Operation()) {
        state.SkipWithError("PROJ refused the definition");
        return;
    }
    std::vector<TFlatPoint> flat(points.size());
    projection->Project(PointCount, points.data(), flat.data());
    std::vector<double> east(points.size()), north(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        east[i] = flat[i].X;
        north[i] = flat[i].Y;
    }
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

void ProjectGaussKrugerOvl(benchmark::State& state)
{
    ProjectOurs(state, OurGaussKruger(), ZonePoints(), GaussKrugerDefinition);
}
void ProjectGaussKrugerProj(benchmark::State& state)
{
    ProjectPeer(state, ZonePoints(), GaussKrugerDefinition);
}
void ProjectGaussKrugerProjApprox(benchmark::State& state)
{
    ProjectPeer(state, ZonePoints(), GaussKrugerDefinition + " +approx");
}
void UnprojectGaussKrugerOvl(benchmark::State& state)
{
    UnprojectOurs(state, OurGaussKruger(), ZonePoints());
}
void UnprojectGaussKrugerProj(benchmark::State& state)
{
    UnprojectPeer(state, OurGaussKruger(), ZonePoints(), GaussKrugerDefinition);
}
void UnprojectGaussKrugerProjApprox(benchmark::State& state)
{
    UnprojectPeer(state, OurGaussKruger(), ZonePoints(), GaussKrugerDefinition + " +approx");
}
void ProjectMercatorOvl(benchmark::State& state)
{
    ProjectOurs(state, OurMercator(), WorldPoints(), MercatorDefinition);
}
void ProjectMercatorProj(benchmark::State& state)
{
    ProjectPeer(state, WorldPoints(), MercatorDefinition);
}
void UnprojectMercatorOvl(benchmark::State& state)
{
    UnprojectOurs(state, OurMercator(), WorldPoints());
}
void UnprojectMercatorProj(benchmark::State& state)
{
    UnprojectPeer(state, OurMercator(), WorldPoints(), MercatorDefinition);
}

} // namespace

BENCHMARK(ProjectGaussKrugerOvl)->Name("ProjectGaussKruger/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectGaussKrugerProj)->Name("ProjectGaussKruger/proj")->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectGaussKrugerProjApprox)
    ->Name("ProjectGaussKruger/projapprox")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnprojectGaussKrugerOvl)->Name("UnprojectGaussKruger/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(UnprojectGaussKrugerProj)
    ->Name("UnprojectGaussKruger/proj")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnprojectGaussKrugerProjApprox)
    ->Name("UnprojectGaussKruger/projapprox")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectMercatorOvl)->Name("ProjectMercator/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectMercatorProj)->Name("ProjectMercator/proj")->Unit(benchmark::kMillisecond);
BENCHMARK(UnprojectMercatorOvl)->Name("UnprojectMercator/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(UnprojectMercatorProj)->Name("UnprojectMercator/proj")->Unit(benchmark::kMillisecond);
