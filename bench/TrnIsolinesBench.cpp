// Contours at 50 levels of a model of about 10^6 triangles (a grid of 708 ×
// 708 nodes made into a model) against GDAL's contour generator on a raster
// of the same nodes: GDALContourGenerate into an in-memory layer, and its
// bare scan-line generator with a callback that only counts. The bands
// between the levels are set against GDAL's polygon contours.

#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnIsolines.h"
#include "triangulation/files/GridData.h"
#include "triangulation/kernel/Triangulation.h"

#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#endif

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::trn_isolines_bench {

namespace {

using namespace ovl;

// Nodes along one side, so there are Side - 1 cells each way. Both libraries count their items as
// 2 * (Side - 1)² triangles, which keeps the items per second comparable.
constexpr int Side = 708; // 2 × 707² = 999698 triangles
constexpr int LevelCount = 50;

// The waves stay within ±130, and the last term tilts the surface by up to 7.07 at column 707.
double SurfaceHeight(int Row, int Col)
{
    return 100 * std::sin(Row * 0.013) * std::cos(Col * 0.011) +
           30 * std::sin(Row * 0.05 + Col * 0.03) + 0.01 * Col;
}

/// The heights row by row from the top, as the grid file holds them.
const std::vector<double>& Heights()
{
    // Filled on the first call and then shared, so the model, the raster, the scan lines and the
    // levels all come from the same numbers.
    static const std::vector<double> Values = [] {
        std::vector<double> V(std::size_t{Side} * Side);
        for (int r = 0; r < Side; ++r)
            for (int c = 0; c < Side; ++c)
                V[std::size_t(r) * Side + std::size_t(c)] = SurfaceHeight(r, c);
        return V;
    }();
    return Values;
}

/// LevelCount levels evenly inside the height range.
std::vector<double> Levels()
{
    double Lo = Heights().front();
    double Hi = Lo;
    for (double Z : Heights()) {
        Lo = std::min(Lo, Z);
        Hi = std::max(Hi, Z);
    }
    std::vector<double> Result;
    // Counting from 1 and dividing by LevelCount + 1 keeps the levels off both extremes: heights
    // from 0 to 51 would give the levels 1, 2, ... 50. The spacing must stay even, because
    // IsolinesGdalScanLines rebuilds the levels from the first two.
    for (int i = 1; i <= LevelCount; ++i)
        Result.push_back(Lo + (Hi - Lo) * i / (LevelCount + 1));
    return Result;
}

/// The model of the grid, made once per process.
TTriangulation& Model()
{
    static const std::unique_ptr<TTriangulation> Trn = [] {
        // The process id keeps benchmark processes running at the same time from sharing one file.
        const std::string Name = "/tmp/ovl-isolines-bench-" + std::to_string(::getpid());
        std::FILE* F = std::fopen(Name.c_str(), "wb");
        std::fwrite(Heights().data(), sizeof(double), Heights().size(), F);
        // Closing flushes the buffered heights, which has to happen before LoadData reads the file
        // by its name.
        std::fclose(F);
        TCustomGridData Grid;
        Grid.SetFileName(Name);
        // Must match the raw doubles written above; the file has no header that could tell the
        // type or the size.
        Grid.SetDataType(gdDouble);
        Grid.SetCountX(Side);
        Grid.SetCountY(Side);
        Grid.SetLeft(0);
        // With a step of 1, the 708 rows run from Y = 707 down to Y = 0.
        Grid.SetTop(Side - 1);
        Grid.SetStepX(1);
        Grid.SetStepY(1);
        Grid.LoadData(true);
        auto Result = std::make_unique<TTriangulation>(nullptr);
        Result->SetUseProgress(false);
        Result->BuildFromGrid(Grid, 0, 0);
        // Removed only once the model is built; later calls return the static model and need no
        // file.
        std::remove(Name.c_str());
        return Result;
    }();
    return *Trn;
}

void Traced(benchmark::State& State, bool Bands)
{
    TTriangulation& Trn = Model();
    // A call to SkipWithError before the loop keeps it from running, so a model of another size
    // gives no timing.
    if (Trn.TriangleCount() != 2 * (Side - 1) * (Side - 1))
        State.SkipWithError("unexpected model size");
    std::int64_t Points = 0;
    for (auto _ : State) {
        TDoubleDynArray L = Levels();
        TIsolineList Result;
        BuildIsolines(Trn, L, Result, Bands, {}, nullptr, nullptr, 0, -1);
        // Counting the points and freeing the figures stay outside the timing. Points restarts at
        // zero, so the counter shows one iteration's result and not a sum. Entries may be empty,
        // hence the test.
        State.PauseTiming();
        Points = 0;
        for (const auto& Figure : Result)
            if (Figure)
                Points += Figure->PointNumber();
        Result.clear();
        State.ResumeTiming();
    }
    State.counters["points"] = double(Points);
    State.SetItemsProcessed(State.iterations() * Trn.TriangleCount());
}

void IsolinesOvl(benchmark::State& State)
{
    Traced(State, false);
}
BENCHMARK(IsolinesOvl)->Name("Isolines/ovl")->Unit(benchmark::kMillisecond);

void IsobandsOvl(benchmark::State& State)
{
    Traced(State, true);
}
BENCHMARK(IsobandsOvl)->Name("Isobands/ovl")->Unit(benchmark::kMillisecond);

#ifdef OVL_HAVE_GDAL

/// A one-band in-memory raster of the heights.
GDALDatasetH Raster()
{
    // The drivers must be registered before they can be looked up by name; calling this again does
    // no harm.
    GDALAllRegister();
    GDALDatasetH Dataset =
        GDALCreate(GDALGetDriverByName("MEM"), "", Side, Side, 1, GDT_Float64, nullptr);
    // The const_cast is needed because the same parameter serves reading and writing; with
    // GF_Write the buffer is only read. The caller closes the returned dataset.
    const CPLErr Error =
        GDALRasterIO(GDALGetRasterBand(Dataset, 1), GF_Write, 0, 0, Side, Side,
                     const_cast<double*>(Heights().data()), Side, Side, GDT_Float64, 0, 0);
    return Error == CE_None ? Dataset : nullptr;
}

/// GDAL's contours of the raster into a new in-memory layer: lines, or with
/// Polygons the bands between the levels.
void Contoured(benchmark::State& State, bool Polygons)
{
    GDALDatasetH Dataset = Raster();
    if (!Dataset) {
        State.SkipWithError("no raster");
        return;
    }
    GDALDriverH Memory = GDALGetDriverByName("Memory");
    std::vector<double> L = Levels();
    // The polygon call takes its levels as text, and std::to_string keeps six decimals, so they
    // can differ from those of the line call by up to about half a millionth.
    std::string Fixed = "FIXED_LEVELS=";
    for (std::size_t i = 0; i < L.size(); ++i)
        Fixed += (i ? "," : "") + std::to_string(L[i]);
    std::int64_t Features = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // A new layer for each iteration, so that contours don't pile up from one to the next.
        GDALDatasetH Out = GDALCreate(Memory, "", 0, 0, 0, GDT_Unknown, nullptr);
        OGRLayerH Layer = GDALDatasetCreateLayer(
            Out, "contour", nullptr, Polygons ? wkbMultiPolygon : wkbLineString, nullptr);
        // Created first, so it has index 0, and elev_max below gets index 1. The contour calls
        // refer to the fields by these numbers.
        OGRFieldDefnH Field = OGR_Fld_Create("elev", OFTReal);
        OGR_L_CreateField(Layer, Field, 0);
        OGR_Fld_Destroy(Field);
        if (Polygons) {
            OGRFieldDefnH High = OGR_Fld_Create("elev_max", OFTReal);
            OGR_L_CreateField(Layer, High, 0);
            OGR_Fld_Destroy(High);
        }
        State.ResumeTiming();

        CPLErr Error;
        if (Polygons) {
            const char* Options[] = {Fixed.c_str(), "ELEV_FIELD_MIN=0", "ELEV_FIELD_MAX=1",
                                     "POLYGONIZE=TRUE", nullptr};
            Error = GDALContourGenerateEx(GDALGetRasterBand(Dataset, 1), Layer, Options, nullptr,
                                          nullptr);
        } else {
            // The interval and base are zero because the fixed levels replace them; -1 means no ID
            // field, and the 0 after it is the index of elev.
            Error = GDALContourGenerate(GDALGetRasterBand(Dataset, 1), 0, 0, int(L.size()),
                                        L.data(), 0, 0, Layer, -1, 0, nullptr, nullptr);
        }

        State.PauseTiming();
        if (Error != CE_None)
            State.SkipWithError("GDAL failed");
        Features = OGR_L_GetFeatureCount(Layer, 1);
        GDALClose(Out);
        State.ResumeTiming();
    }
    State.counters["features"] = double(Features);
    State.SetItemsProcessed(State.iterations() * 2 * (Side - 1) * (Side - 1));
    GDALClose(Dataset);
}

void IsolinesGdal(benchmark::State& State)
{
    Contoured(State, false);
}
BENCHMARK(IsolinesGdal)->Name("Isolines/gdal")->Unit(benchmark::kMillisecond);

void IsobandsGdal(benchmark::State& State)
{
    Contoured(State, true);
}
BENCHMARK(IsobandsGdal)->Name("Isobands/gdal")->Unit(benchmark::kMillisecond);

// Data is the pointer handed to GDAL_CG_Create, here the caller's point counter. Returning CE_None
// lets the generator go on.
CPLErr CountPoints(double, int nPoints, double*, double*, void* Data)
{
    *static_cast<std::int64_t*>(Data) += nPoints;
    return CE_None;
}

/// GDAL's bare scan-line generator at the same levels (an even interval),
/// with a writer that only counts the points.
void IsolinesGdalScanLines(benchmark::State& State)
{
    const std::vector<double> L = Levels();
    const double Interval = L[1] - L[0];
    // One interval below the first level, so that whole steps from Base land on the levels: for 1,
    // 2, ... 50 the interval is 1 and Base is 0.
    const double Base = L[0] - Interval;
    std::vector<double> Row(Side);
    std::int64_t Points = 0;
    for (auto _ : State) {
        Points = 0;
        GDALContourGeneratorH Generator =
            GDAL_CG_Create(Side, Side, 0, 0, Interval, Base, CountPoints, &Points);
        for (int r = 0; r < Side; ++r) {
            // FeedLine takes a pointer to non-const doubles, so each row is copied out of the
            // shared heights first; the copy is part of the time measured.
            std::copy_n(Heights().begin() + std::ptrdiff_t(r) * Side, Side, Row.begin());
            GDAL_CG_FeedLine(Generator, Row.data());
        }
        GDAL_CG_Destroy(Generator);
    }
    State.counters["points"] = double(Points);
    State.SetItemsProcessed(State.iterations() * 2 * (Side - 1) * (Side - 1));
}
BENCHMARK(IsolinesGdalScanLines)->Name("Isolines/gdal_scanlines")->Unit(benchmark::kMillisecond);

#endif

} // namespace

} // namespace ovl::bench::trn_isolines_bench
