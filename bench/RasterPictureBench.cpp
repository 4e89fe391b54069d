// Whole rasters written as picture files against GDAL's drivers writing the
// same pixels: a 10000 x 10000 24-bit picture as an LZW TIFF, a PNG and a
// JPEG of quality 75. Target: ours within 1.5x of GDAL's.
//
// Method. One thread on each side, the optimized tree (scripts/bench), the
// same pixels (the shared raster picture) and the same order of cases; run
// the binary pinned to one core (taskset -c N), so that any thread either
// side starts shares that core. Ours goes through the raster's save (cells
// to the codec's layout, the codec, a temporary file that replaces the
// target); GDAL's copies an in-memory dataset with its GTiff, PNG and JPEG
// drivers as their users call them (GDALCreateCopy, only the compression or
// quality option, no tuning). Every case writes the file once per iteration,
// three repetitions, and the median is the figure; times are the whole
// process's CPU time. Each file is checked afterwards (its dimensions as
// GDAL's reader sees them, its size in the "MB" counter): a case that wrote
// less than the picture fails instead of looking fast.

#include "bench/MapViewScene.h"
#include "bench/ScratchFile.h"
#include "platform/qt/QtString.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"

#include <QImageReader>
#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <cpl_string.h>
#include <gdal.h>
#endif

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::bench::raster_picture_bench {

namespace {

using namespace ovl;

constexpr int Side = 10000;

/// The raster of the picture, every level-0 cell in memory.
TRaster& OurRaster()
{
    static TRasterManager Manager;
    static TRaster Raster(&Manager);
    if (!Raster.IsOpen()) {
        Raster.CreateNew(Side, Side, rtBitmap24bppRGB, rtBitmap24bppRGB);
        FillRasterPicture(Raster, Manager);
        Raster.SetTiffCompression(rtcLZW);
        Raster.SetJpegQuality(75);
    }
    return Raster;
}

/// The size of the picture in file Name as a reader sees it (GDAL's where
/// the benchmark has it, else Qt's); nullopt when no reader knows the format.
std::optional<QSize> WrittenSize(const std::string& Name)
{
#ifdef OVL_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH Dataset = GDALOpen(Name.c_str(), GA_ReadOnly);
    if (!Dataset)
        return QSize();
    const QSize Size(GDALGetRasterXSize(Dataset), GDALGetRasterYSize(Dataset));
    GDALClose(Dataset);
    return Size;
#else
    QImageReader Reader(ToQString(Name));
    if (!Reader.canRead())
        return std::nullopt;
    return Reader.size();
#endif
}

/// Checks the file written, reports its size and removes it.
void Finish(benchmark::State& State, const std::string& Name)
{
    const std::optional<QSize> Size = WrittenSize(Name);
    if (Size && *Size != QSize(Side, Side))
        State.SkipWithError("the file written is not the whole picture");
    std::error_code Error;
    State.counters["MB"] = double(std::filesystem::file_size(Name, Error)) / 1e6;
    std::filesystem::remove(Name, Error);
}

void WriteOvl(benchmark::State& State, const char* Extension)
{
    TRaster& Raster = OurRaster();
    TScratchFile File(std::string("ovl-picture-bench") + Extension);
    const std::string Name = File.Name() + Extension;
    for (auto _ : State)
        Raster.SaveCopyToFile(Name);
    Finish(State, Name);
}

#ifdef OVL_HAVE_GDAL
/// GDAL's in-memory dataset of the same pixels (R, G, B interleaved).
GDALDatasetH GdalPicture()
{
    static std::vector<std::uint8_t> Pixels;
    static GDALDatasetH Dataset = nullptr;
    if (!Dataset) {
        GDALAllRegister();
        Pixels.resize(std::size_t(Side) * Side * 3);
        RasterRgbRows(Side, 0, Side, Pixels.data());
        Dataset = GDALCreate(GDALGetDriverByName("MEM"), "", Side, Side, 3, GDT_Byte, nullptr);
        if (GDALDatasetRasterIO(Dataset, GF_Write, 0, 0, Side, Side, Pixels.data(), Side, Side,
                                GDT_Byte, 3, nullptr, 3, std::int64_t(Side) * 3, 1) != CE_None)
            throw std::runtime_error("GDAL refused the benchmark's pixels");
    }
    return Dataset;
}

void WriteGdal(benchmark::State& State, const char* Driver, const char* Extension,
               const char* Option)
{
    GDALDatasetH Source = GdalPicture();
    TScratchFile File(std::string("gdal-picture-bench") + Extension);
    const std::string Name = File.Name() + Extension;
    char** Options = Option ? CSLAddString(nullptr, Option) : nullptr;
    for (auto _ : State) {
        GDALDatasetH Copy = GDALCreateCopy(GDALGetDriverByName(Driver), Name.c_str(), Source, FALSE,
                                           Options, nullptr, nullptr);
        GDALClose(Copy);
    }
    CSLDestroy(Options);
    Finish(State, Name);
}
#endif

void TiffLzwOvl(benchmark::State& State)
{
    WriteOvl(State, ".tif");
}
void PngOvl(benchmark::State& State)
{
    WriteOvl(State, ".png");
}
void JpegOvl(benchmark::State& State)
{
    WriteOvl(State, ".jpg");
}

/// One write per iteration, the median of three, the process's CPU time.
void Configure(benchmark::internal::Benchmark* Case)
{
    Case->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->MeasureProcessCPUTime();
}

BENCHMARK(TiffLzwOvl)->Name("RasterPictureTiffLzw/ovl")->Apply(Configure);
#ifdef OVL_HAVE_GDAL
void TiffLzwGdal(benchmark::State& State)
{
    WriteGdal(State, "GTiff", ".tif", "COMPRESS=LZW");
}
void PngGdal(benchmark::State& State)
{
    WriteGdal(State, "PNG", ".png", nullptr);
}
void JpegGdal(benchmark::State& State)
{
    WriteGdal(State, "JPEG", ".jpg", "QUALITY=75");
}
BENCHMARK(TiffLzwGdal)->Name("RasterPictureTiffLzw/gdal")->Apply(Configure);
#endif
BENCHMARK(PngOvl)->Name("RasterPicturePng/ovl")->Apply(Configure);
#ifdef OVL_HAVE_GDAL
BENCHMARK(PngGdal)->Name("RasterPicturePng/gdal")->Apply(Configure);
#endif
BENCHMARK(JpegOvl)->Name("RasterPictureJpeg/ovl")->Apply(Configure);
#ifdef OVL_HAVE_GDAL
BENCHMARK(JpegGdal)->Name("RasterPictureJpeg/gdal")->Apply(Configure);
#endif

} // namespace

} // namespace ovl::bench::raster_picture_bench
