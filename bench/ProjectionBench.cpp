// A million points through Gauss-Krueger and Mercator, ours next to PROJ
// (tmerc, also with its +approx series, and merc), in both directions.
//
// Method: ours and PROJ convert the same million points, in the same order,
// one after the other in one process, one thread each; PROJ through its
// batch call on separate x and y arrays (the copy of the input before each
// run is not timed), ours through Project and Unproject on point arrays.
// Compare the CPU times of a run pinned to one core (taskset), medians of
// several repetitions.

#include "bench/ProjPeer.h"
#include "projections/NormalCylinderProjections.h"
#include "projections/TransverseCylinderProjections.h"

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
