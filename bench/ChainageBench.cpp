// Chainage and offset of 10^4 points along a measured polyline of 10^4
// vertices and back to model points, next to GEOS's linear referencing
// (project and interpolate); and the XML form of 10^4 polygons written and
// read.

#include "base/streams/PropertyStreamXML.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/ShapeFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <geos_c.h>
#include <memory>
#include <random>
#include <vector>

namespace ovl::bench::chainage_bench {

namespace {

constexpr int LineVertices = 10'000;
// Both sides scan every segment per point: 10^5 points took minutes.
constexpr int QueryPoints = 10'000;

// The X step is 10 and the sine swings 50 to either side, so the line runs from X = 0 to 99,990.
// Both chainage benchmarks build their line from this one function and so measure the same
// geometry.
ovl::TModelPointDynArray Wavy()
{
    ovl::TModelPointDynArray Points(LineVertices);
    for (int i = 0; i < LineVertices; ++i)
        Points[std::size_t(i)] = {i * 10.0, 50 * std::sin(i * 0.05)};
    return Points;
}

std::vector<ovl::TModelPoint> Queries()
{
    // The fixed seed matters: each benchmark calls this function for itself, and both must get the
    // same points.
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> X(0, (LineVertices - 1) * 10.0);
    // The range goes past the wave's 50 on purpose of reach: some points lie beyond its crests and
    // troughs, others close to the line, on either side of it.
    std::uniform_real_distribution<double> Y(-80, 80);
    std::vector<ovl::TModelPoint> Points(QueryPoints);
    for (auto& P : Points)
        P = {X(Random), Y(Random)};
    return Points;
}

// Each point goes to a picket and that picket straight back to a model point. Building the line,
// its measures and the queries happens before the loop, so only the two conversions and the sum
// are timed.
void ChainageOurs(benchmark::State& state)
{
    auto Line =
        ovl::TShapeMultipart::CreateNew<ovl::TShapePolylineM>(ovl::TModelPointDynMatrix{Wavy()});
    Line->PolylineCalculateMsByPicket();
    const auto Points = Queries();
    for (auto _ : state) {
        double Sum = 0;
        for (const auto& P : Points) {
            ovl::TPicketPoint Picket;
            ovl::TModelPoint Back;
            Line->PointModelToPicket(P, Picket);
            Line->PointPicketToModel(Picket, Back);
            // Summing a coordinate of every result gives DoNotOptimize one value that depends on
            // the whole pass.
            Sum += Back.X;
        }
        benchmark::DoNotOptimize(Sum);
    }
    state.SetItemsProcessed(state.iterations() * QueryPoints);
}

// GEOSProject_r gives the distance along the line of the point nearest to the query, and
// GEOSInterpolate_r the point at that distance. The result therefore lies on the line itself: the
// query's offset from it is not carried through.
void ChainageGeos(benchmark::State& state)
{
    const auto Vertices = Wavy();
    const auto Points = Queries();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* Seq = GEOSCoordSeq_create_r(h, LineVertices, 2);
    for (unsigned i = 0; i < unsigned(LineVertices); ++i)
        GEOSCoordSeq_setXY_r(h, Seq, i, Vertices[i].X, Vertices[i].Y);
    // The line string takes ownership of Seq, which must not be destroyed separately.
    GEOSGeometry* Line = GEOSGeom_createLineString_r(h, Seq);
    for (auto _ : state) {
        double Sum = 0;
        for (const auto& P : Points) {
            GEOSGeometry* Point = GEOSGeom_createPointFromXY_r(h, P.X, P.Y);
            const double d = GEOSProject_r(h, Line, Point);
            GEOSGeometry* Back = GEOSInterpolate_r(h, Line, d);
            double x = 0;
            GEOSGeomGetX_r(h, Back, &x);
            Sum += x;
            // Both geometries of a query belong to the caller and are released inside the timed
            // loop, so their allocation and release count in the GEOS figure.
            GEOSGeom_destroy_r(h, Back);
            GEOSGeom_destroy_r(h, Point);
        }
        benchmark::DoNotOptimize(Sum);
    }
    // The line must go before the context handle it is destroyed through.
    GEOSGeom_destroy_r(h, Line);
    GEOS_finish_r(h);
    state.SetItemsProcessed(state.iterations() * QueryPoints);
}

// Lays Count squares of side 8 on a grid of pitch 10, 100 to a row, reusing one figure for all.
// For i = 250 the corner is x = 50 * 10 = 500, y = 2 * 10 = 20.
std::unique_ptr<ovl::TShapeFile> Polygons(int Count)
{
    auto File = ovl::TShapeFile::CreateInMemory(ovl::stPolygon, true);
    auto Figure = File->CreateAloneShape();
    auto& Polygon = static_cast<ovl::TShapeMultipart&>(*Figure);
    for (int i = 0; i < Count; ++i) {
        const double x = (i % 100) * 10.0;
        const double y = (i / 100) * 10.0;
        // The ring repeats its first point to close itself and runs clockwise with Y pointing up.
        Polygon.SetAllPoints(
            ovl::TModelPointDynMatrix{{{x, y}, {x, y + 8}, {x + 8, y + 8}, {x + 8, y}, {x, y}}});
        File->Shapes().Append(Figure.get());
        File->Fields(0)->SetAsInteger(i);
    }
    return File;
}

void XmlSave(benchmark::State& state)
{
    auto File = Polygons(int(state.range(0)));
    for (auto _ : state) {
        // A new stream for each pass keeps one pass's output out of the next. Fetching the text is
        // timed along with the saving.
        ovl::TPropertyStreamXML Stream(ovl::ShapeFileStreamType);
        File->SaveTo(Stream);
        benchmark::DoNotOptimize(Stream.XMLText().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void XmlLoad(benchmark::State& state)
{
    auto File = Polygons(int(state.range(0)));
    ovl::TPropertyStreamXML Stream(ovl::ShapeFileStreamType);
    File->SaveTo(Stream);
    const std::string Text = Stream.XMLText();
    for (auto _ : state) {
        // The stream is moved into its reader, so each pass needs a new one; copying the text into
        // it is part of the measured time.
        auto Bytes = std::make_unique<ovl::TBytesStream>(
            std::vector<std::uint8_t>(Text.begin(), Text.end()));
        ovl::TPropertyStreamXML Copy(std::move(Bytes), ovl::ShapeFileStreamType);
        ovl::TShapeFile Loaded;
        Loaded.LoadFrom(Copy);
        benchmark::DoNotOptimize(Loaded.Shapes().Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ChainageOurs)->Name("ChainageRoundTrip/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(ChainageGeos)->Name("ChainageRoundTrip/geos")->Unit(benchmark::kMillisecond);
// The argument arrives as state.range(0), the number of polygons, which also scales the items
// processed.
BENCHMARK(XmlSave)->Name("ShapeFileXmlSave/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlLoad)->Name("ShapeFileXmlLoad/ovl")->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::chainage_bench
