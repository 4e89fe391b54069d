// Decoding SQL Server geometry values next to GEOS's WKB reader: 100,000
// polygons of one 32-vertex ring with a 16-vertex hole, each encoded once in
// both formats before the timing, then decoded into a figure (ours) or a
// geometry (GEOS) and freed again per iteration.

#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/SqlServerGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <geos_c.h>
#include <numbers>
#include <vector>

namespace ovl::bench::sql_geometry_bench {

namespace {

constexpr int ValueCount = 100'000;
constexpr int OuterCount = 32;
constexpr int HoleCount = 16;
constexpr int PointsPerValue = OuterCount + 1 + HoleCount + 1;

using TRing = std::vector<std::pair<double, double>>;

// A closed ring of Count vertices round (Cx, Cy).
TRing RingAt(double Cx, double Cy, double Radius, int Count)
{
    TRing Ring;
    for (int i = 0; i <= Count; ++i) {
        const double A = 2 * std::numbers::pi * (i % Count) / Count;
        Ring.emplace_back(Cx + Radius * std::cos(A), Cy + Radius * std::sin(A));
    }
    return Ring;
}

template <class T> void Put(std::vector<std::uint8_t>& Bytes, T Value)
{
    const auto* P = reinterpret_cast<const std::uint8_t*>(&Value);
    Bytes.insert(Bytes.end(), P, P + sizeof Value);
}

std::vector<std::uint8_t> SqlValue(const TRing& Outer, const TRing& Hole)
{
    std::vector<std::uint8_t> Bytes;
    Put<std::int32_t>(Bytes, 4326);
    Put<std::uint8_t>(Bytes, 1);
    Put<std::uint8_t>(Bytes, 4);
    Put<std::int32_t>(Bytes, static_cast<std::int32_t>(Outer.size() + Hole.size()));
    for (const TRing* Ring : {&Outer, &Hole})
        for (const auto& [X, Y] : *Ring) {
            Put(Bytes, X);
            Put(Bytes, Y);
        }
    Put<std::int32_t>(Bytes, 2);
    Put<std::uint8_t>(Bytes, 2);
    Put<std::int32_t>(Bytes, 0);
    Put<std::uint8_t>(Bytes, 0);
    Put<std::int32_t>(Bytes, static_cast<std::int32_t>(Outer.size()));
    Put<std::int32_t>(Bytes, 1);
    Put<std::int32_t>(Bytes, -1);
    Put<std::int32_t>(Bytes, 0);
    Put<std::uint8_t>(Bytes, 3);
    return Bytes;
}

std::vector<std::uint8_t> WkbValue(const TRing& Outer, const TRing& Hole)
{
    std::vector<std::uint8_t> Bytes;
    Put<std::uint8_t>(Bytes, 1);
    Put<std::uint32_t>(Bytes, 3);
    Put<std::uint32_t>(Bytes, 2);
    for (const TRing* Ring : {&Outer, &Hole}) {
        Put<std::uint32_t>(Bytes, static_cast<std::uint32_t>(Ring->size()));
        for (const auto& [X, Y] : *Ring) {
            Put(Bytes, X);
            Put(Bytes, Y);
        }
    }
    return Bytes;
}

struct TValues {
    std::vector<std::vector<std::uint8_t>> Sql, Wkb;
};

const TValues& Values()
{
    static const TValues Cache = [] {
        TValues V;
        for (int i = 0; i < ValueCount; ++i) {
            const double Cx = i % 1000 * 10.0, Cy = i / 1000 * 10.0;
            const TRing Outer = RingAt(Cx, Cy, 4, OuterCount);
            const TRing Hole = RingAt(Cx, Cy, 1, HoleCount);
            V.Sql.push_back(SqlValue(Outer, Hole));
            V.Wkb.push_back(WkbValue(Outer, Hole));
        }
        return V;
    }();
    return Cache;
}

void SqlGeometryDecodePolygons_ovl(benchmark::State& State)
{
    const TValues& V = Values();
    const std::uint64_t Polygons = std::uint64_t{1} << 5;
    for (auto _ : State) {
        std::int64_t Points = 0;
        for (const auto& Value : V.Sql)
            Points += ovl::GetShapeFiguresFromData(Value, 2, Polygons)->TotalPointNumber();
        if (Points != std::int64_t{ValueCount} * PointsPerValue)
            State.SkipWithError("the values did not decode to their points");
        benchmark::DoNotOptimize(Points);
    }
    State.SetItemsProcessed(State.iterations() * ValueCount);
}
BENCHMARK(SqlGeometryDecodePolygons_ovl)
    ->Name("SqlGeometryDecodePolygons/ovl")
    ->Unit(benchmark::kMillisecond);

void SqlGeometryDecodePolygons_geos(benchmark::State& State)
{
    const TValues& V = Values();
    GEOSContextHandle_t Context = GEOS_init_r();
    GEOSWKBReader* Reader = GEOSWKBReader_create_r(Context);
    for (auto _ : State) {
        std::int64_t Points = 0;
        for (const auto& Value : V.Wkb) {
            GEOSGeometry* G = GEOSWKBReader_read_r(Context, Reader, Value.data(), Value.size());
            Points += GEOSGetNumCoordinates_r(Context, G);
            GEOSGeom_destroy_r(Context, G);
        }
        if (Points != std::int64_t{ValueCount} * PointsPerValue)
            State.SkipWithError("the values did not decode to their points");
        benchmark::DoNotOptimize(Points);
    }
    State.SetItemsProcessed(State.iterations() * ValueCount);
    GEOSWKBReader_destroy_r(Context, Reader);
    GEOS_finish_r(Context);
}
BENCHMARK(SqlGeometryDecodePolygons_geos)
    ->Name("SqlGeometryDecodePolygons/geos")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::sql_geometry_bench
