// Whole rasters written as picture files against GDAL's drivers writing the
// same pixels: a 10000 x 10000 24-bit picture as an LZW TIFF, a PNG and a
// JPEG of quality 75. Ours goes through the raster's save (cells to the
// codec's layout, the codec, a replacement of the target); GDAL's copies an
// in-memory dataset with its GTiff, PNG and JPEG drivers.

#include "bench/ScratchFile.h"
#include "mapview/raster/Raster.h"
#include "mapview/raster/RasterManager.h"

#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <cpl_string.h>
#include <gdal.h>
#endif

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ovl::bench::raster_picture_bench {

namespace {

using namespace ovl;

constexpr int Side = 10000;

/// B, G, R of pixel (x, y): ramps with a little texture, so that the coders
/// have real work.
void Pixel(int X, int Y, std::uint8_t* Bgr)
{
    std::uint32_t Hash = std::uint32_t(X) * 73856093u ^ std::uint32_t(Y) * 19349663u;
    Hash ^= Hash >> 13;
    Bgr[0] = std::uint8_t((X >> 4) + (Hash & 7));
    Bgr[1] = std::uint8_t((Y >> 4) + ((Hash >> 3) & 7));
    Bgr[2] = std::uint8_t(((X + Y) >> 5) + ((Hash >> 6) & 7));
}

/// The raster of the picture, every level-0 cell in memory.
TRaster& OurRaster()
{
    static TRasterManager Manager;
    static TRaster Raster(&Manager);
    if (!Raster.IsOpen()) {
        Raster.CreateNew(Side, Side, rtBitmap24bppRGB, rtBitmap24bppRGB);
        const TRasterLayer& Level = Raster.MainLayer();
        for (int Cy = 0; Cy < Level.CellCountY(); ++Cy)
            for (int Cx = 0; Cx < Level.CellCountX(); ++Cx) {
                TRasterCell& Cell = Level.GetCell(Cx, Cy);
                Cell.Lock();
                Manager.UseCell(Cell);
                for (int Y = 0; Y < int(std::ceil(Cell.Height())); ++Y) {
                    std::uint8_t* Row =
                        Cell.Data() + std::size_t(Y) * std::size_t(Level.CellRowMemory());
                    for (int X = 0; X < int(std::ceil(Cell.Width())); ++X)
                        Pixel(Cell.OriginX() + X, Cell.OriginY() + Y, Row + 3 * X);
                }
                Cell.SetModified();
                Cell.Unlock();
            }
        Raster.SetTiffCompression(rtcLZW);
        Raster.SetJpegQuality(75);
    }
    return Raster;
}

/// Reports the size of the file written and removes it.
void Finish(benchmark::State& State, const std::string& Name)
{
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
        for (int Y = 0; Y < Side; ++Y)
            for (int X = 0; X < Side; ++X) {
                std::uint8_t Bgr[3];
                Pixel(X, Y, Bgr);
                std::uint8_t* To = Pixels.data() + (std::size_t(Y) * Side + X) * 3;
                To[0] = Bgr[2];
                To[1] = Bgr[1];
                To[2] = Bgr[0];
            }
        Dataset = GDALCreate(GDALGetDriverByName("MEM"), "", Side, Side, 3, GDT_Byte, nullptr);
        GDALDatasetRasterIO(Dataset, GF_Write, 0, 0, Side, Side, Pixels.data(), Side, Side,
                            GDT_Byte, 3, nullptr, 3, std::int64_t(Side) * 3, 1);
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

BENCHMARK(TiffLzwOvl)
    ->Name("RasterPicture/TiffLzw/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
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
BENCHMARK(TiffLzwGdal)
    ->Name("RasterPicture/TiffLzw/gdal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
#endif
BENCHMARK(PngOvl)->Name("RasterPicture/Png/ovl")->Unit(benchmark::kMillisecond)->Iterations(2);
#ifdef OVL_HAVE_GDAL
BENCHMARK(PngGdal)->Name("RasterPicture/Png/gdal")->Unit(benchmark::kMillisecond)->Iterations(2);
#endif
BENCHMARK(JpegOvl)->Name("RasterPicture/Jpeg/ovl")->Unit(benchmark::kMillisecond)->Iterations(2);
#ifdef OVL_HAVE_GDAL
BENCHMARK(JpegGdal)->Name("RasterPicture/Jpeg/gdal")->Unit(benchmark::kMillisecond)->Iterations(2);
#endif

} // namespace

} // namespace ovl::bench::raster_picture_bench
