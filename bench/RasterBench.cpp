// Tiled rasters against GDAL on a 20000 x 20000 24-bit picture, each side
// within 64 MB of cell memory or block cache: 200 random 512 x 512 windows
// read from an RST file of zlib cells and from a tiled DEFLATE GeoTIFF (both
// files cut into cells or tiles of about 512 pixels), the
// pyramid built (our bicubic levels, GDALBuildOverviews with CUBIC), and a
// bilinear view at reduction 3.7 (DrawTo, RasterIO with bilinear
// resampling over the overviews). CPU times are the whole process's: Qt's
// drawing may hand work to threads of its own, which a run pinned to one
// core counts with the rest.

#include "bench/MapViewScene.h"
#include "bench/ScratchFile.h"
#include "platform/io/FileStream.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#endif

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::bench::raster_bench {

namespace {

using namespace ovl;

constexpr int Side = 20000;
constexpr std::int64_t Budget = std::int64_t(64) << 20;
constexpr int Window = 512;
/// The side both files are cut by: GDAL's tiles and our cells.
constexpr int CellSide = 512;
constexpr int WindowCount = 200;
constexpr double Reduction = 3.7;
constexpr int ViewSource = 4096;
constexpr int ViewCount = 8;
const int ViewSide = int(std::lround(ViewSource / Reduction));

/// A manager whose budget is 64 MB (40 percent of the physical memory it
/// is told of).
std::unique_ptr<TRasterManager> NewManager()
{
    return std::make_unique<TRasterManager>(Budget * 100 / 40);
}

/// A raster of the picture with every level-0 cell filled (moved out to the
/// temporary files as the budget asks) and zlib coding on every level.
void FillRaster(TRaster& Raster, TRasterManager& Manager)
{
    Raster.SetCellSide(CellSide);
    Raster.CreateNew(Side, Side, rtBitmap24bppRGB, rtBitmap24bppRGB);
    for (int I = 0; I < Raster.LayerCount(); ++I)
        Raster.Layer(I).SetCompressionMethod(TCompressionMethod::cmZlib);
    FillRasterPicture(Raster, Manager);
}

/// The RST file of the picture, written once.
const std::string& RstFile()
{
    static const TScratchFile File("ovl-raster-bench-rst");
    static const bool Written = [] {
        auto Manager = NewManager();
        TRaster Raster(Manager.get());
        FillRaster(Raster, *Manager);
        TFileStream Out(File.Name(), fmCreate);
        Raster.SaveToStreamFormat(Out, ffRst, false);
        return true;
    }();
    (void)Written;
    return File.Name();
}

struct TWindow {
    int X;
    int Y;
};

/// The same windows for every side.
std::vector<TWindow> Windows(int Count, int Size)
{
    std::mt19937 Random(12345);
    std::uniform_int_distribution<int> At(0, Side - Size);
    std::vector<TWindow> All;
    for (int I = 0; I < Count; ++I)
        All.push_back({At(Random), At(Random)});
    return All;
}

void WindowsOvl(benchmark::State& State)
{
    auto Manager = NewManager();
    TRaster Raster(Manager.get());
    Raster.LoadFromFile(RstFile());
    if (!Raster.IsOpen()) {
        State.SkipWithError(Raster.LoadError().c_str());
        return;
    }
    std::vector<std::uint32_t> Buffer(std::size_t(Window) * Window);
    std::int64_t Peak = 0;
    for (auto _ : State) {
        for (const TWindow& W : Windows(WindowCount, Window)) {
            for (int Y = 0; Y < Window; ++Y)
                Raster.MainLayer().ReadArgb(W.X, W.Y + Y, Window,
                                            Buffer.data() + std::size_t(Y) * Window);
            Peak = std::max(Peak, Manager->AllocatedMemory());
        }
        benchmark::DoNotOptimize(Buffer.data());
    }
    if (Buffer[0] != (0xFF000000u | Raster.GetPixel(Windows(WindowCount, Window).back().X,
                                                    Windows(WindowCount, Window).back().Y)))
        State.SkipWithError("the last window does not start with its pixel");
    State.counters["bytes_per_cell"] = Raster.MainLayer().CellMemory();
    State.counters["peak_cell_bytes"] = double(Peak);
}
BENCHMARK(WindowsOvl)
    ->Name("RasterWindows/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

void PyramidOvl(benchmark::State& State)
{
    auto Manager = NewManager();
    TRaster Raster(Manager.get());
    FillRaster(Raster, *Manager);
    for (auto _ : State) {
        Raster.InvalidateLevels();
        Raster.PrepareData();
    }
    const TRasterLayer& Last = Raster.Layer(Raster.LayerCount() - 1);
    if (Last.GetCell(0, 0).State() == rcsError)
        State.SkipWithError("the coarsest level was not made");
    State.counters["levels"] = Raster.LayerCount();
    State.counters["budget_bytes"] = double(Manager->MaxAllocatedMemory());
}
BENCHMARK(PyramidOvl)
    ->Name("RasterPyramid/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

void ViewOvl(benchmark::State& State)
{
    auto Manager = NewManager();
    TRaster Raster(Manager.get());
    Raster.LoadFromFile(RstFile());
    Raster.SetSmoothDraw(true);
    QImage Target(ViewSide, ViewSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State)
        for (const TWindow& W : Windows(ViewCount, ViewSource)) {
            QPainter Painter(&Target);
            Raster.DrawTo(Painter, {QPointF(0, 0), QPointF(ViewSide, 0), QPointF(0, ViewSide)},
                          {double(W.X), double(W.Y), ViewSource, ViewSource});
        }
    State.counters["level_scale"] =
        Raster.Layer(Raster.DrawLevelFor(double(ViewSource) / ViewSide)).Scale();
}
BENCHMARK(ViewOvl)
    ->Name("RasterView/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

#ifdef OVL_HAVE_GDAL

/// The tiled DEFLATE GeoTIFF of the picture with CUBIC overviews, written once.
const std::string& TiffFile()
{
    static const TScratchFile File("ovl-raster-bench-tif");
    static const bool Written = [] {
        GDALAllRegister();
        GDALSetCacheMax64(Budget);
        char** Options = nullptr;
        Options = CSLSetNameValue(Options, "TILED", "YES");
        const std::string Block = std::to_string(CellSide);
        Options = CSLSetNameValue(Options, "BLOCKXSIZE", Block.c_str());
        Options = CSLSetNameValue(Options, "BLOCKYSIZE", Block.c_str());
        Options = CSLSetNameValue(Options, "COMPRESS", "DEFLATE");
        Options = CSLSetNameValue(Options, "INTERLEAVE", "PIXEL");
        GDALDatasetH Dataset = GDALCreate(GDALGetDriverByName("GTiff"), File.Name().c_str(), Side,
                                          Side, 3, GDT_Byte, Options);
        CSLDestroy(Options);
        if (!Dataset)
            return false;
        bool Ok = true;
        const int Rows = 512;
        std::vector<std::uint8_t> Strip(std::size_t(Side) * Rows * 3);
        for (int Y0 = 0; Y0 < Side; Y0 += Rows) {
            const int Count = std::min(Rows, Side - Y0);
            RasterRgbRows(Side, Y0, Count, Strip.data());
            if (GDALDatasetRasterIO(Dataset, GF_Write, 0, Y0, Side, Count, Strip.data(), Side,
                                    Count, GDT_Byte, 3, nullptr, 3, 3 * Side, 1) != CE_None) {
                Ok = false;
                break;
            }
        }
        int Levels[] = {2, 4, 8, 16, 32, 64, 128, 256};
        Ok = Ok && GDALBuildOverviews(Dataset, "CUBIC", 8, Levels, 0, nullptr, nullptr, nullptr) ==
                       CE_None;
        GDALClose(Dataset);
        return Ok;
    }();
    // A peer measured on a file it could not write would time nothing.
    if (!Written)
        throw std::runtime_error("the GeoTIFF of the raster benchmark could not be written");
    return File.Name();
}

void WindowsGdal(benchmark::State& State)
{
    GDALAllRegister();
    GDALSetCacheMax64(Budget);
    GDALDatasetH Dataset = GDALOpen(TiffFile().c_str(), GA_ReadOnly);
    std::vector<std::uint8_t> Buffer(std::size_t(Window) * Window * 3);
    for (auto _ : State) {
        for (const TWindow& W : Windows(WindowCount, Window))
            if (GDALDatasetRasterIO(Dataset, GF_Read, W.X, W.Y, Window, Window, Buffer.data(),
                                    Window, Window, GDT_Byte, 3, nullptr, 3, 3 * Window,
                                    1) != CE_None)
                State.SkipWithError("RasterIO failed");
        benchmark::DoNotOptimize(Buffer.data());
    }
    GDALClose(Dataset);
}
BENCHMARK(WindowsGdal)
    ->Name("RasterWindows/gdal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

void PyramidGdal(benchmark::State& State)
{
    GDALAllRegister();
    GDALSetCacheMax64(Budget);
    GDALDatasetH Dataset = GDALOpen(TiffFile().c_str(), GA_Update);
    int Levels[] = {2, 4, 8, 16, 32, 64, 128, 256};
    for (auto _ : State)
        if (GDALBuildOverviews(Dataset, "CUBIC", 8, Levels, 0, nullptr, nullptr, nullptr) !=
            CE_None)
            State.SkipWithError("GDALBuildOverviews failed");
    GDALClose(Dataset);
}
BENCHMARK(PyramidGdal)
    ->Name("RasterPyramid/gdal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

void ViewGdal(benchmark::State& State)
{
    GDALAllRegister();
    GDALSetCacheMax64(Budget);
    GDALDatasetH Dataset = GDALOpen(TiffFile().c_str(), GA_ReadOnly);
    std::vector<std::uint8_t> Buffer(std::size_t(ViewSide) * ViewSide * 3);
    GDALRasterIOExtraArg Extra;
    INIT_RASTERIO_EXTRA_ARG(Extra);
    Extra.eResampleAlg = GRIORA_Bilinear;
    for (auto _ : State)
        for (const TWindow& W : Windows(ViewCount, ViewSource))
            if (GDALDatasetRasterIOEx(Dataset, GF_Read, W.X, W.Y, ViewSource, ViewSource,
                                      Buffer.data(), ViewSide, ViewSide, GDT_Byte, 3, nullptr, 3,
                                      3 * std::int64_t(ViewSide), 1, &Extra) != CE_None)
                State.SkipWithError("RasterIO failed");
    GDALClose(Dataset);
}
BENCHMARK(ViewGdal)
    ->Name("RasterView/gdal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

#endif

} // namespace

} // namespace ovl::bench::raster_bench
