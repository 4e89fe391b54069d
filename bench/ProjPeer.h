#pragma once
// PROJ on the other side of the projection benchmarks: one operation with its
// own context, the batch call that moves separate x and y arrays in place, and
// the runs of a case (one of our classes and PROJ's definition of it) on both
// sides.

#include "projections/WorldProjection.h"
#include "records/PointRecords.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <proj.h>
#include <random>
#include <string>
#include <vector>

namespace ovl::bench {

/// Number of points every projection case converts.
constexpr int PointCount = 1000000;

/// PointCount points spread evenly at random (fixed seed) over the given
/// longitudes and latitudes, in degrees.
inline std::vector<TModelPoint> Points(double lon0, double lon1, double lat0, double lat1)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lon(lon0, lon1);
    std::uniform_real_distribution<double> lat(lat0, lat1);
    std::vector<TModelPoint> points(PointCount);
    for (TModelPoint& p : points)
        p = {lon(rng), lat(rng)};
    return points;
}

/// PROJ's operation for a definition ("+proj=..."), with its context. The
/// operation is nullptr when PROJ refuses the definition.
class ProjPeer {
public:
    explicit ProjPeer(const std::string& definition)
        : FContext(proj_context_create()), FOperation(proj_create(FContext, definition.c_str()))
    {
    }
    ~ProjPeer()
    {
        if (FOperation)
            proj_destroy(FOperation);
        proj_context_destroy(FContext);
    }
    ProjPeer(const ProjPeer&) = delete;
    ProjPeer& operator=(const ProjPeer&) = delete;

    PJ* Operation() const { return FOperation; }

private:
    PJ_CONTEXT* FContext;
    PJ* FOperation;
};

/// Runs the points through PROJ in place (x and y as separate arrays).
inline void TransGeneric(PJ* operation, PJ_DIRECTION direction, std::vector<double>& x,
                         std::vector<double>& y)
{
    proj_trans_generic(operation, direction, x.data(), sizeof(double), x.size(), y.data(),
                       sizeof(double), y.size(), nullptr, 0, 0, nullptr, 0, 0);
}

/// One of our classes and the PROJ definition of the same projection.
struct Case {
    std::string Name;
    std::function<std::unique_ptr<TWorldProjection>()> Make;
    std::string Definition;
    const std::vector<TModelPoint>& (*Sample)();
    /// False where PROJ has no inverse of the projection: only the forward
    /// runs are registered.
    bool PeerInverts = true;
    /// How far ours and PROJ may lie apart at the checked points, metres
    /// (more than 1 mm only where PROJ's constants are rounded otherwise).
    double Tolerance = 1e-3;
};

/// True when ours and PROJ agree within the case's tolerance at the first
/// two points. Many
/// of PROJ's projections put the flat origin elsewhere along the central
/// meridian (the cones the equator, ours the pole image): y is compared
/// between the two points.
inline bool AgreesWithPeer(const Case& c, const std::vector<TModelPoint>& points,
                           const std::vector<TFlatPoint>& flat)
{
    ProjPeer peer(c.Definition);
    std::vector<double> x{proj_torad(points[0].X), proj_torad(points[1].X)};
    std::vector<double> y{proj_torad(points[0].Y), proj_torad(points[1].Y)};
    TransGeneric(peer.Operation(), PJ_FWD, x, y);
    return std::fabs(flat[0].X - x[0]) < c.Tolerance && std::fabs(flat[1].X - x[1]) < c.Tolerance &&
           std::fabs((flat[0].Y - flat[1].Y) - (y[0] - y[1])) < c.Tolerance;
}

inline void ProjectOurs(benchmark::State& state, const Case& c)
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

inline void ProjectPeer(benchmark::State& state, const Case& c)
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

inline void UnprojectOurs(benchmark::State& state, const Case& c)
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

inline void UnprojectPeer(benchmark::State& state, const Case& c)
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
/// PROJ's, named "Project<Name>/ovl" and so on (the forward two alone where
/// PROJ does not invert). The cases must outlive the runs.
inline void RegisterCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::string ours = c.Name.substr(0, c.Name.find('/'));
        const std::string peer = c.Name.substr(c.Name.find('/') + 1);
        benchmark::RegisterBenchmark(("Project" + ours + "/ovl").c_str(), ProjectOurs, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Project" + ours + "/" + peer).c_str(), ProjectPeer, c)
            ->Unit(benchmark::kMillisecond);
        if (!c.PeerInverts)
            continue;
        benchmark::RegisterBenchmark(("Unproject" + ours + "/ovl").c_str(), UnprojectOurs, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Unproject" + ours + "/" + peer).c_str(), UnprojectPeer, c)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace ovl::bench
